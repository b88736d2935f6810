#pragma once

#include <QJsonArray>
#include <QObject>

class ProtectedServices;

// The drawer's balance and its newest movements as the till shows them on its cash chip.
class CashDrawerSnapshot : public QObject
{
    Q_OBJECT
public:
    explicit CashDrawerSnapshot(ProtectedServices& services, QObject* parent = nullptr);

    // Reads the balance and the newest `movementCount` movements again.
    void reload(int movementCount);
    double balance() const { return m_balance; }
    const QJsonArray& movements() const { return m_movements; }

signals:
    void changed();

private:
    ProtectedServices& m_services;
    double m_balance = 0;
    QJsonArray m_movements;
};
