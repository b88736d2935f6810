/*
 * Reads and checks what the cashier types at the till, and derives the till's quick choices:
 * quantity steps, cash presets for a total, and the product input for a quick product. Each
 * function stands alone and keeps no state.
 */
#include "features/cart/services/TillInput.h"

#include "app/CurrencyFormat.h"
#include "app/Money.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();
// Upper limit for both the price and the cost of a manual product.
constexpr double kMaxManualAmount = 1e9;
constexpr QChar kArabicDecimalSeparator(0x066B);

} // namespace

double numberFromInput(const QString& text)
{
    QString normalised = text.trimmed();
    // Every comma becomes a point, so "1,5" reads as 1.5 and "1,000" reads as 1.
    normalised.replace(QLatin1Char(','), QLatin1Char('.'));
    if (normalised.isEmpty())
        return 0;
    bool ok = false;
    // The C locale parses with a point as the decimal separator whatever the system locale is. A
    // failed parse gives NaN, not 0.
    const double value = QLocale::c().toDouble(normalised, &ok);
    return ok ? value : kNotANumber;
}

std::optional<QString> decimalDraft(const QString& text)
{
    // Digits, then optionally a point followed by up to two digits. "12.", ".5", "." and "" pass;
    // "1.234" and "1.2.3" do not.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]*(\\.[0-9]{0,2})?$"));
    QString draft = text.trimmed();
    draft.replace(QLatin1Char(','), QLatin1Char('.'));
    draft.replace(kArabicDecimalSeparator, QLatin1Char('.'));
    if (!pattern.match(draft).hasMatch())
        return std::nullopt;
    return draft;
}

double decimalAmount(const QString& text)
{
    const std::optional<QString> draft = decimalDraft(text);
    if (!draft)
        return kNotANumber;
    const qsizetype point = draft->indexOf(QLatin1Char('.'));
    const QString integerPart = point < 0 ? *draft : draft->left(point);
    const QString fractionPart = point < 0 ? QString() : draft->mid(point + 1);
    // "" and "." pass decimalDraft but hold no digit.
    if (integerPart.isEmpty() && fractionPart.isEmpty())
        return kNotANumber;

    // More than 16 integer digits can never fit; below that qint64 holds the sum exactly.
    const QString digits = integerPart.isEmpty() ? QStringLiteral("0") : integerPart;
    if (digits.size() > 16)
        return kNotANumber;
    const qint64 whole = digits.toLongLong();
    // The fraction is padded to two digits. For example, "12.5" gives 12 and 50, so 1250
    // hundredths, which is 12.5.
    const qint64 fraction = fractionPart.leftJustified(2, QLatin1Char('0')).toLongLong();
    const qint64 minor = whole * 100 + fraction;
    // Beyond kMaxSafeInteger hundredths the draft is refused as NaN.
    if (static_cast<double>(minor) > kMaxSafeInteger)
        return kNotANumber;
    return static_cast<double>(minor) / 100.0;
}

double decreaseQuantity(double quantity)
{
    // The result is never below 1: 1 stays 1 and 1.5 becomes 1.
    return std::max(1.0, quantity - 1);
}

double increaseQuantity(double quantity, std::optional<double> maximum)
{
    // At or above the maximum, the quantity is returned unchanged.
    if (maximum && quantity >= *maximum)
        return quantity;
    return quantity + 1;
}

QuantityStep applyQuantityDelta(double quantity, double delta, std::optional<double> available)
{
    // Only the sign of delta counts, and each step is one unit; a delta of 0 takes the decrease
    // path. For example, quantity 3 with 3 available and delta +1 gives blocked-stock, and the
    // quantity stays 3.
    if (delta > 0) {
        if (available && quantity + 1 > *available)
            return { QStringLiteral("blocked-stock"), quantity };
        return { QStringLiteral("changed"), quantity + 1 };
    }
    if (quantity <= 1)
        return { QStringLiteral("ignored"), quantity };
    return { QStringLiteral("changed"), quantity - 1 };
}

QList<CashPreset> cashPresetsForTotal(double total, const QString& exactLabel)
{
    // A non-finite or non-positive total offers 0 as the exact amount.
    const double exact = std::isfinite(total) && total > 0 ? total : 0;
    QList<CashPreset> presets { { exact, exactLabel } };

    static const QList<double> large { 2500, 3000, 4000 };
    static const QList<double> small { 100, 200, 500, 1000, 2000 };
    // Three amounts not below the total are picked first; one equal to it is then left out,
    // since the exact preset already offers it.
    int picked = 0;
    // Totals above 2000 use the large notes. For example, 350 offers 350, 500, 1000 and 2000. A
    // total of 500 offers 500, 1000 and 2000, because the 500 note counts as picked but is not
    // repeated. A total of 2500 offers 2500, 3000 and 4000.
    for (double amount : exact > 2000 ? large : small) {
        if (picked == 3)
            break;
        if (amount < exact)
            continue;
        ++picked;
        if (amount != exact)
            presets.append({ amount, formatCurrency(amount) });
    }
    return presets;
}

std::optional<QJsonObject> manualProductInput(const QString& name, const QString& priceText, const QString& costText)
{
    // An empty price reads as 0 and unreadable text as NaN; both fail the range check, since NaN
    // fails every comparison.
    const double price = numberFromInput(priceText);
    if (!(price > 0 && price <= kMaxManualAmount))
        return std::nullopt;
    // An empty cost means 0. A cost of 0 is accepted; a negative or unreadable one is not.
    const double cost = costText.trimmed().isEmpty() ? 0 : numberFromInput(costText);
    if (!(cost >= 0 && cost <= kMaxManualAmount))
        return std::nullopt;

    // The quick product is untracked, holds no stock, and may lack a cost.
    return QJsonObject { { QStringLiteral("name"), name }, { QStringLiteral("selling_price"), price },
        { QStringLiteral("cost_price"), cost }, { QStringLiteral("allow_missing_cost"), true },
        { QStringLiteral("stock_quantity"), 0 }, { QStringLiteral("stock_tracked"), false },
        { QStringLiteral("min_stock_alert"), 0 }, { QStringLiteral("unit"), QStringLiteral("piece") } };
}
