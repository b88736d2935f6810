/*
 * The content of the held-bills modal: a title with the total count, a search field, and one
 * HeldBillRow per bill that matches the search, or an empty state when none match. refresh
 * rebuilds everything from the controller's store. It runs on each search edit and on language
 * change, and the controller calls it when bills, names or the highlight change. Rows pass resume
 * and delete to the controller by bill id.
 */
#include "features/pos/ui/HeldBillsListView.h"

#include "app/Translator.h"
#include "features/cart/services/HeldBillsFilter.h"
#include "features/cart/services/HeldBillsStore.h"
#include "features/pos/ui/HeldBillRow.h"
#include "features/pos/ui/HeldBillsController.h"
#include "shell/kit/EmptyState.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/SearchField.h"
#include "shell/kit/ThemedLabel.h"

#include <QEvent>
#include <QVBoxLayout>

HeldBillsListView::HeldBillsListView(HeldBillsController& controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_title(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start, this))
    , m_search(new SearchField(this))
    , m_rows(new QWidget(this))
    , m_rowsLayout(new QVBoxLayout(m_rows))
    , m_empty(new EmptyState({}, {}, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::md);
    m_title->setObjectName(QStringLiteral("heldBillsTitle"));
    layout->addWidget(m_title);
    layout->addWidget(m_search);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(Theme::Spacing::sm);
    layout->addWidget(m_rows);
    layout->addWidget(m_empty);
    connect(m_search, &SearchField::textEdited, this, &HeldBillsListView::refresh);
    refresh();
}

void HeldBillsListView::focusSearch()
{
    m_search->focusField();
}

void HeldBillsListView::refresh()
{
    const QJsonArray& bills = m_controller.store().bills();
    // The title counts every held bill, not only those matching the search.
    m_title->setText(t(QStringLiteral("heldbills.title"), { { QStringLiteral("count"), int(bills.size()) } }));
    m_search->setPlaceholderText(t(QStringLiteral("heldbills.search")));

    // Rows are rebuilt from scratch on every refresh rather than updated in place.
    clearLayout(m_rowsLayout);
    const QList<NumberedHeldBill> matches = filterHeldBills(
        bills, m_search->text(), [this](const QJsonObject& bill) { return m_controller.displayName(bill); });
    for (const NumberedHeldBill& entry : matches) {
        const QString id = entry.bill.value(QStringLiteral("id")).toString();
        auto* row = new HeldBillRow(entry, m_controller.displayName(entry.bill), m_rows);
        // At most the single bill held last is highlighted, and only until the controller's timer
        // clears it.
        row->setHighlighted(id == m_controller.highlightedBillId());
        // The lambdas capture the bill id rather than the row, so the controller acts on the bill
        // by id.
        connect(row, &HeldBillRow::resumeRequested, &m_controller, [this, id] { m_controller.resumeBill(id); });
        connect(row, &HeldBillRow::deleteRequested, &m_controller, [this, id] { m_controller.deleteBill(id); });
        m_rowsLayout->addWidget(row);
    }
    m_rows->setVisible(!matches.isEmpty());
    m_empty->setVisible(matches.isEmpty());
    // Distinguishes an empty store from a search that matched nothing.
    m_empty->setTitle(t(bills.isEmpty() ? QStringLiteral("heldbills.empty") : QStringLiteral("heldbills.noResult")));
}

void HeldBillsListView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}
