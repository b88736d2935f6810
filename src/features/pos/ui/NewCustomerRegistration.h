#pragma once

#include <QJsonArray>
#include <QObject>

class CustomerFormDialog;
class ProtectedServices;

// Registers the customer typed in the till's new-customer form (asking first when no phone was
// given) and answers the customers with the new one among them.
class NewCustomerRegistration : public QObject
{
    Q_OBJECT
public:
    NewCustomerRegistration(ProtectedServices& services, CustomerFormDialog* dialog, QObject* parent = nullptr);

    void save(const QString& name, const QString& phone, const QString& note);

signals:
    // The form is closed by then; the notice follows.
    void registered(const QString& customerId, const QJsonArray& customers);

private:
    void create(const QString& name, const QString& phone, const QString& note);

    ProtectedServices& m_services;
    CustomerFormDialog* m_dialog;
};
