#include "features/products/services/PricingRules.h"

#include "app/CodeError.h"
#include "app/Money.h"
#include "services/BoundaryLimits.h"
#include "services/TextBoundary.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr int kMaxOffers = 30;
constexpr int kMaxPackages = 10;
constexpr int kMaxQuantity = 100000;

[[noreturn]] void invalid(const QString& detail)
{
    throw CodeError(QStringLiteral("pricing.invalid"), detail);
}

// A finite number >= 0 with at most two decimals whose hundredfold is a safe integer.
double amountOf(const QJsonValue& value, const QString& what)
{
    if (!value.isDouble())
        invalid(what);
    const double amount = value.toDouble();
    if (!std::isfinite(amount) || amount < 0)
        invalid(what);
    const double hundredfold = amount * 100.0;
    const double nearest = std::round(hundredfold);
    if (std::fabs(hundredfold - nearest) > 1e-6 || nearest > kMaxSafeInteger)
        invalid(what);
    return amount;
}

int countOf(const QJsonValue& value, const QString& what)
{
    if (!value.isDouble())
        invalid(what);
    const double count = value.toDouble();
    if (!std::isfinite(count) || std::floor(count) != count || count < 1 || count > kMaxQuantity)
        invalid(what);
    return static_cast<int>(count);
}

QJsonObject objectOf(const QJsonValue& value, const QString& what)
{
    if (!value.isObject())
        invalid(what);
    return value.toObject();
}

// An optional list: absent or null reads as empty.
QJsonArray listOf(const QJsonObject& document, const QString& key)
{
    const QJsonValue value = document.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isArray())
        invalid(key);
    return value.toArray();
}

PricingDocument readDocument(const QJsonObject& document)
{
    PricingDocument rules;

    const QJsonValue enabled = document.value(QStringLiteral("enabled"));
    if (!enabled.isUndefined() && !enabled.isNull()) {
        if (!enabled.isBool())
            invalid(QStringLiteral("enabled"));
        rules.enabled = enabled.toBool();
    }

    const QJsonArray offers = listOf(document, QStringLiteral("offers"));
    if (offers.size() > kMaxOffers)
        invalid(QStringLiteral("offers: too many"));
    for (const QJsonValue& value : offers) {
        const QJsonObject offer = objectOf(value, QStringLiteral("offer"));
        rules.offers.append({ countOf(offer.value(QStringLiteral("quantity")), QStringLiteral("offer quantity")),
            amountOf(offer.value(QStringLiteral("price")), QStringLiteral("offer price")) });
    }

    const QJsonArray packages = listOf(document, QStringLiteral("packages"));
    if (packages.size() > kMaxPackages)
        invalid(QStringLiteral("packages: too many"));
    for (const QJsonValue& value : packages) {
        const QJsonObject package = objectOf(value, QStringLiteral("package"));
        const QJsonValue name = package.value(QStringLiteral("name"));
        if (!name.isString() || name.toString().trimmed().isEmpty()
            || !TextBoundary::holds(name.toString(), BoundaryLimits::maxNameLength))
            invalid(QStringLiteral("package name"));
        rules.packages.append(
            { name.toString(), countOf(package.value(QStringLiteral("factor")), QStringLiteral("package factor")),
                amountOf(package.value(QStringLiteral("price")), QStringLiteral("package price")) });
    }

    const QJsonValue customerPrices = document.value(QStringLiteral("customerPrices"));
    if (!customerPrices.isUndefined() && !customerPrices.isNull()) {
        const QJsonObject prices = objectOf(customerPrices, QStringLiteral("customerPrices"));
        for (auto it = prices.begin(); it != prices.end(); ++it) {
            if (!TextBoundary::holds(it.key(), BoundaryLimits::maxCodeLength))
                invalid(QStringLiteral("customer id"));
            rules.customerPrices.insert(it.key(), amountOf(it.value(), QStringLiteral("customer price")));
        }
    }

    const QJsonValue group = document.value(QStringLiteral("group"));
    if (!group.isUndefined() && !group.isNull()) {
        const QJsonObject entry = objectOf(group, QStringLiteral("group"));
        rules.group = PricingGroup { countOf(entry.value(QStringLiteral("quantity")), QStringLiteral("group quantity")),
            amountOf(entry.value(QStringLiteral("cost")), QStringLiteral("group cost")),
            amountOf(entry.value(QStringLiteral("price")), QStringLiteral("group price")) };
    }
    return rules;
}

struct MinorOffer
{
    int quantity;
    double minor; // whole hundredths
};

// best[k] = min(best[k - 1] + unit, best[k - q] + offer) for every offer with q <= k, for k up to
// `upTo`; `offers` sorted by quantity. The offer candidates do not depend on one another, so they
// are folded into four independent minima rather than one long chain: the minimum of a set does
// not depend on the order it is taken in, so the result is the recurrence's, bit for bit.
double cheapestFor(int upTo, double unitMinor, const std::vector<MinorOffer>& offers)
{
    std::vector<int> quantities;
    std::vector<double> prices;
    for (const MinorOffer& offer : offers) {
        quantities.push_back(offer.quantity);
        prices.push_back(offer.minor);
    }
    std::vector<double> best(static_cast<size_t>(upTo) + 1);
    double* const table = best.data();
    const size_t offerCount = quantities.size();
    constexpr double kNone = std::numeric_limits<double>::infinity();
    size_t active = 0;
    table[0] = 0;
    for (int k = 1; k <= upTo; ++k) {
        while (active < offerCount && quantities[active] <= k)
            ++active;
        double m0 = kNone;
        double m1 = kNone;
        double m2 = kNone;
        double m3 = kNone;
        size_t j = 0;
        for (; j + 4 <= active; j += 4) {
            m0 = std::min(m0, table[k - quantities[j]] + prices[j]);
            m1 = std::min(m1, table[k - quantities[j + 1]] + prices[j + 1]);
            m2 = std::min(m2, table[k - quantities[j + 2]] + prices[j + 2]);
            m3 = std::min(m3, table[k - quantities[j + 3]] + prices[j + 3]);
        }
        for (; j < active; ++j)
            m0 = std::min(m0, table[k - quantities[j]] + prices[j]);
        table[k] = std::min(table[k - 1] + unitMinor, std::min(std::min(m0, m1), std::min(m2, m3)));
    }
    return table[upTo];
}

// Whole hundredths small enough that every sum of the recurrence is exact: then any way of
// reaching the true minimum gives the recurrence's result exactly.
bool isExactInHundredths(double unitMinor, int whole)
{
    return unitMinor >= 0 && std::floor(unitMinor) == unitMinor && unitMinor * whole < kMaxSafeInteger;
}

// a / b < c / d for a, c below 2^53 and b, d in 1..100000, without overflow.
bool ratioBelow(qint64 a, qint64 b, qint64 c, qint64 d)
{
    if (a / b != c / d)
        return a / b < c / d;
    return (a % b) * d < (c % d) * b;
}

// The recurrence's result when every amount is a whole number of hundredths. An offer that costs
// at least its units bought singly never helps. With (q, p) the offer of the lowest price per unit
// and m the largest usable quantity, an optimal basket for k holds fewer than q items other than
// that offer (any q of them contain a group whose quantity is a multiple of q, which the offer
// covers for no more). So from k = (q - 1) * m + 1 on, best(k) = best(k - q) + p: the table stops there.
double cheapestExact(int whole, double unitMinor, std::vector<MinorOffer> offers)
{
    const auto unitsCostLess
        = [unitMinor](const MinorOffer& offer) { return offer.minor >= offer.quantity * unitMinor; };
    offers.erase(std::remove_if(offers.begin(), offers.end(), unitsCostLess), offers.end());
    if (offers.empty())
        return unitMinor * whole;

    MinorOffer bestRate = offers.front();
    int largest = 1;
    for (const MinorOffer& offer : offers) {
        largest = std::max(largest, offer.quantity);
        if (ratioBelow(static_cast<qint64>(offer.minor), offer.quantity, static_cast<qint64>(bestRate.minor),
                bestRate.quantity))
            bestRate = offer;
    }
    const qint64 periodic = static_cast<qint64>(bestRate.quantity - 1) * largest + 1;
    if (whole < periodic)
        return cheapestFor(whole, unitMinor, offers);

    const qint64 steps = (whole - periodic) / bestRate.quantity + 1;
    const int rest = static_cast<int>(whole - steps * bestRate.quantity);
    return cheapestFor(rest, unitMinor, offers) + static_cast<double>(steps) * bestRate.minor;
}

} // namespace

QJsonObject PricingDocument::toJson() const
{
    QJsonArray offerList;
    for (const PricingOffer& offer : offers)
        offerList.append(
            QJsonObject { { QStringLiteral("quantity"), offer.quantity }, { QStringLiteral("price"), offer.price } });
    QJsonArray packageList;
    for (const PricingPackage& package : packages)
        packageList.append(QJsonObject { { QStringLiteral("name"), package.name },
            { QStringLiteral("factor"), package.factor }, { QStringLiteral("price"), package.price } });
    QJsonObject prices;
    for (auto it = customerPrices.begin(); it != customerPrices.end(); ++it)
        prices.insert(it.key(), it.value());

    QJsonObject document { { QStringLiteral("enabled"), enabled }, { QStringLiteral("offers"), offerList },
        { QStringLiteral("packages"), packageList }, { QStringLiteral("customerPrices"), prices } };
    if (group)
        document.insert(QStringLiteral("group"),
            QJsonObject { { QStringLiteral("quantity"), group->quantity }, { QStringLiteral("cost"), group->cost },
                { QStringLiteral("price"), group->price } });
    return document;
}

QString PricingDocument::toText() const
{
    return QString::fromUtf8(QJsonDocument(toJson()).toJson(QJsonDocument::Compact));
}

PricingDocument readPricing(const QJsonValue& text)
{
    if (text.isUndefined() || text.isNull())
        return {};
    if (text.isObject())
        return readDocument(text.toObject());
    if (!text.isString())
        invalid(QStringLiteral("not a text"));
    const QString source = text.toString();
    if (source.trimmed().isEmpty())
        return {};

    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(source.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        invalid(QStringLiteral("not a JSON object"));
    return readDocument(document.object());
}

std::optional<PricingDocument> readPricingOrNone(const QJsonValue& text)
{
    if (text.isUndefined() || text.isNull() || (text.isString() && text.toString().trimmed().isEmpty()))
        return std::nullopt;
    try {
        return readPricing(text);
    } catch (const CodeError&) {
        return std::nullopt;
    }
}

double lowestQuantityPrice(double unitPrice, double quantity, const QList<PricingOffer>& offers)
{
    if (!std::isfinite(quantity) || quantity < 0 || quantity > kMaxQuantity)
        invalid(QStringLiteral("quantity"));
    if (!std::isfinite(unitPrice))
        invalid(QStringLiteral("unit price"));

    const int whole = static_cast<int>(std::floor(quantity));
    const double fraction = quantity - whole;
    const double unitMinor = 100.0 * unitPrice;

    // Offers that do not fit in the whole units never apply; of offers with the same quantity only
    // the cheapest can win.
    std::vector<MinorOffer> usable;
    for (const PricingOffer& offer : offers) {
        if (offer.quantity < 1 || !std::isfinite(offer.price) || offer.price < 0)
            invalid(QStringLiteral("offer"));
        if (offer.quantity <= whole)
            usable.push_back({ offer.quantity, jsRound(offer.price * 100.0) });
    }
    std::sort(usable.begin(), usable.end(), [](const MinorOffer& a, const MinorOffer& b) {
        return a.quantity != b.quantity ? a.quantity < b.quantity : a.minor < b.minor;
    });
    usable.erase(std::unique(usable.begin(), usable.end(),
                     [](const MinorOffer& a, const MinorOffer& b) { return a.quantity == b.quantity; }),
        usable.end());

    const double cheapest = isExactInHundredths(unitMinor, whole) ? cheapestExact(whole, unitMinor, std::move(usable))
                                                                  : cheapestFor(whole, unitMinor, usable);
    return jsRound(cheapest + fraction * unitMinor) / 100.0;
}
