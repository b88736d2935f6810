/*
 * Queues confirmation and notice requests and shows them one at a time in a Modal, calling each
 * request's callback once it is answered. enqueue appends and shows at once only when nothing is
 * current; finish clears the current request, hides the modal, schedules the next one and then
 * calls back. A one-shot answer shared by the whole process, set through setNextAnswer, completes
 * the next request without showing it. The free functions go through the most recently created
 * host, or fall back to a QMessageBox on some visible window.
 */
#include "shell/navigation/DialogHost.h"

#include "app/Translator.h"
#include "shell/kit/Button.h"
#include "shell/kit/Modal.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/theme/Theme.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

// QPointer turns null by itself once the host object is deleted.
QPointer<DialogHost> s_openDialog;
// Empty means the next request is shown; a value answers it at once.
std::optional<bool> s_nextAnswer;

// Reads and clears in one step, so a set answer serves exactly one request.
std::optional<bool> takeNextAnswer()
{
    std::optional<bool> answer = s_nextAnswer;
    s_nextAnswer.reset();
    return answer;
}

// Prefers the active window, then the first visible top-level widget; null when nothing is shown.
QWidget* anyWindow()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            return widget;
    return nullptr;
}

// The system's own box, for code running while no host exists: title, a line break, message.
void systemBox(bool question, const QString& title, const QString& message, std::function<void(bool)> answered)
{
    // The cast rules out a QCoreApplication without widgets, where no box can be made; without a
    // window a question answers false, and a notice is reported as dismissed at once.
    QWidget* window = qobject_cast<QApplication*>(QCoreApplication::instance()) ? anyWindow() : nullptr;
    if (!window) {
        answered(false);
        return;
    }
    // Example: title "Delete?" with message "Gone." becomes "Delete?\nGone."; an empty message
    // leaves the title alone.
    const QString text = message.isEmpty() ? title : title + u'\n' + message;
    auto* box = new QMessageBox(question ? QMessageBox::Question : QMessageBox::Information, QString(), text,
        question ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [box, question, answered](int) {
        // A notice reports true whatever closed it; a question gives true only for Ok, so Cancel
        // or closing the box gives false.
        answered(!question || box->clickedButton() == box->button(QMessageBox::Ok));
    });
    // open() returns at once; the answer arrives through the finished signal.
    box->open();
}

} // namespace

DialogHost::DialogHost(QWidget* window)
    : QObject(window)
    , m_modal(new Modal(window))
{
    m_modal->setObjectName(QStringLiteral("dialogModal"));
    m_modal->setMaximumBoxWidth(360);
    // A close request from the modal answers the current request with false.
    connect(m_modal, &Modal::closeRequested, this, [this] { finish(false); });
    // Each new host takes over as the current one from any earlier host.
    s_openDialog = this;
}

DialogHost::~DialogHost()
{
    // Clears only when this host is still current, leaving a newer host in place.
    if (s_openDialog == this)
        s_openDialog = nullptr;
}

DialogHost* DialogHost::current()
{
    return s_openDialog;
}

void DialogHost::setNextAnswer(bool answer)
{
    s_nextAnswer = answer;
}

void DialogHost::clearNextAnswer()
{
    s_nextAnswer.reset();
}

void DialogHost::confirm(const ConfirmOptions& options, std::function<void(bool)> answered)
{
    // A null callback is replaced, so later code can always call it.
    if (!answered)
        answered = [](bool) {};
    // A pending test answer completes the request without queuing it.
    if (const std::optional<bool> answer = takeNextAnswer()) {
        answered(*answer);
        return;
    }
    enqueue({ false, options, std::move(answered) });
}

void DialogHost::notify(const NoticeOptions& options, std::function<void()> dismissed)
{
    // A notice shown only to be read has no callback.
    if (!dismissed)
        dismissed = [] {};
    // Any pending answer, true or false, completes the notice.
    if (takeNextAnswer()) {
        dismissed();
        return;
    }
    // A notice travels as ConfirmOptions with only title and message; the notice flag selects the
    // single OK button.
    ConfirmOptions shown;
    shown.title = options.title;
    shown.message = options.message;
    enqueue({ true, shown, [dismissed = std::move(dismissed)](bool) { dismissed(); } });
}

bool DialogHost::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && watched == m_modal->content())
        retranslateButtons();
    return QObject::eventFilter(watched, event);
}

void DialogHost::enqueue(Request request)
{
    m_waiting.append(std::move(request));
    // Shows at once only when idle; otherwise the request waits its turn.
    if (!m_current)
        showNext();
}

void DialogHost::showNext()
{
    // Guards against the queued call from finish arriving after a callback already opened a
    // request.
    if (m_current || m_waiting.isEmpty())
        return;
    m_current = m_waiting.takeFirst();
    m_modal->setContent(buildContent(*m_current));
    m_modal->open();
}

void DialogHost::finish(bool answer)
{
    if (!m_current)
        return;
    // Moved out and cleared before the callback runs, so a request made inside the callback is
    // queued behind the waiting ones and order stays first in, first out.
    Request done = std::move(*m_current);
    m_current.reset();
    m_modal->hide();
    // The next dialog replaces this one's content, which may be the button still delivering
    // its click: build it once the click has returned.
    if (!m_waiting.isEmpty())
        QMetaObject::invokeMethod(this, &DialogHost::showNext, Qt::QueuedConnection);
    done.answered(answer);
}

QWidget* DialogHost::buildContent(const Request& request)
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("dialogContent"));
    // Capped at maxWidth, the same 360 px the constructor gives the modal's box.
    content->setMaximumWidth(maxWidth);
    auto* title = new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start);
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setText(request.options.title);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::sm);
    layout->addWidget(title);
    if (!request.options.message.isEmpty()) {
        auto* message
            = new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start);
        message->setObjectName(QStringLiteral("dialogMessage"));
        message->setText(request.options.message);
        layout->addWidget(message);
    }
    layout->addSpacing(Theme::Spacing::md);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(Theme::Spacing::sm);
    buttons->addStretch(1);
    if (request.notice) {
        // A notice has no cancel button, so none may be relabelled later.
        m_cancel = nullptr;
        m_confirm = new Button(QString(), Button::Variant::Primary);
        m_confirm->setObjectName(QStringLiteral("dialogOk"));
    } else {
        m_cancel = new Button(QString(), Button::Variant::Secondary);
        m_cancel->setObjectName(QStringLiteral("dialogCancel"));
        connect(m_cancel, &QAbstractButton::clicked, this, [this] { finish(false); });
        buttons->addWidget(m_cancel);
        m_confirm = new Button(QString(), request.options.danger ? Button::Variant::Danger : Button::Variant::Primary);
        m_confirm->setObjectName(QStringLiteral("dialogConfirm"));
    }
    connect(m_confirm, &QAbstractButton::clicked, this, [this] { finish(true); });
    buttons->addWidget(m_confirm);
    layout->addLayout(buttons);
    // The filter catches the LanguageChange sent to the content and relabels the buttons.
    content->installEventFilter(this);
    // Labels the buttons right away; showNext has already set m_current, which retranslateButtons
    // needs.
    retranslateButtons();
    return content;
}

void DialogHost::retranslateButtons()
{
    // Between dialogs there are no buttons to relabel.
    if (!m_current)
        return;
    const ConfirmOptions& options = m_current->options;
    if (m_current->notice) {
        if (m_confirm)
            m_confirm->setTitle(t(QStringLiteral("message450")));
        return;
    }
    if (m_confirm)
        m_confirm->setTitle(options.confirmText.isEmpty() ? t(QStringLiteral("message449")) : options.confirmText);
    if (m_cancel)
        m_cancel->setTitle(options.cancelText.isEmpty() ? t(QStringLiteral("message044")) : options.cancelText);
}

void confirmAction(const ConfirmOptions& options, std::function<void(bool)> answered)
{
    if (!answered)
        answered = [](bool) {};
    // The host path handles a pending test answer itself, inside confirm.
    if (DialogHost* host = DialogHost::current()) {
        host->confirm(options, std::move(answered));
        return;
    }
    // Without a host, a pending test answer still short-circuits before any system box.
    if (const std::optional<bool> answer = takeNextAnswer()) {
        answered(*answer);
        return;
    }
    systemBox(true, options.title, options.message, std::move(answered));
}

void notify(const NoticeOptions& options, std::function<void()> dismissed)
{
    if (!dismissed)
        dismissed = [] {};
    if (DialogHost* host = DialogHost::current()) {
        host->notify(options, std::move(dismissed));
        return;
    }
    // Any pending answer completes the notice, whatever its value.
    if (takeNextAnswer()) {
        dismissed();
        return;
    }
    // The system box's boolean is dropped; a notice only needs to know it was dismissed.
    systemBox(false, options.title, options.message, [dismissed = std::move(dismissed)](bool) { dismissed(); });
}
