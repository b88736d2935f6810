/*
 * Lists products as cards and manages them. `reload` fetches products, categories and customers in
 * one service call. `applyFilter` narrows the products by the category chip and the search text,
 * then rebuilds every card. Cards open ProductForm to edit, the add button opens it empty, and a
 * saved form triggers `reload`. A selection mode keeps ids in m_selected, which is always cut down
 * to the visible products, and allows deleting many at once. A single delete and the bulk delete
 * both ask for confirmation first and reload afterwards. Showing the screen reloads it too.
 */
#include "features/products/ui/ProductsScreen.h"

#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "features/categories/services/CategoriesRepository.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/pos/services/PosProductFilter.h"
#include "features/products/services/ProductFormRules.h"
#include "features/products/services/ProductsRepository.h"
#include "features/products/ui/ProductCard.h"
#include "features/products/ui/ProductForm.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"
#include "settings/Preferences.h"
#include "shell/MainFrame.h"
#include "shell/kit/Button.h"
#include "shell/kit/CategoryChips.h"
#include "shell/kit/ContentWidthLimit.h"
#include "shell/kit/EmptyState.h"
#include "shell/kit/LoadingState.h"
#include "shell/kit/SearchField.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/DialogHost.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/Router.h"
#include "shell/theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

// The three lists arrive together from one call, so categories and customers always match the
// loaded products.
struct ProductsScreen::Loaded
{
    QJsonArray products;
    QJsonArray categories;
    QJsonArray customers;
};

// Holds the ids deleted before the first failure, plus that failure, so partial progress can be
// shown and dropped from the selection.
struct ProductsScreen::BulkResult
{
    QStringList deleted;
    std::exception_ptr failure;
};

namespace {

// Returns an empty string for a value that is not an object or has no id.
QString idOf(const QJsonValue& product)
{
    return product.toObject().value(QStringLiteral("id")).toString();
}

} // namespace

ProductsScreen::ProductsScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_deleter([](ServiceSet& services, const QString& id) { services.products->deleteProduct(id); })
    , m_search(new SearchField)
    , m_add(new Button(QString(), Button::Variant::Primary))
    , m_select(new Button(QString(), Button::Variant::Secondary))
    , m_chips(new CategoryChips)
    , m_selectionBar(new QWidget)
    , m_count(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_selectAll(new Button(QString(), Button::Variant::Ghost))
    , m_deleteSelected(new Button(QString(), Button::Variant::Danger))
    , m_stack(new QStackedLayout)
    , m_loadingState(new LoadingState)
    , m_empty(new EmptyState)
    , m_scroll(new QScrollArea)
    , m_list(new QWidget)
    , m_listLayout(new QVBoxLayout(m_list))
    , m_form(new ProductForm(context.services, context.preferences, context.frame.window()))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Theme::Spacing::md, Theme::Spacing::sm, Theme::Spacing::md, 0);
    // Cards read better at a shop's usual width than stretched across a large screen.
    new ContentWidthLimit(this, layout, Theme::ContentColumn::list.width, Theme::ContentColumn::list.minMargin);
    layout->setSpacing(Theme::Spacing::sm);
    auto* top = new QHBoxLayout;
    top->addWidget(m_search, 1);
    top->addWidget(m_select);
    top->addWidget(m_add);
    layout->addLayout(top);
    layout->addWidget(m_chips);

    auto* bar = new QHBoxLayout(m_selectionBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(m_count, 1);
    bar->addWidget(m_selectAll);
    bar->addWidget(m_deleteSelected);
    // The bar stays hidden until `setSelecting(true)`.
    m_selectionBar->hide();
    layout->addWidget(m_selectionBar);

    m_listLayout->setContentsMargins(0, 0, 0, Theme::Spacing::md);
    m_listLayout->setSpacing(Theme::Spacing::xs);
    // The stretch stays last. Cards are inserted before it at positions 0 to n−1, so the list
    // stays top-aligned.
    m_listLayout->addStretch(1);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_list);
    // Three pages: loading, empty or error, and the list. `applyFilter` chooses between them.
    m_stack->addWidget(m_loadingState);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_scroll);
    layout->addLayout(m_stack, 1);

    connect(m_search, &SearchField::textEdited, this, &ProductsScreen::applyFilter);
    connect(m_chips, &CategoryChips::selectionChanged, this, &ProductsScreen::applyFilter);
    connect(m_chips, &CategoryChips::manageRequested, this,
        [this] { m_context.frame.navigation()->router().push(QStringLiteral("/categories")); });
    connect(m_add, &QAbstractButton::clicked, this, &ProductsScreen::openNewProduct);
    connect(m_select, &QAbstractButton::clicked, this, [this] { setSelecting(!m_selecting); });
    connect(m_selectAll, &QAbstractButton::clicked, this, &ProductsScreen::toggleSelectAll);
    connect(m_deleteSelected, &QAbstractButton::clicked, this, &ProductsScreen::deleteSelected);
    connect(m_form, &ProductForm::saved, this, &ProductsScreen::reload);
    // A preference change, such as privacyHidden, rebuilds the cards with the new setting.
    connect(&m_context.preferences, &Preferences::changed, this, &ProductsScreen::applyFilter);
    retranslate();
}

void ProductsScreen::reload()
{
    m_loading = true;
    // The loading page appears only when nothing is loaded yet. Later reloads keep the current
    // list visible until fresh data arrives.
    if (m_products.isEmpty())
        m_stack->setCurrentWidget(m_loadingState);
    whenFinished(
        this, m_context.services.call([](ServiceSet& services) {
            return Loaded { services.products->getAllProducts(), services.categories->getAllCategories(),
                services.customers->getAllCustomers() };
        }),
        [this](const Loaded& data) {
            m_loading = false;
            // A success clears any earlier error, so the list can show again.
            m_error.clear();
            m_products = data.products;
            m_categories = data.categories;
            m_customers = data.customers;
            m_chips->setCategories(m_categories);
            applyFilter();
            emit loaded();
        },
        [this](const std::exception_ptr& failure) {
            m_loading = false;
            // On failure the last loaded lists stay, but the error page wins in `applyFilter`
            // until a reload succeeds.
            m_error = errorMessage(failure, t(QStringLiteral("message332")));
            applyFilter();
            emit loaded();
        });
}

QList<ProductCard*> ProductsScreen::cards() const
{
    // Only direct children are returned. The trailing stretch is a layout item, not a widget, so
    // it never appears here.
    return m_list->findChildren<ProductCard*>(QString(), Qt::FindDirectChildrenOnly);
}

ProductCard* ProductsScreen::card(const QString& productId) const
{
    for (ProductCard* card : cards()) {
        if (card->productId() == productId)
            return card;
    }
    return nullptr;
}

void ProductsScreen::stageForScreenshot(const QString& what)
{
    const QList<ProductCard*> shown = cards();
    // "form" opens the first shown card's product and "done" closes the form. Any other value does
    // nothing.
    if (what == QLatin1String("form") && !shown.isEmpty())
        m_form->openEdit(shown.first()->product(), m_categories, m_customers);
    else if (what == QLatin1String("done"))
        m_form->close();
}

void ProductsScreen::openNewProduct()
{
    // The suggested SKU comes from every loaded product, not only the filtered ones.
    m_form->openNew(nextSkuNumber(m_products), m_categories, m_customers);
}

void ProductsScreen::setSelecting(bool selecting)
{
    m_selecting = selecting;
    // Leaving the mode drops the selection; entering it keeps the selection, which is empty at
    // that point.
    if (!selecting)
        m_selected.clear();
    for (ProductCard* card : cards()) {
        card->setSelectionMode(selecting);
        card->setSelected(m_selected.contains(card->productId()));
    }
    updateSelectionBar();
}

void ProductsScreen::toggleSelectAll()
{
    // All counts as selected only when the list is non-empty and every shown id is selected. With
    // three shown and two selected, the button selects all three; with all three selected, it
    // clears them.
    bool all = !m_filtered.isEmpty();
    for (const QJsonValue& product : std::as_const(m_filtered))
        all = all && m_selected.contains(idOf(product));
    if (all) {
        for (const QJsonValue& product : std::as_const(m_filtered))
            m_selected.remove(idOf(product));
    } else {
        for (const QJsonValue& product : std::as_const(m_filtered))
            m_selected.insert(idOf(product));
    }
    for (ProductCard* card : cards())
        card->setSelected(m_selected.contains(card->productId()));
    updateSelectionBar();
}

void ProductsScreen::deleteSelected()
{
    // With nothing selected, no dialog opens.
    if (m_selected.isEmpty())
        return;
    QStringList ids;
    // In list order, so that "already deleted" counts what the user saw go first.
    for (const QJsonValue& product : std::as_const(m_filtered)) {
        if (m_selected.contains(idOf(product)))
            ids.append(idOf(product));
    }
    QPointer<ProductsScreen> self(this);
    confirmAction({ t(QStringLiteral("products.bulkDelete")),
                      t(QStringLiteral("products.bulkConfirm"), { { QStringLiteral("count"), ids.size() } }),
                      t(QStringLiteral("message019")) },
        [self, ids](bool confirmed) {
            if (!self || !confirmed)
                return;
            // The copy lets the work function run without holding a reference to the screen.
            Deleter deleter = self->m_deleter;
            whenFinished(
                self.data(), self->m_context.services.call([ids, deleter](ServiceSet& services) {
                    BulkResult result;
                    // Deletion stops at the first failure, and later ids are not tried. With five
                    // ids where the third throws, deleted holds two, and the message reports 2.
                    for (const QString& id : ids) {
                        try {
                            deleter(services, id);
                        } catch (...) {
                            result.failure = std::current_exception();
                            break;
                        }
                        result.deleted.append(id);
                    }
                    return result;
                }),
                [self](const BulkResult& result) {
                    for (const QString& id : result.deleted)
                        self->m_selected.remove(id);
                    if (result.failure) {
                        self->showFailure(t(QStringLiteral("products.bulkFailed"),
                                              { { QStringLiteral("count"), result.deleted.size() } })
                            + QLatin1Char('\n') + errorMessage(result.failure, t(QStringLiteral("message334"))));
                    } else {
                        self->setSelecting(false);
                    }
                    // Both outcomes reload, so the list matches what is actually stored.
                    self->reload();
                },
                [self](const std::exception_ptr& failure) {
                    // This is a failure of the whole call, as opposed to one id failing inside the
                    // loop.
                    self->showFailure(errorMessage(failure, t(QStringLiteral("message334"))));
                    self->reload();
                });
        });
}

void ProductsScreen::deleteProduct(const QJsonObject& product)
{
    const QString id = product.value(QStringLiteral("id")).toString();
    QPointer<ProductsScreen> self(this);
    confirmAction({ t(QStringLiteral("message333")),
                      t(QStringLiteral("message025"),
                          { { QStringLiteral("name"), product.value(QStringLiteral("name")).toString() } }),
                      t(QStringLiteral("message019")) },
        [self, id](bool confirmed) {
            if (!self || !confirmed)
                return;
            whenFinished(
                self.data(),
                self->m_context.services.call([id](ServiceSet& services) { services.products->deleteProduct(id); }),
                [self] { self->reload(); },
                [self](const std::exception_ptr& failure) {
                    self->showFailure(errorMessage(failure, t(QStringLiteral("message334"))));
                });
        });
}

void ProductsScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Coming back to the tab shows what other screens changed meanwhile.
    reload();
}

void ProductsScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void ProductsScreen::retranslate()
{
    m_search->setPlaceholderText(t(QStringLiteral("message338")));
    m_add->setTitle(t(QStringLiteral("message337")));
    m_loadingState->setMessage(t(QStringLiteral("message035")));
    m_selectAll->setTitle(t(QStringLiteral("products.selectAll")));
    m_deleteSelected->setTitle(t(QStringLiteral("products.deleteSelected")));
    updateSelectionBar();
    // While loading, the rebuild is skipped; the finished callback runs `applyFilter` anyway.
    if (!m_loading)
        applyFilter();
}

void ProductsScreen::applyFilter()
{
    const std::optional<QString> category = m_chips->selected();
    const QString text = m_search->text();
    // With no category chip selected, an empty string is passed as the category.
    m_filtered = filterPosProducts(m_products, category.value_or(QString()), text);

    QSet<QString> visible;
    for (const QJsonValue& product : std::as_const(m_filtered))
        visible.insert(idOf(product));
    // A selection never reaches products the filter hides.
    m_selected.intersect(visible);

    // Every card is destroyed and rebuilt, so ProductCard pointers from an earlier `cards()` call
    // become invalid after each filter.
    for (ProductCard* card : cards())
        delete card;
    const bool hidden = m_context.preferences.values().privacyHidden;
    int position = 0;
    for (const QJsonValue& value : std::as_const(m_filtered)) {
        const QJsonObject product = value.toObject();
        auto* card = new ProductCard(product, hidden, m_list);
        card->setSelectionMode(m_selecting);
        card->setSelected(m_selected.contains(card->productId()));
        const QString id = card->productId();
        // The product is captured by value, so the form opens with the data from this render.
        connect(card, &ProductCard::pressed, this,
            [this, product] { m_form->openEdit(product, m_categories, m_customers); });
        connect(card, &ProductCard::editRequested, this,
            [this, product] { m_form->openEdit(product, m_categories, m_customers); });
        connect(card, &ProductCard::deleteRequested, this, [this, product] { deleteProduct(product); });
        // A toggle updates only the set and the bar, without rebuilding the cards.
        connect(card, &ProductCard::selectionToggled, this, [this, id](bool selected) {
            if (selected)
                m_selected.insert(id);
            else
                m_selected.remove(id);
            updateSelectionBar();
        });
        m_listLayout->insertWidget(position++, card);
    }

    // An error wins over an empty list. The empty page appears only once loading has ended; while
    // the first load is running, the loading page stays.
    if (!m_error.isEmpty()) {
        m_empty->setTitle(t(QStringLiteral("message020")));
        m_empty->setMessage(m_error);
        m_stack->setCurrentWidget(m_empty);
    } else if (m_filtered.isEmpty() && !m_loading) {
        // The title depends on whether a category is chosen, and the message on whether the search
        // text is non-blank.
        m_empty->setTitle(t(category ? QStringLiteral("categories.filterEmptyTitle") : QStringLiteral("message339")));
        m_empty->setMessage(t(text.trimmed().isEmpty() ? QStringLiteral("message340") : QStringLiteral("message039")));
        m_stack->setCurrentWidget(m_empty);
    } else if (!m_filtered.isEmpty()) {
        m_stack->setCurrentWidget(m_scroll);
    }
    updateSelectionBar();
}

void ProductsScreen::updateSelectionBar()
{
    m_select->setTitle(
        t(m_selecting ? QStringLiteral("products.cancelSelection") : QStringLiteral("products.selectToDelete")));
    m_selectionBar->setVisible(m_selecting);
    m_count->setText(t(QStringLiteral("products.selectedCount"), { { QStringLiteral("count"), m_selected.size() } }));
    // This uses the same "all selected" rule as `toggleSelectAll`, so the label names what the
    // button will do.
    bool all = !m_filtered.isEmpty();
    for (const QJsonValue& product : std::as_const(m_filtered))
        all = all && m_selected.contains(idOf(product));
    m_selectAll->setTitle(t(all ? QStringLiteral("products.deselectAll") : QStringLiteral("products.selectAll")));
    // Deleting stays disabled until at least one product is selected.
    m_deleteSelected->setEnabled(!m_selected.isEmpty());
}

void ProductsScreen::showFailure(const QString& text)
{
    // All screen failures share this one title.
    notify({ t(QStringLiteral("message020")), text }, {});
}
