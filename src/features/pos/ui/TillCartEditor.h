#pragma once

#include "features/pos/services/TillProductAdder.h"

#include <QJsonObject>
#include <QObject>

class QuantityDialog;
class QuickProductCleanup;
class TillCatalogue;
class QWidget;

// What the till does to the cart's lines: adds a product with its quantity and stock checks
// (asking before selling beyond the stock), steps, sets and removes lines and empties the cart.
// A product made at the counter goes away again with its line.
class TillCartEditor : public QObject
{
    Q_OBJECT
public:
    TillCartEditor(const TillCatalogue& catalogue, QuickProductCleanup& quickProducts, QuantityDialog* quantityDialog,
        QWidget* scanPanel, QObject* parent = nullptr);

    // Answers whether the product went into the cart now; `silent`: the caller makes its own sound.
    bool add(const QJsonObject& product, const TillAddOptions& options = {}, bool silent = false);
    void step(const QString& productId, double delta);
    void openQuantityFor(const QString& productId);
    void remove(const QString& productId);
    void removeLast();
    // Asks first; the cart is emptied only on a yes.
    void clear();

signals:
    void cleared();

private:
    void askOversell(const QJsonObject& product, double quantity, bool replace, bool silent);
    static double quantityInCart(const QString& productId);

    const TillCatalogue& m_catalogue;
    QuickProductCleanup& m_quickProducts;
    QuantityDialog* m_quantityDialog;
    QWidget* m_scanPanel;
};
