/*
 * Checks the typed name, asks about a missing phone through confirmMissingPhoneThen, then creates
 * the customer in a service call whose result arrives later through whenFinished. The form is held
 * busy meanwhile. On success it is cleared and closed, registered carries the new id and the
 * refreshed customer list, and a notice follows. On failure only the busy state is lifted and an
 * error notice shows, leaving the form open with its values.
 */
#include "features/pos/ui/NewCustomerRegistration.h"

#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "features/customers/services/CustomersRepository.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"
#include "shell/kit/CustomerFormDialog.h"
#include "shell/kit/MissingPhoneConfirmation.h"
#include "shell/navigation/DialogHost.h"

#include <utility>

NewCustomerRegistration::NewCustomerRegistration(
    ProtectedServices& services, CustomerFormDialog* dialog, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_dialog(dialog)
{
}

void NewCustomerRegistration::save(const QString& name, const QString& phone, const QString& note)
{
    const QString trimmedName = name.trimmed();
    // A name made only of spaces counts as empty: a notice is shown and nothing is created.
    if (trimmedName.isEmpty()) {
        notify({ t(QStringLiteral("message227")), t(QStringLiteral("message240")) }, [] {});
        return;
    }
    const QString trimmedPhone = phone.trimmed();
    confirmMissingPhoneThen(trimmedPhone, QString(),
        [this, trimmedName, trimmedPhone, note] { create(trimmedName, trimmedPhone, note.trimmed()); });
}

void NewCustomerRegistration::create(const QString& name, const QString& phone, const QString& note)
{
    QJsonObject input { { QStringLiteral("name"), name }, { QStringLiteral("note"), note } };
    // An empty phone leaves the key out of the input instead of storing an empty string.
    if (!phone.isEmpty())
        input.insert(QStringLiteral("phone"), phone);
    m_dialog->setBusy(true);
    whenFinished(
        this, m_services.call([input](ServiceSet& services) {
            // Creating and fetching the whole list happen in one service call, so the list sent
            // with registered already contains the new customer.
            const QString id = services.customers->createCustomer(input);
            return std::make_pair(id, services.customers->getAllCustomers());
        }),
        [this, name](const std::pair<QString, QJsonArray>& created) {
            m_dialog->setBusy(false);
            m_dialog->clearFields();
            m_dialog->close();
            emit registered(created.first, created.second);
            notify({ t(QStringLiteral("message221")),
                       t(QStringLiteral("message241"), { { QStringLiteral("value0"), name } }) },
                [] {});
        },
        [this](const std::exception_ptr& failure) {
            m_dialog->setBusy(false);
            // The form stays open with its fields intact, so the cashier can save again.
            notify({ t(QStringLiteral("message020")), errorMessage(failure, t(QStringLiteral("message242"))) }, [] {});
        });
}
