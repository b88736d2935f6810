/*
 * Shows three tabs over one card list: the newest stock movements, the low-stock products and the
 * out-of-stock products. reload reads all three lists in one services call and keeps them in
 * m_data. rebuild then fills the card column from the current tab's list, so switching tabs
 * rebuilds from what is held without reading again. A stack switches between the loading page, the
 * empty page and the scrolling list. Each show reloads, and a failed load empties the data and
 * still emits loaded.
 */
#include "features/inventory/ui/StockHistoryScreen.h"

#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "features/inventory/services/InventoryRepository.h"
#include "features/inventory/ui/StockAlertCard.h"
#include "features/inventory/ui/StockMovementCard.h"
#include "features/products/services/ProductNameLookup.h"
#include "services/ProtectedServices.h"
#include "shell/kit/CentredColumn.h"
#include "shell/kit/ChipButton.h"
#include "shell/kit/EmptyState.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/LoadingState.h"
#include "shell/kit/VerticalScrollArea.h"
#include "shell/theme/Theme.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QStackedWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcStockHistory, "tillvane.inventory")

namespace {

// The translation keys of one tab: the chip's title, and the empty state's title and hint.
struct TabTexts
{
    const char16_t* titleKey;
    const char16_t* emptyKey;
    const char16_t* emptyHintKey;
};

// The order must follow the Tab enum and the tab buttons, since retranslate indexes this array
// both by button index and by int(m_tab).
constexpr TabTexts tabTexts[] = {
    { u"message143", u"message148", u"message149" },
    { u"message144", u"message151", u"message152" },
    { u"message145", u"message154", u"message155" },
};

QString key(const char16_t* text)
{
    return QString::fromUtf16(text);
}

} // namespace

StockHistoryScreen::StockHistoryScreen(ProtectedServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_tabGroup(new QButtonGroup(this))
    , m_stack(new QStackedWidget)
    , m_loadingState(new LoadingState)
    , m_empty(new EmptyState)
    , m_list(new QWidget)
    , m_cards(new QVBoxLayout(m_list))
{
    setObjectName(QStringLiteral("stockHistoryScreen"));
    m_loadingState->setObjectName(QStringLiteral("stockHistoryLoading"));
    m_empty->setObjectName(QStringLiteral("stockHistoryEmpty"));

    auto* tabs = new QHBoxLayout;
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(Theme::Spacing::sm);
    const QStringList names { QStringLiteral("stockTabMovements"), QStringLiteral("stockTabLow"),
        QStringLiteral("stockTabOut") };
    // Each button's id is its Tab value, so idClicked maps straight back to a Tab.
    for (int index = 0; index < names.size(); ++index) {
        auto* button = new ChipButton;
        button->setObjectName(names.at(index));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::StrongFocus);
        m_tabGroup->addButton(button, index);
        m_tabButtons.append(button);
        tabs->addWidget(button);
    }
    tabs->addStretch(1);
    // Checked to match m_tab's starting value, Movements.
    m_tabButtons.first()->setChecked(true);
    connect(m_tabGroup, &QButtonGroup::idClicked, this, [this](int id) { showTab(Tab(id)); });

    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(Theme::Spacing::xs);
    // The stretch stays after the cards and pushes them to the top of the list.
    m_cards->addStretch(1);
    auto* scroll = new VerticalScrollArea(m_list);

    // rebuild picks the list by count() - 1, so the scroll area must stay the last page.
    m_stack->addWidget(m_loadingState);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(scroll);

    auto* tabRow = new QWidget;
    tabRow->setLayout(tabs);
    placeCentredColumn(this, Theme::ContentWidth::screen, tabRow, m_stack);

    retranslate();
    // With no data yet this shows the empty page; the first real read starts from showEvent.
    rebuild();
}

ChipButton* StockHistoryScreen::tabButton(Tab tab) const
{
    // value() answers nullptr for an index past the list instead of failing.
    return m_tabButtons.value(int(tab));
}

QList<QWidget*> StockHistoryScreen::cards() const
{
    QList<QWidget*> shown;
    // Only widget items count, so the trailing stretch, which has no widget, is skipped.
    for (int index = 0; index < m_cards->count(); ++index) {
        if (QWidget* card = m_cards->itemAt(index)->widget())
            shown.append(card);
    }
    return shown;
}

void StockHistoryScreen::reload()
{
    // While this flag is set, showTab records the tab without rebuilding, so the loading page
    // stays up.
    m_loading = true;
    m_stack->setCurrentWidget(m_loadingState);
    whenFinished(
        this, m_services.call([](ServiceSet& services) {
            // All three lists are filled in this single call, so the tabs are read together.
            Data data;
            // The log keeps only the product id; the card shows whose stock moved.
            for (const QJsonValue& movement : services.inventory->getAllLogs())
                data.movements.append(withProductName(*services.products, movement.toObject()));
            data.lowStock = services.inventory->getLowStockProducts();
            data.outOfStock = services.inventory->getOutOfStockProducts();
            return data;
        }),
        [this](const Data& data) {
            m_loading = false;
            m_data = data;
            rebuild();
            emit loaded();
        },
        [this](const std::exception_ptr& failure) {
            m_loading = false;
            qCWarning(lcStockHistory) << "Error loading inventory data:" << describeFailure(failure);
            // Emptying the data makes every tab show its empty state instead of cards from an
            // earlier load.
            m_data = {};
            rebuild();
            emit loaded();
        });
}

void StockHistoryScreen::showTab(Tab tab)
{
    m_tab = tab;
    if (ChipButton* button = tabButton(tab))
        button->setChecked(true);
    // During a load the tab is applied by the rebuild that follows the load.
    if (!m_loading)
        rebuild();
}

void StockHistoryScreen::rebuild()
{
    // The old cards are deleted at once, so cards() and the layout hold only the new tab's cards.
    clearLayout(m_cards, WidgetDeletion::Now, 1);
    int index = 0;
    // Inserting at a rising index keeps the list's order and leaves the stretch after the cards.
    const auto add = [this, &index](QWidget* card) { m_cards->insertWidget(index++, card); };
    switch (m_tab) {
    case Tab::Movements:
        for (const QJsonValue& value : std::as_const(m_data.movements))
            add(new StockMovementCard(value.toObject(), m_list));
        break;
    case Tab::LowStock:
        for (const QJsonValue& value : std::as_const(m_data.lowStock))
            add(new StockAlertCard(value.toObject(), StockAlertCard::Kind::Low, m_list));
        break;
    case Tab::OutOfStock:
        for (const QJsonValue& value : std::as_const(m_data.outOfStock))
            add(new StockAlertCard(value.toObject(), StockAlertCard::Kind::Out, m_list));
        break;
    }
    // Rerun so the empty state's title and hint follow the tab just chosen.
    retranslate();
    // No card selects the empty page: 0 low-stock products shows that tab's empty texts, while 3
    // shows the scroll area.
    m_stack->setCurrentIndex(index == 0 ? m_stack->indexOf(m_empty) : m_stack->count() - 1);
}

void StockHistoryScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The data is read again on every show, so stock changed elsewhere appears here.
    reload();
}

void StockHistoryScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void StockHistoryScreen::retranslate()
{
    for (int index = 0; index < m_tabButtons.size(); ++index) {
        m_tabButtons.at(index)->setText(t(key(tabTexts[index].titleKey)));
        // Titles differ in length between languages, so each chip asks its layout for a new size.
        m_tabButtons.at(index)->updateGeometry();
    }
    m_loadingState->setMessage(t(QStringLiteral("message035")));
    const TabTexts& texts = tabTexts[int(m_tab)];
    m_empty->setTitle(t(key(texts.emptyKey)));
    m_empty->setMessage(t(key(texts.emptyHintKey)));
}
