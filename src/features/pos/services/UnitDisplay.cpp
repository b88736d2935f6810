#include "features/pos/services/UnitDisplay.h"

#include "app/Translator.h"

#include <QStringList>

QString unitDisplayName(const QString& unit)
{
    struct Group
    {
        QStringList names;
        const char* key;
    };
    static const QList<Group> groups {
        { { QStringLiteral("piece"), QStringLiteral("pièce"), QStringLiteral("pcs"), QStringLiteral("قطعة"),
              QStringLiteral("حبة") },
            "message180" },
        { { QStringLiteral("kg"), QStringLiteral("كغ"), QStringLiteral("كيلوغرام") }, "weight.kg" },
        { { QStringLiteral("g"), QStringLiteral("غ"), QStringLiteral("غرام") }, "weight.g" },
        { { QStringLiteral("l"), QStringLiteral("litre"), QStringLiteral("liter"), QStringLiteral("لتر") },
            "weight.l" },
        { { QStringLiteral("ml"), QStringLiteral("مل"), QStringLiteral("مليلتر") }, "weight.ml" },
    };
    const QString normalized = unit.trimmed().toLower();
    for (const Group& group : groups) {
        if (group.names.contains(normalized))
            return t(QString::fromLatin1(group.key));
    }
    return unit;
}
