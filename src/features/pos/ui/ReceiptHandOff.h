#pragma once

#include <QObject>
#include <QPointer>

class KeyValueSettings;
class ReceiptDialog;
class StoreProfile;
struct ReceiptData;

// Hands a recorded sale's receipt to its dialog with the shop's name and the footer kept in the
// settings; an unreadable footer gives the default one rather than no receipt.
class ReceiptHandOff : public QObject
{
    Q_OBJECT
public:
    ReceiptHandOff(KeyValueSettings& keyValues, const StoreProfile& storeProfile, ReceiptDialog* dialog,
        QObject* parent = nullptr);

    void show(const ReceiptData& receipt);

private:
    KeyValueSettings& m_keyValues;
    const StoreProfile& m_storeProfile;
    QPointer<ReceiptDialog> m_dialog;
};
