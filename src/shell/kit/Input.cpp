/*
 * Builds a labelled one-line text field: a caption above, a padded box holding a frameless
 * QLineEdit, and an error caption below. The Input paints the box itself around m_field's geometry
 * and adds the focus ring while the edit has the focus. An optional accessory widget floats over
 * the field's end edge. updateFieldMargins keeps text clear of it and placeAccessory positions it,
 * and both run again on resizes and direction changes caught by the event filter and changeEvent.
 * Theme changes reapply the edit's palette and repaint.
 */
#include "shell/kit/Input.h"

#include "shell/kit/FieldPalette.h"
#include "shell/kit/TextAlignment.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/theme/FocusRing.h"
#include "shell/theme/Theme.h"
#include "shell/theme/ThemeNotifier.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

Input::Input(const QString& label, QWidget* parent)
    : QWidget(parent)
    , m_label(new ThemedLabel(
          Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start, this))
    , m_field(new QWidget(this))
    , m_edit(new QLineEdit(m_field))
    , m_errorLabel(
          new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::danger, ThemedLabel::Placement::Start, this))
{
    m_label->setObjectName(QStringLiteral("inputLabel"));
    m_errorLabel->setObjectName(QStringLiteral("inputError"));
    m_field->setObjectName(QStringLiteral("inputField"));
    m_errorLabel->hide();

    m_edit->setFrame(false);
    m_edit->setFont(Theme::font(Theme::TextStyle::Body));
    // The box is sized like the style (padding, line height, padding); the edit is as tall as
    // its font, whose room for Arabic marks may reach into the padding.
    m_edit->setFixedHeight(QFontMetrics(m_edit->font()).height());
    // The box is the body line height plus md padding above and below, plus 2 for the one-pixel
    // border that paintEvent strokes on each edge.
    m_field->setFixedHeight(2 * Theme::Spacing::md + Theme::metrics(Theme::TextStyle::Body).lineHeight + 2);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Clicking anywhere in the box, padding included, edits.
    m_field->setFocusProxy(m_edit);
    m_field->setCursor(Qt::IBeamCursor);

    auto* fieldLayout = new QHBoxLayout(m_field);
    fieldLayout->setSpacing(0);
    fieldLayout->addWidget(m_edit);
    // The field is watched for resizes and direction changes that move the accessory, and the edit
    // for focus changes that show or hide the ring.
    m_field->installEventFilter(this);
    m_edit->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    // The md room under the box keeps space for the error line; levelWithInputBox leaves the same
    // room so buttons beside an Input line up with the box.
    layout->setContentsMargins(0, 0, 0, Theme::Spacing::md);
    layout->setSpacing(Theme::Spacing::xs);
    layout->addWidget(m_label);
    layout->addWidget(m_field);
    layout->addWidget(m_errorLabel);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    connect(&Theme::notifier(), &ThemeNotifier::themeChanged, this, &Input::applyTheme);
    setLabel(label);
    // No accessory exists yet, so both ends get the plain padding.
    updateFieldMargins();
    // Runs last, once every child exists, so the first palette reaches the edit.
    applyTheme();
}

QString Input::text() const
{
    return m_edit->text();
}

void Input::setText(const QString& text)
{
    m_edit->setText(text);
}

void Input::setPlaceholderText(const QString& text)
{
    m_edit->setPlaceholderText(text);
}

QString Input::label() const
{
    return m_label->text();
}

void Input::setLabel(const QString& label)
{
    m_label->setText(label);
    m_label->setVisible(!label.isEmpty());
}

void Input::setError(const QString& error)
{
    // An unchanged error skips the relabel and repaint; an empty one hides the line and returns
    // the border to its normal colour.
    if (m_error == error)
        return;
    m_error = error;
    m_errorLabel->setText(error);
    m_errorLabel->setVisible(!error.isEmpty());
    update();
}

void Input::setAccessory(QWidget* accessory)
{
    if (m_accessory == accessory)
        return;
    // Passing the current accessory returned above, so it is never deleted while kept; any other
    // previous accessory is deleted, and null just removes it.
    delete m_accessory;
    m_accessory = accessory;
    if (m_accessory) {
        // Parented to the field but not added to its layout, so it overlays the edit and is
        // positioned only by placeAccessory.
        m_accessory->setParent(m_field);
        m_accessory->show();
    }
    updateFieldMargins();
    placeAccessory();
}

QColor Input::borderColor() const
{
    const Theme::Colors& c = Theme::current().colors();
    return m_error.isEmpty() ? c.border : c.danger;
}

QRect Input::fieldGeometry() const
{
    return m_field->geometry();
}

void Input::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel antialiased stroke on pixel centres inside the
    // field's rectangle, so it stays crisp and unclipped.
    const QRectF box = QRectF(m_field->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(borderColor(), 1));
    painter.setBrush(Theme::current().colors().surface);
    painter.drawRoundedRect(box, Theme::Radius::sm, Theme::Radius::sm);
    // With an error the ring takes the danger border colour; without one an invalid QColor is
    // passed.
    FocusRing::paintFor(
        m_edit, painter, QRectF(m_field->geometry()), Theme::Radius::sm, m_error.isEmpty() ? QColor() : borderColor());
}

bool Input::eventFilter(QObject* watched, QEvent* event)
{
    // Only the field's area is repainted on focus changes, since that is where the ring is drawn.
    if (watched == m_field && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange))
        placeAccessory();
    else if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update(m_field->geometry()); // the ring is drawn around the field
    return QWidget::eventFilter(watched, event);
}

void Input::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A direction change swaps which side holds the accessory and its room, so margins, position
    // and painting are all redone.
    if (event->type() == QEvent::LayoutDirectionChange) {
        updateFieldMargins();
        placeAccessory();
        update();
    }
}

void Input::applyTheme()
{
    applyFieldPalette(m_edit);
    update();
}

void Input::updateFieldMargins()
{
    // Layout margins are visual: in right-to-left the end room is on the left.
    const int padding = Theme::Spacing::md;
    // For example, with an accessory the margins are (md, 0, 46, 0) left to right and (46, 0, md,
    // 0) right to left.
    const int end = m_accessory ? accessoryRoom : padding;
    const bool rtl = isRightToLeft();
    m_field->layout()->setContentsMargins(rtl ? end : padding, 0, rtl ? padding : end, 0);
    m_edit->setAlignment(TextAlignment::start(layoutDirection()));
}

void Input::placeAccessory()
{
    if (!m_accessory)
        return;
    // The accessory is capped to the field's size and centred vertically, 8 pixels in from the end
    // edge: in a 300-pixel field a 24-pixel accessory sits at x 268 left to right, or at x 8 right
    // to left.
    const QSize size = m_accessory->sizeHint().boundedTo(m_field->size());
    const int y = (m_field->height() - size.height()) / 2;
    const int x = isRightToLeft() ? accessoryInset : m_field->width() - accessoryInset - size.width();
    m_accessory->setGeometry(x, y, size.width(), size.height());
    // Raised so it stays above the edit it overlaps.
    m_accessory->raise();
}
