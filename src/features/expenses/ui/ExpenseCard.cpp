/*
 * Builds the card for one expense record. A text column holds the title, category, creation date
 * and, when present, the note; the amount and a small delete button sit beside it in one row. The
 * card keeps its own copy of the record and hands that copy back through deleteRequested, so
 * whoever listens gets the whole record, id included. Every label made by the local helper carries
 * the object name expenseCardText, which texts() relies on to find them.
 */
#include "features/expenses/ui/ExpenseCard.h"

#include "app/CurrencyFormat.h"
#include "app/DateFormat.h"
#include "app/Translator.h"
#include "features/expenses/ui/ExpenseCategoryLabels.h"
#include "shell/kit/Button.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/theme/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ExpenseCard::ExpenseCard(const QJsonObject& expense, QWidget* parent)
    : Card(parent)
    , m_expense(expense)
    , m_delete(new Button(t(QStringLiteral("message019")), Button::Variant::Ghost))
{
    setObjectName(QStringLiteral("expenseCard"));
    // Each label gets the shared object name so texts() can collect it. The delete button is not a
    // ThemedLabel and is never included.
    const auto text = [](Theme::TextStyle style, Theme::ColorName color, const QString& value) {
        auto* label = new ThemedLabel(style, color, ThemedLabel::Placement::Start);
        label->setObjectName(QStringLiteral("expenseCardText"));
        label->setText(value);
        return label;
    };
    contentLayout()->setContentsMargins(Theme::Spacing::sm, Theme::Spacing::xs, Theme::Spacing::sm, Theme::Spacing::xs);
    auto* row = new QHBoxLayout;
    row->setSpacing(Theme::Spacing::sm);

    auto* details = new QVBoxLayout;
    details->setSpacing(0);
    details->addWidget(
        text(Theme::TextStyle::Body, &Theme::Colors::textPrimary, expense.value(QStringLiteral("title")).toString()));
    details->addWidget(text(Theme::TextStyle::Caption, &Theme::Colors::textSecondary,
        ExpenseCategoryLabels::cardLabel(expense.value(QStringLiteral("category")).toString())));
    // created_at is read as a JSON number and truncated to whole milliseconds before it is
    // formatted.
    details->addWidget(text(Theme::TextStyle::Caption, &Theme::Colors::textMuted,
        t(QStringLiteral("message115")) + u' '
            + formatDate(qint64(expense.value(QStringLiteral("created_at")).toDouble()))));
    const QString note = expense.value(QStringLiteral("note")).toString();
    if (!note.isEmpty()) {
        // One line: a long note is cut, not allowed to make the card tall.
        QString oneLine = note;
        // Newlines become spaces, and simplified() then collapses runs of whitespace, so "a\n\n b"
        // shows as "a b".
        oneLine.replace(u'\n', u' ');
        auto* noteLabel = text(Theme::TextStyle::Caption, &Theme::Colors::textMuted,
            t(QStringLiteral("message116")) + u' ' + oneLine.simplified());
        noteLabel->setWordWrap(false);
        // An ignored horizontal policy lets the layout squeeze the label below its text width, so
        // a long note is clipped instead of widening the card.
        noteLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        details->addWidget(noteLabel);
    }
    row->addLayout(details, 1);

    auto* amount = text(Theme::TextStyle::H3, &Theme::Colors::danger,
        formatCurrency(expense.value(QStringLiteral("amount")).toDouble()));
    // The amount never wraps. The details column took the row's stretch, so the amount keeps its
    // natural width.
    amount->setWordWrap(false);
    row->addWidget(amount);

    m_delete->setObjectName(QStringLiteral("expenseDelete"));
    m_delete->setSize(Button::Size::Small);
    // Emits the stored copy of the record, not the object the constructor was given.
    connect(m_delete, &QAbstractButton::clicked, this, [this] { emit deleteRequested(m_expense); });
    row->addWidget(m_delete);
    contentLayout()->addLayout(row);
}

QStringList ExpenseCard::texts() const
{
    QStringList out;
    // Only labels carrying the helper's object name are collected.
    for (const ThemedLabel* label : findChildren<ThemedLabel*>(QStringLiteral("expenseCardText")))
        out.append(label->text());
    return out;
}
