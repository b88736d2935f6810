/*
 * Builds the card for one purchase. The top row puts the supplier and the date on the left and the
 * total at the top right; a stretch pushes the stock-in badge to the left of its own row; a notes
 * line is added only when the purchase has notes. The text getters read back what the labels show,
 * so callers can check the card without knowing its layout.
 */
#include "features/purchases/ui/PurchaseCard.h"

#include "app/CurrencyFormat.h"
#include "app/DateFormat.h"
#include "app/Translator.h"
#include "shell/kit/Badge.h"
#include "shell/kit/ThemedLabel.h"

#include <QHBoxLayout>

PurchaseCard::PurchaseCard(const QJsonObject& purchase, const QString& supplierName, QWidget* parent)
    : Card(parent)
    , m_purchase(purchase)
    , m_supplier(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_total(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::primary, ThemedLabel::Placement::Start))
    // An upward arrow: goods coming in.
    , m_badge(new Badge(QStringLiteral("\u2191 ") + t(QStringLiteral("message371")), Badge::Variant::Success))
{
    setObjectName(QStringLiteral("purchaseCard"));
    // An empty supplier name falls back to the translated walk-in label, so the heading is never
    // blank.
    m_supplier->setText(supplierName.isEmpty() ? t(QStringLiteral("message364")) : supplierName);
    m_supplier->setWordWrap(true);
    auto* date = new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textMuted, ThemedLabel::Placement::Start);
    // created_at is stored as a JSON number, so it is read as a double and cut to whole
    // milliseconds. A missing value reads as 0.
    date->setText(formatDate(qint64(purchase.value(QStringLiteral("created_at")).toDouble())));
    m_total->setText(formatCurrency(purchase.value(QStringLiteral("total_cost")).toDouble()));

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    auto* who = new QVBoxLayout;
    who->setSpacing(2);
    who->addWidget(m_supplier);
    who->addWidget(date);
    top->addLayout(who, 1);
    top->addWidget(m_total, 0, Qt::AlignTop);
    contentLayout()->addLayout(top);

    auto* badgeRow = new QHBoxLayout;
    badgeRow->setContentsMargins(0, 0, 0, 0);
    badgeRow->addWidget(m_badge);
    badgeRow->addStretch(1);
    contentLayout()->addLayout(badgeRow);

    const QString notes = purchase.value(QStringLiteral("notes")).toString();
    // The notes label is created only in this branch, so m_notes stays null for a purchase without
    // notes and notesText returns empty.
    if (!notes.isEmpty()) {
        m_notes = new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start);
        m_notes->setWordWrap(true);
        m_notes->setText(t(QStringLiteral("message116")) + u' ' + notes);
        addWidget(m_notes);
    }
}

QString PurchaseCard::supplierText() const
{
    return m_supplier->text();
}

QString PurchaseCard::totalText() const
{
    return m_total->text();
}

QString PurchaseCard::notesText() const
{
    return m_notes ? m_notes->text() : QString();
}
