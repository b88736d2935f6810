/*
 * Classifies products by expiry and handles the dates typed for them. Products carry expiry_date
 * as epoch milliseconds and an optional reminder_days. expiryStateOf and expiryLists both go
 * through expiryOf, daysLeft and stateFor, so they always agree on a product's state. Typed dates
 * pass through parseDate and then localMidnight, so a parsed date and one shifted by months both
 * land on the start of a local day. formatExpiryDate writes such a value back as DD/MM/YYYY.
 */
#include "features/products/services/Expiry.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDayMs = 86400000.0;

std::optional<qint64> expiryOf(const QJsonObject& product)
{
    const QJsonValue value = product.value(QStringLiteral("expiry_date"));
    // The negated comparison also refuses NaN, and zero or a negative value counts as no date.
    if (!value.isDouble() || !(value.toDouble() > 0))
        return std::nullopt;
    return static_cast<qint64>(value.toDouble());
}

int daysLeft(qint64 expiry, qint64 nowMs)
{
    // Rounds up, so any part of a day counts: 1.5 days ahead gives 2, and 0.9 days past gives 0,
    // which is not yet expired; 1.2 days past gives -1.
    return static_cast<int>(std::ceil(static_cast<double>(expiry - nowMs) / kDayMs));
}

int reminderDaysOf(const QJsonObject& product)
{
    const QJsonValue value = product.value(QStringLiteral("reminder_days"));
    // A missing or non-number value falls back to the default, and a fractional count is floored,
    // so 2.9 becomes 2.
    return value.isDouble() ? static_cast<int>(std::floor(value.toDouble())) : DEFAULT_REMINDER_DAYS;
}

QString stateFor(int left, const QJsonObject& product)
{
    if (left < 0)
        return QStringLiteral("expired");
    // A negative reminder count is clamped to 0, so "soon" then covers only a left of 0.
    if (left <= std::max(0, reminderDaysOf(product)))
        return QStringLiteral("soon");
    return QStringLiteral("ok");
}

qint64 localMidnight(const QDate& date)
{
    return QDateTime(date, QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch();
}

std::optional<QDate> parseDate(const QString& text)
{
    static const QRegularExpression dayFirst(QStringLiteral("^([0-9]{2})/([0-9]{2})/([0-9]{4})$"));
    static const QRegularExpression yearFirst(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})$"));
    const QString trimmed = text.trimmed();
    int year = 0;
    int month = 0;
    int day = 0;
    if (const QRegularExpressionMatch match = dayFirst.match(trimmed); match.hasMatch()) {
        day = match.captured(1).toInt();
        month = match.captured(2).toInt();
        year = match.captured(3).toInt();
    } else if (const QRegularExpressionMatch match = yearFirst.match(trimmed); match.hasMatch()) {
        year = match.captured(1).toInt();
        month = match.captured(2).toInt();
        day = match.captured(3).toInt();
    } else {
        return std::nullopt;
    }
    // This also refuses impossible days that the pattern lets through, such as 31/02/2024.
    if (year < 1900 || year > 9999 || !QDate::isValid(year, month, day))
        return std::nullopt;
    return QDate(year, month, day);
}

} // namespace

QString expiryStateOf(const QJsonObject& product, qint64 nowMs)
{
    const std::optional<qint64> expiry = expiryOf(product);
    if (!expiry)
        return QStringLiteral("none");
    return stateFor(daysLeft(*expiry, nowMs), product);
}

ExpiryLists expiryLists(const QJsonArray& products, qint64 nowMs)
{
    ExpiryLists lists;
    for (const QJsonValue& value : products) {
        if (!value.isObject())
            continue;
        const QJsonObject product = value.toObject();
        const std::optional<qint64> expiry = expiryOf(product);
        if (!expiry)
            continue;
        const int left = daysLeft(*expiry, nowMs);
        const QString state = stateFor(left, product);
        if (state == QStringLiteral("expired"))
            lists.expired.append(product);
        else if (state == QStringLiteral("soon"))
            lists.soon.append({ product, left });
    }
    // stable_sort keeps input order among equal expiries. Only products whose expiryOf returned a
    // value reach this list, so the dereferences always have a value.
    std::stable_sort(lists.soon.begin(), lists.soon.end(),
        [](const SoonEntry& a, const SoonEntry& b) { return *expiryOf(a.product) < *expiryOf(b.product); });
    return lists;
}

std::optional<qint64> parseExpiryInput(const QString& text)
{
    const std::optional<QDate> date = parseDate(text);
    if (!date)
        return std::nullopt;
    return localMidnight(*date);
}

QString formatExpiryDate(qint64 ms)
{
    const QDate date = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime).date();
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

QString expiryDraft(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        // Digits after the eighth are dropped.
        if (digits.size() == 8)
            break;
        if (c >= u'0' && c <= u'9')
            digits.append(c);
        else if (c.unicode() >= 0x0660 && c.unicode() <= 0x0669)
            digits.append(QChar(u'0' + (c.unicode() - 0x0660)));
    }
    QStringList groups;
    groups.append(digits.left(2));
    if (digits.size() > 2)
        groups.append(digits.mid(2, 2));
    if (digits.size() > 4)
        groups.append(digits.mid(4));
    return groups.join(u'/');
}

std::optional<qint64> expiryAfterMonths(const QString& text, int months)
{
    const std::optional<QDate> start = parseDate(text);
    if (!start || months < 1 || months > 1200)
        return std::nullopt;
    // Example: 31/01/2024 plus 1 month gives monthIndex 1, year 2024 and month 2, and the day is
    // clamped to 29. For November 2024 plus 3 months, monthIndex is 13, which gives year 2025 and
    // month 2.
    const int monthIndex = start->month() - 1 + months;
    const int year = start->year() + monthIndex / 12;
    const int month = monthIndex % 12 + 1;
    if (year > 9999)
        return std::nullopt;
    const int day = std::min(start->day(), QDate(year, month, 1).daysInMonth());
    return localMidnight(QDate(year, month, day));
}
