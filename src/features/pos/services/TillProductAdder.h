#pragma once

#include <QJsonObject>

#include <optional>

class Cart;

struct TillAddOptions
{
    std::optional<double> quantity; // none: the product's group quantity, else 1
    bool replace = false; // set the line's quantity instead of adding to it
};

struct TillAddResult
{
    enum class Outcome
    {
        Added,
        NeedsQuantity, // weighed, volume, secondary-unit or packaged goods ask how much first
        OutOfStock,
        Oversell // would go beyond the stock: the cashier decides
    };
    Outcome outcome = Outcome::Added;
    double quantity = 0; // what was asked for (added, or pending for the oversell question)
};

// Whether the till asks for a quantity before adding this product.
bool needsQuantityDialog(const QJsonObject& product);

// The till's add rules: quantity dialog, out-of-stock refusal and oversell check, then the line.
TillAddResult addProductToCart(Cart& cart, const QJsonObject& product, const TillAddOptions& options = {});

// Makes or updates the line without any stock check (after the cashier accepted an oversell).
// `oversellAllowed`: the cashier accepted selling beyond the stock, which the sale then honours.
void putProductInCart(
    Cart& cart, const QJsonObject& product, double quantity, bool replace, bool oversellAllowed = false);
