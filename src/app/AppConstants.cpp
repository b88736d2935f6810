/*
 * Implements the AppConfig texts and the list of reporting ranges. Each range pairs a fixed key
 * with a translation key that label() passes to t() on every read, so labels follow the active
 * language.
 */
#include "app/AppConstants.h"

#include "app/Translator.h"

QString AppConfig::tagline()
{
    return t(QStringLiteral("message005"));
}

QString AppConfig::version()
{
    return QStringLiteral(TILLVANE_VERSION);
}

QString DateRangeOption::label() const
{
    return t(labelKey);
}

const std::vector<DateRangeOption>& dateRanges()
{
    // Built once on the first call and returned by reference to the same vector afterwards.
    static const std::vector<DateRangeOption> ranges = {
        { QStringLiteral("today"), QStringLiteral("message006") },
        { QStringLiteral("yesterday"), QStringLiteral("message007") },
        { QStringLiteral("7days"), QStringLiteral("message008") },
        { QStringLiteral("30days"), QStringLiteral("message009") },
        { QStringLiteral("thisMonth"), QStringLiteral("message010") },
        { QStringLiteral("lastMonth"), QStringLiteral("message011") },
        { QStringLiteral("all"), QStringLiteral("period.all") },
        { QStringLiteral("custom"), QStringLiteral("message012") },
    };
    return ranges;
}
