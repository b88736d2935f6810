#pragma once

#include "app/LatestRequest.h"
#include "features/settings/services/PrinterSettings.h"

#include <QWidget>

class Button;
class ChoiceButtons;
class MultiLineInput;
class Router;
class StoreProfile;
class ThemedLabel;

// The receipt footer and the printer choice. Values are read when the screen opens and again
// when the language changes (the default footer is the language's); the connection state is
// stored as soon as it is flipped, everything else with Save.
class PrinterScreen : public QWidget
{
    Q_OBJECT
public:
    PrinterScreen(KeyValueSettings& keyValues, StoreProfile& storeProfile, Router& router, QWidget* parent = nullptr);

    MultiLineInput* footerInput() const { return m_footer; }
    ChoiceButtons* typeChoice() const { return m_type; }
    Button* connectButton() const { return m_connect; }
    Button* testPrintButton() const { return m_testPrint; }
    Button* saveButton() const { return m_save; }
    Button* cancelButton() const { return m_cancel; }
    Button* resetButton() const { return m_reset; }
    QString statusText() const;
    QString statusError() const;
    bool isConnected() const { return m_connected; }
    // What a test print sends to the printer.
    QString testReceiptText() const;
    // How many times the stored values were read and shown.
    int loadCount() const { return m_loadCount; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void load();
    void display(const PrinterValues& values);
    void toggleConnection();
    void chooseType(const QString& type);
    void save();
    void cancel();
    void reset();
    void testPrint();
    void refreshStatus();
    void retranslate();
    QString footerOrDefault() const;

    PrinterSettings m_settings;
    StoreProfile& m_storeProfile;
    Router& m_router;
    ThemedLabel* m_warning;
    ThemedLabel* m_statusTitle;
    ThemedLabel* m_status;
    ThemedLabel* m_error;
    Button* m_connect;
    ThemedLabel* m_typeLabel;
    ChoiceButtons* m_type;
    ThemedLabel* m_device;
    Button* m_testPrint;
    MultiLineInput* m_footer;
    Button* m_save;
    Button* m_cancel;
    Button* m_reset;
    PrinterValues m_saved;
    QString m_typeValue = QStringLiteral("usb");
    bool m_connected = true;
    bool m_showsError = false;
    LatestRequest m_requests;
    int m_loadCount = 0;
};
