#include "features/settings/services/TaxEntry.h"

#include "settings/PreferencesValues.h"

#include <QJsonValue>

std::optional<double> parseTaxEntry(const QString& text)
{
    QString number = text.trimmed();
    if (number.isEmpty())
        return 0.0;
    const qsizetype comma = number.indexOf(u',');
    if (comma >= 0)
        number[comma] = u'.';
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // The same clamp as the stored preference, so what is saved reads back unchanged.
    return PreferencesValues::readTaxPercent(QJsonValue(value));
}
