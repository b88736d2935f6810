#pragma once

#include <QFuture>
#include <QString>

#include <optional>

class KeyValueSettings;

// The receipt footer and printer choice as the printer screen edits them.
struct PrinterValues
{
    QString footer;
    QString type = QStringLiteral("usb"); // "usb", "bluetooth" or "none"
    bool connected = true;

    bool operator==(const PrinterValues&) const = default;
};

// Reads and writes the three printer entries of the key-value settings (plain texts).
class PrinterSettings
{
public:
    static inline const QString footerKey = QStringLiteral("tillvane_receipt_footer");
    static inline const QString typeKey = QStringLiteral("tillvane_printer_type");
    static inline const QString statusKey = QStringLiteral("tillvane_printer_status");

    static inline const QString defaultFooterArabic = QStringLiteral("شكراً لزيارتكم!");
    static inline const QString defaultFooterFrench = QStringLiteral("Merci de votre visite!");

    explicit PrinterSettings(KeyValueSettings& keyValues);

    // "fr" gives the French footer, anything else the Arabic one.
    static QString defaultFooter(const QString& language);

    // A stored footer wins even when empty; type defaults to USB; connected when the stored
    // status says so or the type is anything but "none".
    static PrinterValues interpret(const std::optional<QString>& footer, const std::optional<QString>& type,
        const std::optional<QString>& status, const QString& language);

    QFuture<PrinterValues> load(const QString& language);
    // The footer trimmed, the type and the status.
    QFuture<void> save(const PrinterValues& values);
    QFuture<void> saveStatus(bool connected);
    // Back to the language's default footer (the entry goes), USB, connected.
    QFuture<void> reset();

private:
    KeyValueSettings& m_keyValues;
};
