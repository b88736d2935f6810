/*
 * Builds the product side of the till and decides which page of its grid stack shows. The
 * constructor stacks a loading page, an empty page (an EmptyState with a starter button under it)
 * and the grid. It also wires the search field and the category chips to filterChanged, so the
 * owner can re-read the catalogue and call showCatalogue. showCatalogue filters the products,
 * fills the grid and the count, then picks a page. The starter button runs StarterProducts::create
 * through m_services.call, and whenFinished hands the outcome back here. m_starterBusy stops a
 * second run while one is pending, and starterProductsAdded is emitted whether the run succeeded
 * or failed.
 */
#include "features/pos/ui/PosProductArea.h"

#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "features/demo/services/StarterProducts.h"
#include "features/pos/services/PosProductFilter.h"
#include "features/pos/ui/PosProductGrid.h"
#include "features/pos/ui/PosSearchBar.h"
#include "features/pos/ui/ScanPanel.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"
#include "shell/kit/Button.h"
#include "shell/kit/CategoryChips.h"
#include "shell/kit/EmptyState.h"
#include "shell/kit/LoadingState.h"
#include "shell/kit/SearchField.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/DialogHost.h"
#include "shell/theme/Theme.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

PosProductArea::PosProductArea(ProtectedServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_searchBar(new PosSearchBar(this))
    , m_count(
          new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textMuted, ThemedLabel::Placement::Start, this))
    , m_chips(new CategoryChips(this))
    , m_scanPanel(new ScanPanel(services, this))
    , m_gridStack(new QStackedWidget(this))
    , m_loadingState(new LoadingState(QString(), m_gridStack))
    , m_emptyPage(new QWidget(m_gridStack))
    , m_empty(new EmptyState(QString(), QString(), m_emptyPage))
    , m_starterButton(new Button(QString(), Button::Variant::Primary, m_emptyPage))
    , m_grid(new PosProductGrid(m_gridStack))
{
    // The scan panel starts hidden; only setScanShown and the panel's own closeRequested change
    // it.
    m_scanPanel->hide();
    m_count->setWordWrap(false);
    m_starterButton->setObjectName(QStringLiteral("posDemoProducts"));
    auto* emptyLayout = new QVBoxLayout(m_emptyPage);
    // A stretch of 1 above and 2 below puts the empty state and its button a little above the
    // middle.
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(m_empty);
    emptyLayout->addWidget(m_starterButton, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(2);
    // The loading page is added first, so it is the stack's current page until showCatalogue or
    // showFirstLoad picks another.
    m_gridStack->addWidget(m_loadingState);
    m_gridStack->addWidget(m_emptyPage);
    m_gridStack->addWidget(m_grid);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::sm);
    layout->addWidget(m_searchBar);
    // The count ends the chips' row: every line above the grid is a row of tiles less.
    auto* filterRow = new QHBoxLayout;
    filterRow->setSpacing(Theme::Spacing::sm);
    filterRow->addWidget(m_chips, 1);
    filterRow->addWidget(m_count);
    layout->addLayout(filterRow);
    layout->addWidget(m_scanPanel);
    layout->addWidget(m_gridStack, 1);

    connect(searchField(), &SearchField::textEdited, this, &PosProductArea::filterChanged);
    // The chosen category is stored before the signal goes out, because the owner's reaction calls
    // filter(), which reads m_category.
    connect(m_chips, &CategoryChips::selectionChanged, this, [this](const std::optional<QString>& id) {
        m_category = id;
        emit filterChanged();
    });
    connect(m_starterButton, &QAbstractButton::clicked, this, &PosProductArea::addStarterProducts);
    // Closing from the panel itself also clears the search bar's scan state, so the two agree just
    // as they do after setScanShown(false).
    connect(m_scanPanel, &ScanPanel::closeRequested, this, [this] {
        m_scanPanel->hide();
        m_searchBar->setScanShown(false);
    });
}

SearchField* PosProductArea::searchField() const
{
    return m_searchBar->searchField();
}

QJsonArray PosProductArea::filter(const QJsonArray& products) const
{
    // An unset category is passed on as an empty string.
    return filterPosProducts(products, m_category.value_or(QString()), searchField()->text());
}

void PosProductArea::showCatalogue(const QJsonArray& products, bool firstLoad)
{
    const QJsonArray shown = filter(products);
    m_grid->setProducts(shown);
    // The count is of what the filter leaves, not of the whole catalogue: 40 products with a
    // search that matches 3 reads as 3.
    m_count->setText(t(QStringLiteral("pos.productCount"), { { QStringLiteral("count"), int(shown.size()) } }));
    // The first load wins over the empty case: the spinner stays even with no products, though the
    // grid and count are already filled.
    if (firstLoad) {
        m_gridStack->setCurrentWidget(m_loadingState);
    } else if (shown.isEmpty()) {
        // Whitespace-only search text does not count as searching, but any chosen category does.
        const bool searching = !searchField()->text().trimmed().isEmpty() || m_category;
        m_empty->setTitle(t(searching ? QStringLiteral("message039") : QStringLiteral("message274")));
        m_empty->setMessage(t(searching ? QStringLiteral("message275") : QStringLiteral("message276")));
        // The starter offer shows only when nothing narrows the view and the unfiltered catalogue
        // itself is empty. A catalogue of 5 products with a search that leaves none hides it.
        m_starterButton->setVisible(!searching && products.isEmpty());
        m_gridStack->setCurrentWidget(m_emptyPage);
    } else {
        m_gridStack->setCurrentWidget(m_grid);
    }
}

void PosProductArea::showFirstLoad()
{
    m_gridStack->setCurrentWidget(m_loadingState);
}

void PosProductArea::setScanShown(bool shown)
{
    m_scanPanel->setVisible(shown);
    m_searchBar->setScanShown(shown);
}

void PosProductArea::addStarterProducts()
{
    // Ignores clicks while a run is pending, so the products are not created twice.
    if (m_starterBusy)
        return;
    setStarterBusy(true);
    // The inputs are read here and captured by value into the call.
    const QList<QJsonObject> inputs = StarterProducts::inputs();
    whenFinished(
        this, m_services.call([inputs](ServiceSet& services) { StarterProducts::create(services, inputs); }),
        [this] {
            // Both outcomes clear the busy state and emit starterProductsAdded. The owner's reload
            // then decides, through showCatalogue, whether the button is still offered.
            setStarterBusy(false);
            notify({ t(QStringLiteral("message221")), t(QStringLiteral("message222")) }, {});
            emit starterProductsAdded();
        },
        [this](const std::exception_ptr& failure) {
            setStarterBusy(false);
            notify({ t(QStringLiteral("message020")), errorMessage(failure, t(QStringLiteral("message223"))) }, {});
            emit starterProductsAdded();
        });
}

void PosProductArea::setStarterBusy(bool busy)
{
    m_starterBusy = busy;
    m_starterButton->setLoading(busy);
    // After a failure the button offers the products again; after a success they hide it.
    m_starterButton->setTitle(t(busy ? QStringLiteral("message277") : QStringLiteral("message278")));
}

void PosProductArea::retranslate()
{
    m_searchBar->retranslate();
    m_loadingState->setMessage(t(QStringLiteral("message273")));
    // Uses the same busy/idle choice as setStarterBusy, so a language change during a pending run
    // keeps the busy title.
    m_starterButton->setTitle(t(m_starterBusy ? QStringLiteral("message277") : QStringLiteral("message278")));
}
