/*
 * Carries out the till's edits on the cart singleton. `add` passes the product to
 * `addProductToCart` and acts on the outcome: a sound, the quantity dialog (with the scan panel
 * hidden), an out-of-stock notice, or a confirmation before overselling. On yes, that confirmation
 * puts the product in with the same quantity and replace choice. `step` changes a line by a delta
 * within the available stock, sending dialog-priced goods to the quantity dialog. Removing a line
 * also discards its quick product. Confirmation callbacks hold a QPointer to the editor and do
 * nothing once it is gone.
 */
#include "features/pos/ui/TillCartEditor.h"

#include "app/Translator.h"
#include "features/cart/services/Cart.h"
#include "features/cart/services/TillInput.h"
#include "features/pos/services/QuantityText.h"
#include "features/pos/services/QuickProductCleanup.h"
#include "features/pos/services/TillCatalogue.h"
#include "features/pos/ui/PosSounds.h"
#include "features/pos/ui/QuantityDialog.h"
#include "features/products/services/StockRules.h"
#include "shell/navigation/DialogHost.h"

#include <QPointer>
#include <QWidget>

TillCartEditor::TillCartEditor(const TillCatalogue& catalogue, QuickProductCleanup& quickProducts,
    QuantityDialog* quantityDialog, QWidget* scanPanel, QObject* parent)
    : QObject(parent)
    , m_catalogue(catalogue)
    , m_quickProducts(quickProducts)
    , m_quantityDialog(quantityDialog)
    , m_scanPanel(scanPanel)
{
}

// Returns true only for Added; every other outcome leaves the cart as it was for now.
bool TillCartEditor::add(const QJsonObject& product, const TillAddOptions& options, bool silent)
{
    const TillAddResult result = addProductToCart(Cart::instance(), product, options);
    switch (result.outcome) {
    case TillAddResult::Outcome::Added:
        if (!silent)
            playAddToCart();
        return true;
    case TillAddResult::Outcome::NeedsQuantity:
        // The scan panel is hidden before the quantity dialog opens.
        m_scanPanel->setVisible(false);
        m_quantityDialog->openFor(product);
        return false;
    case TillAddResult::Outcome::OutOfStock:
        notify({ t(QStringLiteral("message224")), t(QStringLiteral("message225")) }, {});
        return false;
    case TillAddResult::Outcome::Oversell:
        askOversell(product, result.quantity, options.replace, silent);
        return false;
    }
    return false;
}

void TillCartEditor::askOversell(const QJsonObject& product, double quantity, bool replace, bool silent)
{
    // When the line is being replaced, the new quantity is the whole total; otherwise it adds to
    // what is in the cart. Example: 3 in cart, adding 2, stock 4, and the message shows 5 against
    // 4.
    const double inCart = replace ? 0 : quantityInCart(product.value(QStringLiteral("id")).toString());
    ConfirmOptions options;
    options.title = product.value(QStringLiteral("name")).toString();
    options.message = t(QStringLiteral("pos.oversellWarning"),
        { { QStringLiteral("quantity"), formatQuantity(inCart + quantity) },
            { QStringLiteral("stock"), formatQuantity(product.value(QStringLiteral("stock_quantity")).toDouble()) } });
    options.confirmText = t(QStringLiteral("pos.oversellYes"));
    options.cancelText = t(QStringLiteral("pos.oversellNo"));
    options.danger = false;
    // The dialog answers later, so the callback checks that the editor still exists.
    QPointer<TillCartEditor> self(this);
    confirmAction(options, [self, product, quantity, replace, silent](bool yes) {
        if (!self || !yes)
            return;
        putProductInCart(Cart::instance(), product, quantity, replace, true);
        if (!silent)
            playAddToCart();
    });
}

void TillCartEditor::step(const QString& productId, double delta)
{
    // An id missing from the catalogue gives an empty object. The dialog check is then skipped and
    // no oversell is offered.
    const QJsonObject product = m_catalogue.product(productId);
    // Weighed, volume, secondary-unit and packaged goods are stepped through their dialog.
    if (!product.isEmpty() && needsQuantityDialog(product)) {
        openQuantityFor(productId);
        return;
    }
    const double quantity = quantityInCart(productId);
    // Only "changed" updates the cart, and "blocked-stock" offers an oversell; any other result
    // leaves the line as it is.
    const QuantityStep step = applyQuantityDelta(quantity, delta, availableStock(product));
    if (step.result == QLatin1String("blocked-stock")) {
        // Example: 4 in cart, stock 4, a step of +1 is blocked, so the user is asked about 5 and
        // the line would be replaced with it.
        if (!product.isEmpty())
            askOversell(product, quantity + 1, true, false);
        return;
    }
    if (step.result == QLatin1String("changed"))
        Cart::instance().updateQuantity(productId, step.quantity);
}

void TillCartEditor::openQuantityFor(const QString& productId)
{
    const QJsonObject product = m_catalogue.product(productId);
    if (product.isEmpty())
        return;
    // The dialog opens pre-filled with the quantity already in the cart.
    m_quantityDialog->openFor(product, formatQuantity(quantityInCart(productId)), true);
}

void TillCartEditor::remove(const QString& productId)
{
    Cart::instance().removeFromCart(productId);
    // The line goes first, then any quick product made for it.
    m_quickProducts.discard(productId);
}

void TillCartEditor::removeLast()
{
    const QList<CartLine>& items = Cart::instance().state().items;
    if (items.isEmpty())
        return;
    const QString newest = items.first().productId; // a copy: removing the line frees it
    remove(newest);
}

void TillCartEditor::clear()
{
    // An empty cart asks nothing.
    if (Cart::instance().state().items.isEmpty())
        return;
    ConfirmOptions options;
    options.title = t(QStringLiteral("message252"));
    options.message = t(QStringLiteral("message253"));
    options.confirmText = t(QStringLiteral("message075"));
    QPointer<TillCartEditor> self(this);
    confirmAction(options, [self](bool yes) {
        if (!self || !yes)
            return;
        // Quick products are discarded before the cart empties, and cleared is emitted only after
        // both.
        self->m_quickProducts.discardAll();
        Cart::instance().clearCart();
        emit self->cleared();
    });
}

// Returns the quantity of the first line with this id, or 0 when the product is not in the cart.
double TillCartEditor::quantityInCart(const QString& productId)
{
    for (const CartLine& line : Cart::instance().state().items) {
        if (line.productId == productId)
            return line.quantity;
    }
    return 0;
}
