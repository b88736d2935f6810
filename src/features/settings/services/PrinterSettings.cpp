/*
 * Maps the printer screen's values to and from three plain-text entries in the key-value settings.
 * load queues three reads and builds the values from them once the last is in, letting interpret
 * fill in defaults. save and reset queue three writes and join them with allOf, so the returned
 * future ends after the last write and carries any failure. saveStatus writes only the status
 * entry.
 */
#include "features/settings/services/PrinterSettings.h"

#include "settings/KeyValueSettings.h"

namespace {

const QString usbType = QStringLiteral("usb");
const QString noneType = QStringLiteral("none");
const QString connectedStatus = QStringLiteral("connected");
const QString disconnectedStatus = QStringLiteral("disconnected");

bool isKnownType(const QString& type)
{
    return type == usbType || type == QLatin1String("bluetooth") || type == noneType;
}

QString statusText(bool connected)
{
    return connected ? connectedStatus : disconnectedStatus;
}

// The queue runs the writes in order, so when the last is done the others are too; a failure
// of any of them reaches the caller.
QFuture<void> allOf(const QList<QFuture<void>>& writes)
{
    return QFuture<void>(writes.constLast()).then([writes] {
        for (const QFuture<void>& write : writes)
            QFuture<void>(write).waitForFinished(); // finished already: only rethrows a failure
    });
}

} // namespace

PrinterSettings::PrinterSettings(KeyValueSettings& keyValues)
    : m_keyValues(keyValues)
{
}

QString PrinterSettings::defaultFooter(const QString& language)
{
    return language == QLatin1String("fr") ? defaultFooterFrench : defaultFooterArabic;
}

PrinterValues PrinterSettings::interpret(const std::optional<QString>& footer, const std::optional<QString>& type,
    const std::optional<QString>& status, const QString& language)
{
    PrinterValues values;
    values.footer = footer ? *footer : defaultFooter(language);
    // A missing type or an unrecognised one, such as "serial", becomes "usb".
    values.type = type && isKnownType(*type) ? *type : usbType;
    // Only type "none" lets the stored status decide: type "bluetooth" with status "disconnected"
    // still gives connected true.
    values.connected = (status && *status == connectedStatus) || values.type != noneType;
    return values;
}

QFuture<PrinterValues> PrinterSettings::load(const QString& language)
{
    // The three reads queue one behind the other; the answer comes when the last is in.
    QFuture<std::optional<QString>> footer = m_keyValues.read(footerKey);
    QFuture<std::optional<QString>> type = m_keyValues.read(typeKey);
    QFuture<std::optional<QString>> status = m_keyValues.read(statusKey);
    return status.then([footer, type, language](const std::optional<QString>& storedStatus) {
        // footer and type are read here without waiting, which relies on the queue having finished
        // them before status.
        return interpret(footer.result(), type.result(), storedStatus, language);
    });
}

QFuture<void> PrinterSettings::save(const PrinterValues& values)
{
    // The footer is trimmed before writing, so "  Merci " is stored as "Merci" and reads back that
    // way.
    return allOf({ m_keyValues.write(footerKey, values.footer.trimmed()), m_keyValues.write(typeKey, values.type),
        m_keyValues.write(statusKey, statusText(values.connected)) });
}

QFuture<void> PrinterSettings::saveStatus(bool connected)
{
    return m_keyValues.write(statusKey, statusText(connected));
}

QFuture<void> PrinterSettings::reset()
{
    // The footer entry is removed rather than written, so the next load falls back to the footer
    // for the language passed to it.
    return allOf({ m_keyValues.remove(footerKey), m_keyValues.write(typeKey, usbType),
        m_keyValues.write(statusKey, connectedStatus) });
}
