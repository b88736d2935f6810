/*
 * Reads the footer from the key-value settings, then opens the receipt dialog with the receipt,
 * the store name taken at call time and that footer. A QPointer lets the callbacks skip a dialog
 * destroyed before the read finishes. A failed read still shows the receipt, with receiptFooter
 * given no stored value.
 */
#include "features/pos/ui/ReceiptHandOff.h"

#include "app/FutureCallbacks.h"
#include "features/pos/services/ReceiptData.h"
#include "features/pos/services/ReceiptText.h"
#include "features/pos/ui/ReceiptDialog.h"
#include "settings/KeyValueSettings.h"
#include "settings/StoreProfile.h"

ReceiptHandOff::ReceiptHandOff(
    KeyValueSettings& keyValues, const StoreProfile& storeProfile, ReceiptDialog* dialog, QObject* parent)
    : QObject(parent)
    , m_keyValues(keyValues)
    , m_storeProfile(storeProfile)
    , m_dialog(dialog)
{
}

void ReceiptHandOff::show(const ReceiptData& receipt)
{
    const QString storeName = m_storeProfile.storeName();
    QPointer<ReceiptDialog> dialog = m_dialog;
    whenFinished(
        this, m_keyValues.read(RECEIPT_FOOTER_KEY),
        [dialog, receipt, storeName](const std::optional<QString>& stored) {
            if (dialog)
                dialog->showReceipt(receipt, storeName, receiptFooter(stored));
        },
        [dialog, receipt, storeName](const std::exception_ptr&) {
            if (dialog)
                dialog->showReceipt(receipt, storeName, receiptFooter(std::nullopt));
        });
}
