/*
 * Covers its host's window with a dimmed layer and a centred box of labels, and captures one key
 * combination. `start` sets the action, clears any error, shows and focuses the overlay. It also
 * raises the till-wide capture flag and installs an application-wide filter; `stop` undoes both,
 * with `m_capturing` keeping those steps paired. While capturing, the filter claims every shortcut
 * override, release and press in this window. Escape or a click emits `cancelled`; any other press
 * emits `pressed`. A parent refused with `showError` keeps the overlay listening. The filter
 * installed on the parent window also follows its resizes.
 */
#include "features/pos/ui/ShortcutCaptureOverlay.h"

#include "app/Translator.h"
#include "features/pos/services/KeyEventCombo.h"
#include "features/pos/services/LivePosShortcuts.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/theme/Theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Widest the box may be; narrower windows shrink it, see relayout.
const int boxWidth = 360;

} // namespace

// Parented to the host's window rather than the host, so the overlay can cover the whole window.
ShortcutCaptureOverlay::ShortcutCaptureOverlay(QWidget* host)
    : QWidget(host->window())
    , m_title(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Centre))
    , m_pressKeys(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary, ThemedLabel::Placement::Centre))
    , m_pressEsc(
          new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Centre))
    , m_error(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::danger, ThemedLabel::Placement::Centre))
    , m_box(new QWidget(this))
{
    setObjectName(QStringLiteral("shortcutCapture"));
    setFocusPolicy(Qt::StrongFocus);
    m_error->setObjectName(QStringLiteral("shortcutCaptureError"));
    auto* layout = new QVBoxLayout(m_box);
    layout->setContentsMargins(Theme::Spacing::lg, Theme::Spacing::lg, Theme::Spacing::lg, Theme::Spacing::lg);
    layout->setSpacing(Theme::Spacing::sm);
    // The labels are created without a parent and are reparented into the box here.
    for (ThemedLabel* label : { m_title, m_pressKeys, m_pressEsc, m_error }) {
        label->setParent(m_box);
        layout->addWidget(label);
    }
    m_error->hide();
    // Lets the overlay follow the window's size, see eventFilter.
    parentWidget()->installEventFilter(this);
    retranslate();
    hide();
}

ShortcutCaptureOverlay::~ShortcutCaptureOverlay()
{
    // Clears the till-wide capture flag if the overlay is destroyed mid-capture, so the till's
    // shortcuts do not stay frozen.
    if (m_capturing)
        setShortcutCaptureActive(false);
}

void ShortcutCaptureOverlay::start(PosShortcutAction action)
{
    m_action = action;
    m_errorKey.clear();
    m_error->clear();
    m_error->hide();
    retranslate();
    // Sized to the window before relayout so the box is centred on the current size.
    setGeometry(parentWidget()->rect());
    relayout();
    show();
    raise();
    // With the focus on the overlay, the press is first delivered in this window and reaches the
    // filter.
    setFocus(Qt::OtherFocusReason);
    // A second start while capturing only switches the action and clears the error; the flag and
    // filter are not set twice.
    if (!m_capturing) {
        m_capturing = true;
        setShortcutCaptureActive(true);
        QCoreApplication::instance()->installEventFilter(this);
    }
}

// Safe to call when not capturing; it only hides then.
void ShortcutCaptureOverlay::stop()
{
    if (m_capturing) {
        m_capturing = false;
        QCoreApplication::instance()->removeEventFilter(this);
        setShortcutCaptureActive(false);
    }
    hide();
}

void ShortcutCaptureOverlay::showError(const QString& key)
{
    // The key is kept so retranslate can redo the message after a language change.
    m_errorKey = key;
    m_error->setText(t(key));
    m_error->show();
    relayout();
}

QString ShortcutCaptureOverlay::errorText() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

// Key events may arrive at widgets or at the QWindow itself; both are matched against this
// overlay's top-level window.
bool ShortcutCaptureOverlay::isInMyWindow(QObject* object) const
{
    if (object->isWidgetType())
        return static_cast<QWidget*>(object)->window() == window();
    if (object->isWindowType())
        return object == window()->windowHandle();
    return false;
}

bool ShortcutCaptureOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // Parent resizes are followed but never consumed.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        return false;
    }
    // Events for other windows pass through, so other top-level windows keep their keys.
    if (!m_capturing || !isInMyWindow(watched))
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Claimed, so no shortcut of the window fires on this press.
        event->accept();
        return true;
    }
    // Releases are swallowed as well, so no widget receives the release half of the captured
    // press.
    if (event->type() == QEvent::KeyRelease)
        return true;
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    key->accept();
    // Holding a key reports only its first press.
    if (key->isAutoRepeat())
        return true;
    // Escape never becomes a combination. stop runs before the signal, so listeners already see
    // the overlay idle.
    if (key->key() == Qt::Key_Escape) {
        stop();
        emit cancelled();
        return true;
    }
    // comboFromEvent can yield no combination, for example for a modifier alone, and the parent
    // decides what to show.
    emit pressed(comboFromEvent(*key));
    return true;
}

void ShortcutCaptureOverlay::relayout()
{
    // Box width is the window width minus a large margin on each side, capped at boxWidth and
    // never negative. A window 2·lg + 300 wide gives a 300 box; a wide window gives 360.
    const int width = qMax(0, qMin(boxWidth, this->width() - 2 * Theme::Spacing::lg));
    QLayout* layout = m_box->layout();
    // Wrapping labels need the height for this exact width; otherwise the layout's size hint is
    // used.
    const int height
        = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    QRect box(0, 0, width, height);
    box.moveCenter(rect().center());
    m_box->setGeometry(box);
    // The rounded surface is painted from the box geometry, so it must be repainted whenever the
    // box moves.
    update();
}

void ShortcutCaptureOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ShortcutCaptureOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme::Colors& c = Theme::current().colors();
    // Dims the whole window, then draws the box background behind the box's labels, which paint
    // themselves.
    painter.fillRect(rect(), c.overlay);
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.surface);
    painter.drawRoundedRect(QRectF(m_box->geometry()), Theme::Radius::lg, Theme::Radius::lg);
}

void ShortcutCaptureOverlay::mousePressEvent(QMouseEvent* event)
{
    // Accepted so the click never reaches widgets below; a click on the dimmed area cancels the
    // capture.
    event->accept();
    if (m_capturing) {
        stop();
        emit cancelled();
    }
}

void ShortcutCaptureOverlay::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void ShortcutCaptureOverlay::retranslate()
{
    // The title names the action being captured, so it changes with each start.
    m_title->setText(t(posShortcutLabelKey(m_action)));
    m_pressKeys->setText(t(QStringLiteral("shortcuts.pressKeys")));
    m_pressEsc->setText(t(QStringLiteral("shortcuts.pressEsc")));
    if (!m_errorKey.isEmpty())
        m_error->setText(t(m_errorKey));
    relayout();
}
