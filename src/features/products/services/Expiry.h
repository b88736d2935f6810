#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

inline constexpr int DEFAULT_REMINDER_DAYS = 7;

struct SoonEntry
{
    QJsonObject product;
    int daysLeft = 0;
};

struct ExpiryLists
{
    QList<QJsonObject> expired; // input order
    QList<SoonEntry> soon; // earliest expiry first
};

// Days left = ceil((expiry_date - now) / one day). "none" without a positive `expiry_date`;
// "expired" below 0 days; "soon" within max(0, reminder_days or 7) days; else "ok".
QString expiryStateOf(const QJsonObject& product, qint64 nowMs);
// Non-object elements are skipped.
ExpiryLists expiryLists(const QJsonArray& products, qint64 nowMs);

// "DD/MM/YYYY" or "YYYY-MM-DD" (two-digit day and month, four-digit year 1900..9999), a real
// calendar day, as epoch ms of its local midnight.
std::optional<qint64> parseExpiryInput(const QString& text);
// "DD/MM/YYYY" of the local day holding `ms`.
QString formatExpiryDate(qint64 ms);
// Typing aid: Arabic-Indic digits become ASCII, other non-digits are dropped, at most 8 digits,
// shown as day/month/year groups of 2, 2 and 4 as far as typed ("1503" -> "15/03").
QString expiryDraft(const QString& text);
// The parsed date plus 1..1200 months, the day clamped to the target month's last day; local
// midnight. Nothing for an invalid date, a count out of range, or a year beyond 9999.
std::optional<qint64> expiryAfterMonths(const QString& text, int months);
