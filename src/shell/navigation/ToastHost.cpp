/*
 * Shows one notice at a time as a label on a rounded fill, centred near the top of the window it
 * floats over and placed again when that window resizes. The most recently constructed host is the
 * one toast() uses. It is held through a guarded pointer that clears when the host is deleted.
 * showText records the Clock time and starts a single-shot timer; when the timer fires, hideIfDue
 * checks Clock again and either re-arms for what is left or hides the notice.
 */
#include "shell/navigation/ToastHost.h"

#include "app/Clock.h"
#include "shell/theme/Theme.h"
#include "shell/theme/ThemeNotifier.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPointer>

#include <algorithm>

Q_LOGGING_CATEGORY(lcToast, "tillvane.shell")

namespace {

QPointer<ToastHost> s_current;

constexpr int paddingX = Theme::Spacing::md;
constexpr int paddingY = 10;

} // namespace

ToastHost::ToastHost(QWidget* window)
    : QWidget(window)
    , m_window(window)
    , m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("toast"));
    // Clicks pass through the notice to the widgets beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setFont(Theme::font(Theme::TextStyle::Body, 600));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(paddingX, paddingY, paddingX, paddingY);
    layout->addWidget(m_label);

    m_timer.setSingleShot(true);
    m_timer.setInterval(durationMs);
    connect(&m_timer, &QTimer::timeout, this, &ToastHost::hideIfDue);
    connect(&Theme::notifier(), &ThemeNotifier::themeChanged, this, &ToastHost::applyTheme);
    // Watches the window's resizes so a visible notice stays centred.
    m_window->installEventFilter(this);
    applyTheme();
    hide();
    s_current = this;
}

ToastHost::~ToastHost()
{
    // A newer host keeps its place; only the current host clears the pointer.
    if (s_current == this)
        s_current = nullptr;
}

ToastHost* ToastHost::current()
{
    return s_current;
}

void ToastHost::showText(const QString& text)
{
    m_label->setText(text);
    place();
    QWidget::show();
    // Raised so it lies above sibling widgets added to the window after it.
    raise();
    m_shownAtMs = Clock::nowMs();
    m_timer.start(durationMs);
}

int ToastHost::remainingTime() const
{
    if (!m_timer.isActive())
        return -1;
    const qint64 left = durationMs - (Clock::nowMs() - m_shownAtMs);
    // Clamped so that a clock moved either way still reports between 0 and 2,200.
    return int(std::clamp<qint64>(left, 0, durationMs));
}

void ToastHost::hideIfDue()
{
    const qint64 left = durationMs - (Clock::nowMs() - m_shownAtMs);
    // A timer may fire a little early; a clock set back goes no further than one full time.
    if (left > 0 && left <= durationMs) {
        // A notice shown at 1,000 whose timer fires at 3,150 has 50 ms left, so the timer is
        // re-armed for 50 ms.
        m_timer.start(int(left));
        return;
    }
    // Time up, or a clock set back, for example to 900, giving 2,300 ms, more than one full time;
    // either way the notice hides.
    m_timer.stop();
    hide();
}

QString ToastHost::text() const
{
    return isVisible() ? m_label->text() : QString();
}

bool ToastHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize && isVisible())
        place();
    return QWidget::eventFilter(watched, event);
}

void ToastHost::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::current().colors().primarySolid);
    // A pill on one line; wrapped text keeps rounded corners rather than becoming a disc.
    const qreal radius = m_label->wordWrap() ? qreal(Theme::Radius::lg) : height() / 2.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}

void ToastHost::applyTheme()
{
    QPalette p = m_label->palette();
    p.setColor(QPalette::WindowText, Theme::current().colors().primaryForeground);
    m_label->setPalette(p);
    update();
}

void ToastHost::place()
{
    const int maxTextWidth = m_window->width() * 9 / 10 - 2 * paddingX;
    // One line when it fits; wrapping only past 90 % of the window.
    m_label->setWordWrap(false);
    // The width and height are read with wrapping off, so they are the single-line size used for
    // the comparison.
    int textWidth = m_label->sizeHint().width();
    int textHeight = m_label->sizeHint().height();
    if (textWidth > maxTextWidth) {
        m_label->setWordWrap(true);
        textWidth = maxTextWidth;
        // When wrapped, the text takes the full allowed width and the height the label needs at
        // that width.
        textHeight = m_label->heightForWidth(textWidth);
    }
    const int width = textWidth + 2 * paddingX;
    // Centred horizontally, topMargin pixels below the window's top.
    setGeometry((m_window->width() - width) / 2, topMargin, width, textHeight + 2 * paddingY);
}

void toast(const QString& text)
{
    if (ToastHost* host = ToastHost::current()) {
        host->showText(text);
        return;
    }
    // With no host alive, the text still reaches the log.
    qCInfo(lcToast) << "toast without a window:" << text;
}
