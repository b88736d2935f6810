/*
 * Shows the drawer balance and the newest cash movements in a modal. showMovements keeps a copy of
 * the balance and of at most shownMovements entries, then rebuilds every row from that copy and
 * opens. A language change rebuilds from the same copy. The cash-log button hides the dialog and
 * asks for the full log through cashLogRequested.
 */
#include "features/pos/ui/CashDrawerDialog.h"

#include "app/CurrencyFormat.h"
#include "app/DateFormat.h"
#include "app/Money.h"
#include "app/Translator.h"
#include "shell/kit/Button.h"
#include "shell/kit/CashMovementRow.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QVBoxLayout>

CashDrawerDialog::CashDrawerDialog(QWidget* host)
    : Modal(host)
    , m_list(new QVBoxLayout)
    , m_log(new Button(QString(), Button::Variant::Secondary))
{
    setObjectName(QStringLiteral("posCashDrawerDialog"));
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::sm);
    m_list->setSpacing(Theme::Spacing::xs);
    layout->addLayout(m_list);
    layout->addWidget(m_log);
    setContent(content);
    // Hidden first, so the dialog is out of the way before whoever handles the request opens the
    // log.
    connect(m_log, &QAbstractButton::clicked, this, [this] {
        close();
        emit cashLogRequested();
    });
    connect(this, &Modal::closeRequested, this, &CashDrawerDialog::close);
    // Stays hidden until showMovements opens it.
    hide();
}

void CashDrawerDialog::showMovements(double balance, const QJsonArray& newestFirst, bool cashLogAvailable)
{
    m_balance = balance;
    m_movements = QJsonArray();
    // Keeps the first entries in the order given, so the caller must pass them newest first: 25
    // movements give the first 10.
    for (qsizetype i = 0; i < newestFirst.size() && i < shownMovements; ++i)
        m_movements.append(newestFirst.at(i));
    m_log->setVisible(cashLogAvailable);
    rebuild();
    open();
}

void CashDrawerDialog::close()
{
    hide();
}

void CashDrawerDialog::changeEvent(QEvent* event)
{
    Modal::changeEvent(event);
    // Rows hold finished texts, so a language change rebuilds them from the stored balance and
    // movements.
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

void CashDrawerDialog::rebuild()
{
    // Every widget of the list is made anew on each rebuild from m_balance and m_movements.
    clearLayout(m_list);
    auto* title = new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start);
    title->setText(t(QStringLiteral("cash.details")));
    m_list->addWidget(title);
    auto* balance = new ThemedLabel(Theme::TextStyle::H2, &Theme::Colors::primary, ThemedLabel::Placement::Start);
    balance->setText(t(QStringLiteral("cash.balance")) + QStringLiteral(" : ") + formatCurrency(m_balance));
    m_list->addWidget(balance);
    if (m_movements.isEmpty()) {
        auto* empty
            = new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textMuted, ThemedLabel::Placement::Centre);
        empty->setText(t(QStringLiteral("cash.empty")));
        m_list->addWidget(empty);
    }
    for (const QJsonValue& value : std::as_const(m_movements)) {
        const QJsonObject movement = value.toObject();
        // amount_minor arrives as a JSON number and is cut to a whole count of minor units before
        // conversion.
        const double amount = fromMinor(qint64(movement.value(QStringLiteral("amount_minor")).toDouble()));
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        auto* kind
            = new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start);
        kind->setText(CashMovementRow::kindText(movement.value(QStringLiteral("kind")).toString()));
        auto* when
            = new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textMuted, ThemedLabel::Placement::Start);
        when->setText(formatDateTime(qint64(movement.value(QStringLiteral("created_at")).toDouble())));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(kind);
        texts->addWidget(when);
        // Negative amounts show in the danger colour; zero and positive ones in the success
        // colour.
        auto* sum = new ThemedLabel(Theme::TextStyle::Body,
            amount < 0 ? &Theme::Colors::danger : &Theme::Colors::success, ThemedLabel::Placement::Start);
        sum->setText(formatSignedCurrency(amount));
        sum->setWordWrap(false);
        line->addLayout(texts, 1);
        line->addWidget(sum);
        m_list->addWidget(row);
    }
    // Retitled here so the log button follows language changes too.
    m_log->setTitle(t(QStringLiteral("cash.log")));
}
