/*
 * Implements a checkable row button: a fixed-size tick box label beside a bold title and a caption
 * that explains the effect. The child widgets ignore the mouse and hitButton accepts the whole
 * rect, so a click anywhere on the row toggles it. The toggled signal writes or clears the check
 * mark in the box. paintEvent draws the row background, the focus outline and the box frame
 * beneath the children, and applyTheme keeps the mark's colour in step with the theme.
 */
#include "features/reports/ui/TickOption.h"

#include "shell/kit/ThemedLabel.h"
#include "shell/theme/Theme.h"
#include "shell/theme/ThemeNotifier.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kTickBoxSize = 22;

} // namespace

TickOption::TickOption(QWidget* parent)
    : QAbstractButton(parent)
    , m_box(new QLabel)
    , m_title(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_impact(new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    m_box->setFixedSize(kTickBoxSize, kTickBoxSize);
    m_box->setAlignment(Qt::AlignCenter);
    m_title->setFont(Theme::font(Theme::TextStyle::Body, QFont::DemiBold));
    // Without this the labels would take the presses and the QAbstractButton would never see
    // clicks on them.
    for (QWidget* child :
        { static_cast<QWidget*>(m_box), static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_impact) })
        child->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_impact);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Theme::Spacing::sm, Theme::Spacing::sm, Theme::Spacing::sm, Theme::Spacing::sm);
    row->setSpacing(Theme::Spacing::sm);
    row->addWidget(m_box, 0, Qt::AlignTop);
    row->addLayout(texts, 1);

    // The mark is text in the box label, so it follows every toggle, including programmatic
    // setChecked calls.
    connect(this, &QAbstractButton::toggled, this, [this](bool ticked) {
        m_box->setText(ticked ? QStringLiteral("✓") : QString());
        update();
    });
    connect(&Theme::notifier(), &ThemeNotifier::themeChanged, this, &TickOption::applyTheme);
    applyTheme();
}

void TickOption::setTexts(const QString& title, const QString& impact)
{
    // The button's own text is kept equal to the visible title, and the impact text becomes the
    // accessible description.
    setText(title);
    m_title->setText(title);
    m_impact->setText(impact);
    setAccessibleDescription(impact);
}

QString TickOption::tickText() const
{
    return m_box->text();
}

QSize TickOption::sizeHint() const
{
    // QAbstractButton has no content of its own to measure, so both hints come from the row
    // layout.
    return layout()->sizeHint();
}

QSize TickOption::minimumSizeHint() const
{
    return layout()->minimumSize();
}

bool TickOption::hitButton(const QPoint& pos) const
{
    // Any point inside the widget counts as a hit, not just the box.
    return rect().contains(pos);
}

void TickOption::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme::Colors& c = Theme::current().colors();
    const bool enabled = isEnabled();
    // Focus is shown as a 1 px primary outline around the row; without focus there is no outline.
    if (hasFocus())
        painter.setPen(QPen(c.primary, 1));
    else
        painter.setPen(Qt::NoPen);
    // A ticked row gets the secondary surface fill; an unticked one stays transparent.
    painter.setBrush(isChecked() ? c.surfaceSecondary : Qt::transparent);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Theme::Radius::sm, Theme::Radius::sm);

    // The frame is drawn at the label's geometry so the label's "✓" lands inside it; the
    // half-pixel inset keeps the stroke within the label's bounds.
    const QRectF box = QRectF(m_box->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A disabled box uses the muted colour whatever its state, and a ticked box fills with primary
    // only while enabled.
    painter.setPen(QPen(enabled ? (isChecked() ? c.primary : c.border) : c.textMuted, 1.5));
    painter.setBrush(isChecked() && enabled ? c.primary : c.surface);
    painter.drawRoundedRect(box, Theme::Radius::xs, Theme::Radius::xs);
}

void TickOption::applyTheme()
{
    QPalette palette = m_box->palette();
    // The mark uses primaryForeground because it sits on the primary fill of a ticked box.
    palette.setColor(QPalette::WindowText, Theme::current().colors().primaryForeground);
    m_box->setPalette(palette);
    update();
}
