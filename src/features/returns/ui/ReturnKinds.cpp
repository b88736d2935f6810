/*
 * Maps each return kind to its translation key and badge variant; all() gives the fixed order in
 * which the dialog offers the kinds.
 */
#include "features/returns/ui/ReturnKinds.h"

#include "features/returns/services/ReturnTypes.h"

namespace ReturnKinds {

const QStringList& all()
{
    static const QStringList kinds { ReturnTypes::Refunded, ReturnTypes::Stock, ReturnTypes::Damaged };
    return kinds;
}

QString labelKey(const QString& kind)
{
    if (kind == ReturnTypes::Refunded)
        return QStringLiteral("message420");
    if (kind == ReturnTypes::Damaged)
        return QStringLiteral("message138");
    // Anything else is stored back into stock.
    return QStringLiteral("message419");
}

// The fallback matches labelKey: any kind that is neither refunded nor damaged, including an empty
// one, takes the stock badge.
Badge::Variant variant(const QString& kind)
{
    if (kind == ReturnTypes::Refunded)
        return Badge::Variant::Warning;
    if (kind == ReturnTypes::Damaged)
        return Badge::Variant::Danger;
    return Badge::Variant::Success;
}

} // namespace ReturnKinds
