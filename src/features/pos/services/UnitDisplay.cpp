/*
 * Recognises piece, weight and volume unit names in several spellings and maps each group to a
 * message key. unitDisplayName shows that message for a known unit and the text as written
 * otherwise. quantityWithUnit puts the figure before it, using a count-aware message for pieces.
 */
#include "features/pos/services/UnitDisplay.h"

#include "app/Translator.h"
#include "features/pos/services/QuantityText.h"

#include <QStringList>

namespace {

// Compared by address in quantityWithUnit, so the piece group must return this very pointer.
const char* const pieceUnitKey = "message180";

// The message key of a known unit's name, or nothing for a unit of the shop's own.
const char* displayUnitKey(const QString& unit)
{
    struct Group
    {
        QStringList names;
        const char* key;
    };
    static const QList<Group> groups {
        { { QStringLiteral("piece"), QStringLiteral("pièce"), QStringLiteral("pcs"), QStringLiteral("قطعة"),
              QStringLiteral("حبة") },
            pieceUnitKey },
        { { QStringLiteral("kg"), QStringLiteral("كغ"), QStringLiteral("كيلوغرام") }, "weight.kg" },
        { { QStringLiteral("g"), QStringLiteral("غ"), QStringLiteral("غرام") }, "weight.g" },
        { { QStringLiteral("l"), QStringLiteral("litre"), QStringLiteral("liter"), QStringLiteral("لتر") },
            "weight.l" },
        { { QStringLiteral("ml"), QStringLiteral("مل"), QStringLiteral("مليلتر") }, "weight.ml" },
    };
    // Case and surrounding spaces are ignored: " KG " matches "kg".
    const QString normalized = unit.trimmed().toLower();
    for (const Group& group : groups) {
        if (group.names.contains(normalized))
            return group.key;
    }
    return nullptr;
}

} // namespace

QString unitDisplayName(const QString& unit)
{
    const char* key = displayUnitKey(unit);
    return key ? t(QString::fromLatin1(key)) : unit;
}

QString quantityWithUnit(double quantity, const QString& unit)
{
    const QString figure = formatQuantity(quantity);
    // A blank or all-space unit gives the bare figure.
    if (unit.trimmed().isEmpty())
        return figure;
    if (displayUnitKey(unit) == pieceUnitKey)
        return t(
            QStringLiteral("units.pieces"), { { QStringLiteral("count"), figure }, { QStringLiteral("n"), quantity } });
    return figure + u' ' + unitDisplayName(unit);
}
