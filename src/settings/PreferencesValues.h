#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// The settings that shape the whole application, as read by the forgiving reader: a missing
// or malformed field takes its default.
struct PreferencesValues
{
    QString language = QStringLiteral("ar"); // "ar" or "fr"
    QString themeMode = QStringLiteral("system"); // "light", "dark", "system"
    bool notificationsEnabled = true;
    bool lowStockAlerts = true;
    bool posSounds = true;
    QString currency = QStringLiteral("DZD"); // a supported currency code
    QString currencySymbolType = QStringLiteral("short"); // "short" or "iso"
    QString currencySymbolLang = QStringLiteral("latin"); // "latin" or "arabic"
    bool privacyHidden = false;
    std::optional<QString> privacyPinHash; // 64 lower-case hex digits
    double taxPercent = 0; // 0..100, two decimals

    static PreferencesValues fromJson(const QJsonObject& stored);
    QJsonObject toJson() const;
    // The given fields laid over these values as they are, unchecked (the setters' merge).
    PreferencesValues mergedAsIs(const QJsonObject& fields) const;

    // Field readers shared by the reader and the setters.
    static double readTaxPercent(const QJsonValue& value);
    static std::optional<QString> readPinHash(const QJsonValue& value);
    static QString readCurrency(const QJsonValue& value);
};
