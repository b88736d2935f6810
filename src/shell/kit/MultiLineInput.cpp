/*
 * Builds a labelled text field of several lines: a caption, a QPlainTextEdit three body lines
 * tall, and a hint below. Unlike Input, the box, border and focus look come from a style sheet
 * that applyTheme rebuilds on each theme change, with the placeholder colour set through the
 * palette. The hint hides itself when empty; setLabel never hides the label.
 */
#include "shell/kit/MultiLineInput.h"

#include "shell/kit/ThemedLabel.h"
#include "shell/theme/FocusRing.h"
#include "shell/theme/ThemeNotifier.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int visibleLines = 3;

} // namespace

MultiLineInput::MultiLineInput(QWidget* parent)
    : QWidget(parent)
    , m_label(new ThemedLabel(
          Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start, this))
    , m_edit(new QPlainTextEdit(this))
    , m_hint(new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textMuted, ThemedLabel::Placement::Start, this))
{
    m_edit->setObjectName(QStringLiteral("multiLineEditor"));
    m_edit->setFont(Theme::font(Theme::TextStyle::Body));
    // Tab moves on to the next control rather than typing a tab into the footer.
    m_edit->setTabChangesFocus(true);
    const int lineHeight = Theme::metrics(Theme::TextStyle::Body).lineHeight;
    // Height is three body lines plus md padding above and below, so three lines show before it
    // scrolls.
    m_edit->setFixedHeight(visibleLines * lineHeight + 2 * Theme::Spacing::md);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::xs);
    layout->addWidget(m_label);
    layout->addWidget(m_edit);
    layout->addWidget(m_hint);
    connect(&Theme::notifier(), &ThemeNotifier::themeChanged, this, &MultiLineInput::applyTheme);
    applyTheme();
}

QString MultiLineInput::text() const
{
    return m_edit->toPlainText();
}

void MultiLineInput::setText(const QString& text)
{
    m_edit->setPlainText(text);
}

QString MultiLineInput::placeholderText() const
{
    return m_edit->placeholderText();
}

void MultiLineInput::setPlaceholderText(const QString& text)
{
    m_edit->setPlaceholderText(text);
}

void MultiLineInput::setLabel(const QString& label)
{
    m_label->setText(label);
}

void MultiLineInput::setHint(const QString& hint)
{
    m_hint->setText(hint);
    m_hint->setVisible(!hint.isEmpty());
}

void MultiLineInput::applyTheme()
{
    const Theme::Colors& c = Theme::current().colors();
    // A style sheet cannot draw the kit's two-band ring: focus takes the ring's width and colour
    // as the border, the padding giving back what the border took.
    const int padding = Theme::Spacing::md - 4;
    const int ring = int(FocusRing::width);
    // Placeholders fill in order: %1–%3 are the surface, text and border colours, %4 the radius,
    // %5 the normal padding, %6–%7 the focus border, %8 the focus padding.
    m_edit->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; "
                                         "border-radius: %4px; padding: %5px; } "
                                         "QPlainTextEdit:focus { border: %6px solid %7; padding: %8px; }")
                              .arg(c.surface.name(), c.textPrimary.name(), c.border.name())
                              .arg(Theme::Radius::sm)
                              .arg(padding)
                              .arg(ring)
                              .arg(c.primary.name())
                              .arg(padding + 1 - ring));
    // The placeholder colour goes through the palette; the style sheet does not set it.
    QPalette p = m_edit->palette();
    p.setColor(QPalette::PlaceholderText, c.textMuted);
    m_edit->setPalette(p);
}
