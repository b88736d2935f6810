/*
 * The modal is a child of the host's top-level window and is kept covering it by watching the
 * window's resizes. Content lives in a body widget inside a frameless scroll area. relayout sizes
 * the rounded box from the body layout's height, caps it to the window, centres it, and places the
 * scroll area and close button in it. It runs again on the modal's resizes, on the body's layout
 * requests and on direction and language changes. open() fades in through an opacity effect that
 * is enabled only while the animation runs, and it moves the focus into the content.
 */
#include "shell/kit/Modal.h"

#include "app/Translator.h"
#include "shell/kit/IconButton.h"
#include "shell/theme/Theme.h"
#include "shell/theme/ThemeNotifier.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Fade-in length in milliseconds.
const int fadeDuration = 200;
// The scroll area stays clear of the rounded corners so its bar does not cut them.
const int cornerClearance = Theme::Radius::lg;

// The first widget inside `root`, in tab order, that takes the focus from the keyboard.
QWidget* firstFocusable(QWidget* root)
{
    if (!root)
        return nullptr;
    // The root itself is the first candidate, then the focus chain after it.
    QWidget* candidate = root;
    do {
        // isHidden looks only at explicit hiding, so a widget in a modal not yet shown still
        // qualifies.
        if ((candidate->focusPolicy() & Qt::TabFocus) && candidate->isEnabled() && !candidate->isHidden())
            return candidate;
        candidate = candidate->nextInFocusChain();
    } while (candidate != root && root->isAncestorOf(candidate));
    return nullptr;
}

} // namespace

Modal::Modal(QWidget* host)
    : QWidget(host->window())
    , m_scroll(new QScrollArea(this))
    , m_body(new QWidget)
    , m_bodyLayout(new QVBoxLayout(m_body))
    , m_close(new IconButton(Icons::Glyph::Close, closeIconSize, this))
    , m_opacity(new QGraphicsOpacityEffect(this))
    , m_fade(new QPropertyAnimation(m_opacity, "opacity", this))
{
    setObjectName(QStringLiteral("modal"));
    const int padding = Theme::Spacing::lg;
    // The scroll area is already inset by cornerClearance at top and bottom, so this trims the
    // same amount and the content keeps exactly `padding` from the box's edges.
    m_bodyLayout->setContentsMargins(padding, padding - cornerClearance, padding, padding - cornerClearance);
    m_bodyLayout->setSpacing(0);
    // The body's layout requests come back here so the box grows or shrinks with its content.
    m_body->installEventFilter(this);

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(m_body);
    m_body->setAutoFillBackground(false); // setWidget() turned it on; the box is drawn behind

    m_close->setObjectName(QStringLiteral("modalClose"));
    // The button only asks to close; the owner decides whether to hide.
    connect(m_close, &QAbstractButton::clicked, this, &Modal::closeRequested);

    m_opacity->setOpacity(1.0);
    // Kept disabled while idle so normal painting skips the effect.
    m_opacity->setEnabled(false);
    setGraphicsEffect(m_opacity);
    m_fade->setDuration(fadeDuration);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    // Drawing through the effect costs a pixmap per frame; it is only needed while fading.
    connect(m_fade, &QPropertyAnimation::finished, this, [this] { m_opacity->setEnabled(false); });

    // The parent is the host's window, so its resizes keep the overlay covering it.
    parentWidget()->installEventFilter(this);
    connect(&Theme::notifier(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
    retranslate();
    hide();
}

void Modal::setContent(QWidget* content)
{
    if (m_content == content)
        return;
    // Passing the current content returned above; otherwise the old content is deleted, and null
    // leaves the body empty.
    delete m_content;
    m_content = content;
    if (m_content)
        m_bodyLayout->addWidget(m_content);
    relayout();
}

void Modal::open()
{
    // Geometry and box are refreshed before showing so the first frame is laid out correctly.
    setGeometry(parentWidget()->rect());
    relayout();
    // The effect starts transparent and enabled; the fade drives it from 0 to 1, and its finished
    // handler disables it again.
    m_opacity->setOpacity(0.0);
    m_opacity->setEnabled(true);
    show();
    raise();
    m_fade->start();

    // Without focusable content the modal takes the focus itself, so Escape still reaches
    // keyPressEvent.
    if (QWidget* first = firstFocusable(m_content))
        first->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void Modal::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme::Colors& c = Theme::current().colors();
    // The dimming overlay covers the whole window, then the box is filled over it.
    painter.fillRect(rect(), c.overlay);
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.surface);
    painter.drawRoundedRect(QRectF(m_box), Theme::Radius::lg, Theme::Radius::lg);
}

void Modal::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        emit closeRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Modal::mousePressEvent(QMouseEvent* event)
{
    // The overlay swallows presses so nothing behind it reacts.
    event->accept();
}

bool Modal::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    else if (watched == m_body && event->type() == QEvent::LayoutRequest)
        relayout();
    return QWidget::eventFilter(watched, event);
}

void Modal::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Direction moves the close button to the other side, and language changes its texts.
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::LanguageChange) {
        retranslate();
        relayout();
    }
}

void Modal::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void Modal::relayout()
{
    const int padding = Theme::Spacing::lg;
    const QRect area = rect().adjusted(padding, padding, -padding, -padding);
    // The box is at most m_maxBoxWidth wide and never higher than 90% of the window or the padded
    // area; for an 800-pixel window the cap is 720 unless the padded area is smaller.
    const int width = qMin(m_maxBoxWidth, area.width());
    const int maxHeight = qMin(int(height() * maxBoxHeightShare), area.height());
    QLayout* layout = m_body->layout();
    // Measured at the width the body really gets, which the scroll bar may narrow, and never
    // under what the body's own layout insists on: a box a little short scrolls its buttons away.
    const int bodyWidth = std::max(0, width - m_scroll->verticalScrollBar()->sizeHint().width());
    // With height-for-width the taller of the two measures wins, in case the scroll bar narrows
    // the body.
    const int natural = layout->hasHeightForWidth()
        ? std::max(layout->totalHeightForWidth(width), layout->totalHeightForWidth(bodyWidth))
        : layout->totalSizeHint().height();
    // Adds back the two corner clearances the scroll area is inset by; for content 300 pixels high
    // the box wants 300 + 2 × cornerClearance, and anything over maxHeight scrolls.
    const int wanted = std::max(natural, layout->totalMinimumSize().height()) + 2 * cornerClearance;
    const int boxHeight = qMax(0, qMin(wanted, maxHeight));
    m_box = QRect(QPoint(0, 0), QSize(qMax(0, width), boxHeight));
    // Centred in the overlay, the scroll area then fills the box less the clearances.
    m_box.moveCenter(rect().center());
    m_scroll->setGeometry(m_box.adjusted(0, cornerClearance, 0, -cornerClearance));

    // The close button sits at the end edge: left in right-to-left.
    const int closeX
        = isRightToLeft() ? m_box.left() + closeInset : m_box.left() + m_box.width() - closeInset - closeIconSize;
    m_close->move(closeX, m_box.top() + closeInset);
    m_close->raise();
    update();
}

void Modal::retranslate()
{
    // The same translated text serves as the close button's accessible name and tooltip.
    m_close->setAccessibleName(t(QStringLiteral("message096")));
    m_close->setToolTip(t(QStringLiteral("message096")));
}

void Modal::setMaximumBoxWidth(int width)
{
    // Takes effect at once, even while the modal is open.
    m_maxBoxWidth = width;
    relayout();
}
