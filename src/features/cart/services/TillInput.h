#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A number typed by the cashier, read like JavaScript's Number(): trimmed, every comma taken as
// a decimal point; an empty text is 0; anything unreadable is NaN.
double numberFromInput(const QString& text);

// The text of an amount field after a keystroke: commas and the Arabic decimal separator become
// a point; only digits with at most two decimals pass. nullopt refuses the keystroke.
std::optional<QString> decimalDraft(const QString& text);

// The amount of an accepted draft, read digit by digit so that "0.1" is exactly 0.1. NaN when
// the draft is refused, has no digit, or does not fit in safe integer hundredths.
double decimalAmount(const QString& text);

// One-unit quantity steps of the till's line buttons.
double decreaseQuantity(double quantity);
double increaseQuantity(double quantity, std::optional<double> maximum = std::nullopt);

struct QuantityStep
{
    QString result; // "changed", "ignored" or "blocked-stock"
    double quantity = 0; // the new quantity, or the old one when nothing changed
};

QuantityStep applyQuantityDelta(double quantity, double delta, std::optional<double> available = std::nullopt);

struct CashPreset
{
    double amount = 0;
    QString label;
};

// The exact total first, then up to three round banknote amounts above it, each labelled as
// every amount is written (formatCurrency): "2,500" would read as two and a half in French.
QList<CashPreset> cashPresetsForTotal(double total, const QString& exactLabel);

// The product input for a quick product typed at the till, or nullopt when the price or cost
// is not acceptable.
std::optional<QJsonObject> manualProductInput(const QString& name, const QString& priceText, const QString& costText);
