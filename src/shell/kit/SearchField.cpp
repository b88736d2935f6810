/*
 * Draws its own rounded box around a frameless QLineEdit, a spacer that reserves the search icon's
 * place and a clear button. The line edit is the focus proxy and is watched by an event filter.
 * Focus in and out restart two animations, one for the corner radius and one for the underline
 * progress, from their current values, and paintEvent() draws from those values. User typing, the
 * clear button and Escape all reach the owner as textEdited(). setText() goes straight to the
 * edit. Theme, language and layout-direction changes refresh the palette, the accessible name and
 * the alignment.
 */
#include "shell/kit/SearchField.h"

#include "app/Translator.h"
#include "shell/kit/FieldPalette.h"
#include "shell/kit/IconButton.h"
#include "shell/kit/TextAlignment.h"
#include "shell/theme/FocusRing.h"
#include "shell/theme/Theme.h"
#include "shell/theme/ThemeNotifier.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

const int searchIconSize = 17;
const int clearIconSize = 16;
const int horizontalPadding = 12;
const int textPixelSize = 15;

} // namespace

SearchField::SearchField(QWidget* parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_clear(new IconButton(Icons::Glyph::Close, clearIconSize, this))
    , m_iconSlot(new QSpacerItem(searchIconSize, searchIconSize, QSizePolicy::Fixed, QSizePolicy::Fixed))
    , m_radiusAnimation(new QVariantAnimation(this))
    , m_underlineAnimation(new QVariantAnimation(this))
{
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::IBeamCursor);
    // Focusing this widget moves the focus into the edit, which is why the focus events are
    // watched on m_edit.
    setFocusProxy(m_edit);

    QFont font = QGuiApplication::font();
    font.setPixelSize(textPixelSize);
    m_edit->setFont(font);
    m_edit->setFrame(false);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->installEventFilter(this);
    m_clear->setObjectName(QStringLiteral("searchClear"));
    m_clear->setCursor(Qt::PointingHandCursor);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(horizontalPadding, 0, horizontalPadding, 0);
    layout->setSpacing(Theme::Spacing::sm);
    layout->addItem(m_iconSlot);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_clear, 0, Qt::AlignVCenter);

    m_radiusAnimation->setDuration(radiusDuration);
    m_radiusAnimation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_radiusAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_radius = value.toReal();
        update();
    });
    m_underlineAnimation->setDuration(underlineDuration);
    m_underlineAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_underlineAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_underline = value.toReal();
        update();
    });

    // QLineEdit emits textEdited only for user input, so setText() stays silent, while textChanged
    // keeps the clear button in step for both kinds of change.
    connect(m_edit, &QLineEdit::textEdited, this, &SearchField::textEdited);
    connect(m_edit, &QLineEdit::textChanged, this, &SearchField::updateClearButton);
    connect(m_edit, &QLineEdit::returnPressed, this, &SearchField::submitted);
    connect(m_clear, &QAbstractButton::clicked, this, &SearchField::clearByUser);
    connect(&Theme::notifier(), &ThemeNotifier::themeChanged, this, &SearchField::applyTheme);

    m_edit->setAlignment(TextAlignment::start(layoutDirection()));
    applyTheme();
    updateClearButton();
    m_clear->setAccessibleName(t(QStringLiteral("search.clear")));
}

QString SearchField::text() const
{
    return m_edit->text();
}

void SearchField::setText(const QString& text)
{
    m_edit->setText(text);
}

void SearchField::setPlaceholderText(const QString& text)
{
    m_edit->setPlaceholderText(text);
}

void SearchField::setAutoFocus(bool autoFocus)
{
    m_autoFocus = autoFocus;
}

void SearchField::focusField()
{
    m_edit->setFocus(Qt::OtherFocusReason);
}

void SearchField::blurField()
{
    m_edit->clearFocus();
}

bool SearchField::isFieldFocused() const
{
    return m_edit->hasFocus();
}

QRect SearchField::searchIconGeometry() const
{
    // The slot's geometry comes from the layout. The icon is centred horizontally on the slot and
    // vertically on the whole widget.
    QRect slot = m_iconSlot->geometry();
    QRect icon(0, 0, searchIconSize, searchIconSize);
    icon.moveCenter(QPoint(slot.center().x(), rect().center().y()));
    return icon;
}

void SearchField::clearByUser()
{
    // An empty field emits nothing, so the owner never hears a repeated empty edit.
    if (m_edit->text().isEmpty())
        return;
    // clear() fires textChanged (which hides the button) but not textEdited, so the signal is
    // emitted by hand. The focus is put back so the user can type on after clicking the button.
    m_edit->clear();
    m_edit->setFocus(Qt::OtherFocusReason);
    emit textEdited(QString());
}

void SearchField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme::Colors& c = Theme::current().colors();
    // The half-pixel inset puts the 1-pixel border on pixel centres, so all of it is drawn.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // With rowHeight 46 the box is 45 high, so the resting radius of 22 stays under the 22.5 cap
    // and gives a pill shape.
    const qreal radius = qMin(m_radius, box.height() / 2);
    painter.setPen(QPen(c.border, 1));
    painter.setBrush(c.surface);
    painter.drawRoundedRect(box, radius, radius);
    FocusRing::paintFor(m_edit, painter, QRectF(rect()), radius);

    Icons::paint(painter, Icons::Glyph::Search, searchIconGeometry(), c.textMuted);

    if (m_underline > 0) {
        // Kept inside the rounded outline so it never pokes out of the corners.
        const qreal inset = radius;
        // For example, at width 300 with the focused radius of 3, full is 294. Halfway through the
        // animation the line is 147 wide, running from 76.5 to 223.5 along the bottom 2 pixels.
        const qreal full = width() - 2 * inset;
        const qreal grown = full * qMin<qreal>(m_underline, 1);
        const QRectF line(width() / 2.0 - grown / 2, height() - 2, grown, 2);
        QPainterPath clip;
        clip.addRoundedRect(box, radius, radius);
        painter.setClipPath(clip);
        painter.fillRect(line, c.primary);
    }
}

bool SearchField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit) {
        switch (event->type()) {
        // The edit gets the focus, not this widget, so focus changes are caught here.
        case QEvent::FocusIn:
            animateFocus(true);
            break;
        case QEvent::FocusOut:
            animateFocus(false);
            break;
        case QEvent::KeyPress:
            // Escape empties a filled field; on an empty one it goes on to the owner (a modal closes).
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !m_edit->text().isEmpty()) {
                clearByUser();
                // Consuming the key keeps the owner from acting on this Escape.
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SearchField::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // m_shownOnce is set on every show, so auto-focus fires only on the first show and never
    // steals the focus when the field is shown again.
    if (m_autoFocus && !m_shownOnce)
        focusField();
    m_shownOnce = true;
}

void SearchField::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::LanguageChange) {
        m_clear->setAccessibleName(t(QStringLiteral("search.clear")));
        // The text starts at the reading-order start edge, which flips with the layout direction.
        m_edit->setAlignment(TextAlignment::start(layoutDirection()));
        update();
    }
}

void SearchField::applyTheme()
{
    // The palette covers the edit's own colours; update() repaints the box drawn by this widget.
    applyFieldPalette(m_edit);
    update();
}

void SearchField::updateClearButton()
{
    m_clear->setVisible(!m_edit->text().isEmpty());
}

void SearchField::animateFocus(bool focused)
{
    // Each run stops the animation and starts from the current value, so a focus change midway
    // reverses smoothly. For example, losing focus at radius 10 animates from 10 to 22 over the
    // full 500 ms.
    const auto run = [](QVariantAnimation* animation, qreal from, qreal to) {
        animation->stop();
        animation->setStartValue(from);
        animation->setEndValue(to);
        animation->start();
    };
    run(m_radiusAnimation, m_radius, focused ? focusedRadius : restingRadius);
    run(m_underlineAnimation, m_underline, focused ? 1.0 : 0.0);
}
