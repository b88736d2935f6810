#pragma once

#include "shell/kit/Modal.h"

#include <QJsonArray>

class QVBoxLayout;
class Button;

// The drawer at a glance from the till: the ten newest cash movements with their kind, sign and
// time, and the way to the full cash log.
class CashDrawerDialog : public Modal
{
    Q_OBJECT
public:
    static constexpr int shownMovements = 10;

    explicit CashDrawerDialog(QWidget* host);

    void showMovements(double balance, const QJsonArray& newestFirst, bool cashLogAvailable);
    void close();

signals:
    void cashLogRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    QVBoxLayout* m_list;
    Button* m_log;
    double m_balance = 0;
    QJsonArray m_movements;
};
