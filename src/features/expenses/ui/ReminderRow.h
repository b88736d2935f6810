#pragma once

#include <QJsonObject>
#include <QWidget>

class Button;
class ChoiceButtons;

// One reminder in the reminders card: title and amount, the due date with its status (or its
// recurrence), and the actions. "Pay" opens a row under it to choose cash or not and confirm;
// the screen keeps at most one such row open.
class ReminderRow : public QWidget
{
    Q_OBJECT
public:
    ReminderRow(const QJsonObject& reminder, qint64 now, QWidget* parent = nullptr);

    const QJsonObject& reminder() const { return m_reminder; }
    QString status() const { return m_status; }
    QString summaryText() const; // title line and date line, joined by a line break

    void openPayRow();
    void closePayRow();
    bool isPayRowOpen() const;

    Button* payButton() const { return m_pay; }
    Button* deleteButton() const { return m_delete; }
    ChoiceButtons* methodChoice() const { return m_method; }
    Button* confirmPayButton() const { return m_confirmPay; }
    Button* cancelPayButton() const { return m_cancelPay; }
    void setPaying(bool paying);

signals:
    void payRowOpened(ReminderRow* row);
    void payRequested(const QJsonObject& reminder, const QString& method);
    void deleteRequested(const QJsonObject& reminder);

private:
    QJsonObject m_reminder;
    QString m_status;
    QString m_summary;
    Button* m_pay;
    Button* m_delete;
    QWidget* m_payRow;
    ChoiceButtons* m_method;
    Button* m_confirmPay;
    Button* m_cancelPay;
};
