#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class Button;
class Modal;
class QEvent;
class QWidget;

struct ConfirmOptions
{
    QString title;
    QString message;
    QString confirmText; // empty: the generic "Confirm"
    QString cancelText; // empty: the generic "Cancel"
    bool danger = true;
};

struct NoticeOptions
{
    QString title;
    QString message;
};

// Confirmations and notices drawn over the window, one at a time: a request made while a
// dialog is open waits and opens when the ones before it have been answered, so every caller
// gets its answer. Confirm gives true; cancel, Escape or the close button give false. The
// last host created serves confirmAction() and notify().
class DialogHost : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxWidth = 360;

    explicit DialogHost(QWidget* window);
    ~DialogHost() override;

    static DialogHost* current();

    // Answers the next confirmation at once, without showing it (a notice is simply
    // completed): for tests, which then need no event loop. Holds for one request.
    static void setNextAnswer(bool answer);
    static void clearNextAnswer();

    void confirm(const ConfirmOptions& options, std::function<void(bool)> answered);
    void notify(const NoticeOptions& options, std::function<void()> dismissed);

    bool isShowing() const { return m_current.has_value(); }
    int waitingCount() const { return int(m_waiting.size()); }
    Modal* modal() const { return m_modal; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Request
    {
        bool notice = false;
        ConfirmOptions options;
        std::function<void(bool)> answered;
    };

    void enqueue(Request request);
    void showNext();
    void finish(bool answer);
    QWidget* buildContent(const Request& request);
    void retranslateButtons();

    Modal* m_modal;
    std::optional<Request> m_current;
    QList<Request> m_waiting;
    QPointer<Button> m_confirm;
    QPointer<Button> m_cancel;
};

// Through the window's dialog host; without one, the system's own boxes; without any window
// a confirmation gives false.
void confirmAction(const ConfirmOptions& options, std::function<void(bool)> answered);
void notify(const NoticeOptions& options, std::function<void()> dismissed);
