/*
 * Builds the quantity dialog's unit choices for one product JSON and turns a quantity typed in a
 * chosen unit into base units and a price. The constructor reads the product's unit and pricing
 * rules once. choices lists the metric pair or the unit itself, then the sale unit, then one key
 * per packaging by its index. baseQuantity, offers, price and productFor each parse the key again
 * through packageIndex, so a packaging key refers to a position in the rules this object holds.
 */
#include "features/pos/services/QuantityUnits.h"

#include "features/pos/services/UnitDisplay.h"
#include "features/products/services/PromotionalPrice.h"
#include "features/products/services/Units.h"

namespace {

// Prefixes of the secondary-unit and packaging keys; a packaging key ends in the package's index
// in the rules' list.
const QString salePrefix = QStringLiteral("sale:");
const QString packPrefix = QStringLiteral("pack:");

} // namespace

QuantityUnits::QuantityUnits(const QJsonObject& product)
    : m_product(product)
    , m_unit(product.value(QStringLiteral("unit")).toString())
    , m_rules(readPricingOrNone(product.value(QStringLiteral("pricing_rules"))))
{
    // A unit of only blanks counts as none, so every product offers at least one choice.
    if (m_unit.trimmed().isEmpty())
        m_unit = QStringLiteral("piece");
}

QList<QuantityUnitChoice> QuantityUnits::choices() const
{
    QList<QuantityUnitChoice> list;
    if (isWeightUnit(m_unit)) {
        list.append({ QStringLiteral("kg"), unitDisplayName(QStringLiteral("kg")) });
        list.append({ QStringLiteral("g"), unitDisplayName(QStringLiteral("g")) });
    } else if (isVolumeUnit(m_unit)) {
        list.append({ QStringLiteral("l"), unitDisplayName(QStringLiteral("l")) });
        list.append({ QStringLiteral("ml"), unitDisplayName(QStringLiteral("ml")) });
    } else {
        list.append({ m_unit, unitDisplayName(m_unit) });
    }
    if (hasSaleUnit(m_product)) {
        const QString name = m_product.value(QStringLiteral("sale_unit")).toString().trimmed();
        list.append({ salePrefix + name, name });
    }
    if (m_rules) {
        for (int i = 0; i < m_rules->packages.size(); ++i)
            list.append({ packPrefix + QString::number(i), m_rules->packages.at(i).name });
    }
    return list;
}

QString QuantityUnits::defaultKey() const
{
    if (isWeightUnit(m_unit))
        return QStringLiteral("kg");
    if (isVolumeUnit(m_unit))
        return QStringLiteral("l");
    return m_unit;
}

QString QuantityUnits::labelFor(const QString& key) const
{
    // Looks the key up among the current choices. A key not offered, such as "g" for a piece
    // product, falls back to the unit's display name.
    for (const QuantityUnitChoice& choice : choices()) {
        if (choice.key == key)
            return choice.label;
    }
    return unitDisplayName(key);
}

std::optional<int> QuantityUnits::packageIndex(const QString& key) const
{
    if (!key.startsWith(packPrefix) || !m_rules)
        return std::nullopt;
    bool ok = false;
    // Example with three packages: "pack:2" gives 2, while "pack:3", "pack:x" and "pack:-1" give
    // nothing.
    const int index = key.mid(packPrefix.size()).toInt(&ok);
    if (!ok || index < 0 || index >= m_rules->packages.size())
        return std::nullopt;
    return index;
}

std::optional<double> QuantityUnits::baseQuantity(const QString& key, double quantity) const
{
    // Packaging is checked first: 3 packs of factor 12 are 36 base units.
    if (const std::optional<int> index = packageIndex(key))
        return quantity * m_rules->packages.at(*index).factor;
    if (key.startsWith(salePrefix))
        return saleToBase(quantity, m_product);
    // Weighed and volume goods count in kg and l, whichever unit of the pair was picked.
    if (isWeightUnit(m_unit))
        return convertUnit(quantity, key, QStringLiteral("kg"));
    if (isVolumeUnit(m_unit))
        return convertUnit(quantity, key, QStringLiteral("l"));
    return quantity;
}

QList<PricingOffer> QuantityUnits::offers(const QString& key) const
{
    QList<PricingOffer> list;
    if (m_rules && m_rules->enabled)
        list = m_rules->offers;
    if (const std::optional<int> index = packageIndex(key)) {
        const PricingPackage& package = m_rules->packages.at(*index);
        // The packaging becomes one more offer, its factor of base units for its own price,
        // appended after the enabled offers. It is added even when the stored rules are disabled.
        list.append({ package.factor, package.price });
    }
    return list;
}

std::optional<double> QuantityUnits::price(const QString& key, double quantity) const
{
    const std::optional<double> base = baseQuantity(key, quantity);
    // A failed conversion, a base above maxQuantity and any exception from the pricing all give no
    // price, so the caller cannot tell them apart.
    if (!base || *base > maxQuantity)
        return std::nullopt;
    try {
        return lowestQuantityPrice(getEffectiveProductPrice(m_product), *base, offers(key));
    } catch (...) {
        return std::nullopt;
    }
}

QJsonObject QuantityUnits::productFor(const QString& key) const
{
    // Keys that are not packaging keys leave the product as stored.
    if (!packageIndex(key))
        return m_product;
    PricingDocument rules = *m_rules;
    // The rules are forced on so the cart applies the packaging offer. offers brings the stored
    // offers only when the stored rules were enabled, so disabled rules keep just the packaging's
    // own offer.
    rules.enabled = true;
    rules.offers = offers(key);
    QJsonObject product = m_product;
    product.insert(QStringLiteral("pricing_rules"), rules.toText());
    return product;
}
