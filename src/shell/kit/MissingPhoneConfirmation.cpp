/*
 * Runs `proceed` at once when the phone holds any non-space text; otherwise opens a confirmation
 * and runs it only if the user agrees.
 */
#include "shell/kit/MissingPhoneConfirmation.h"

#include "app/Translator.h"
#include "shell/navigation/DialogHost.h"

void confirmMissingPhoneThen(const QString& phone, const QString& cancelTitle, std::function<void()> proceed)
{
    // A phone of only spaces counts as missing.
    if (!phone.trimmed().isEmpty()) {
        proceed();
        return;
    }
    confirmAction({ t(QStringLiteral("customer.noPhoneTitle")), t(QStringLiteral("customer.noPhoneBody")),
                      t(QStringLiteral("customer.continue")), cancelTitle, false },
        [proceed = std::move(proceed)](bool confirmed) {
            if (confirmed)
                proceed();
        });
}
