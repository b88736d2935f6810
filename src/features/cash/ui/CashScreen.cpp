/*
 * Shows the cash drawer: the balance, a breakdown of it by movement kind, a card for the opening
 * balance, a form for manual movements and the movement log. Each time the screen is shown it
 * reloads through the protected services, and a latest-request ticket makes sure only the newest
 * reload updates the view. A stacked widget switches between the loading, error and content
 * states. The loading state appears only before the first successful load. Saving an opening or a
 * manual movement disables both save buttons until the call finishes, then reloads on success.
 */
#include "features/cash/ui/CashScreen.h"

#include "app/CurrencyFormat.h"
#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Money.h"
#include "app/Translator.h"
#include "features/cash/services/CashRepository.h"
#include "features/cash/ui/MovementDetailsDialog.h"
#include "services/ProtectedServices.h"
#include "shell/kit/AmountText.h"
#include "shell/kit/Button.h"
#include "shell/kit/Card.h"
#include "shell/kit/CashMovementRow.h"
#include "shell/kit/ChoiceButtons.h"
#include "shell/kit/ContentWidthLimit.h"
#include "shell/kit/EmptyState.h"
#include "shell/kit/Input.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/LayoutWidgets.h"
#include "shell/kit/LoadingState.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/DialogHost.h"
#include "shell/navigation/ToastHost.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <array>

Q_LOGGING_CATEGORY(lcCashScreen, "tillvane.cash")

namespace {

// Carries both reads of one reload from the service call to its completion callback.
struct LedgerView
{
    QJsonArray movements; // newest first
    double balance = 0;
};

// One row of the breakdown: a translation key and the movement kinds whose amounts it adds up.
struct BreakdownLine
{
    const char16_t* labelKey;
    QStringList kinds;
};

// Every manual kind, archive lines included, sums into the manual line.
const std::array<BreakdownLine, 5>& breakdownLines()
{
    // Built once and returned by reference; display recognises the manual line by its containing
    // "correct".
    static const std::array<BreakdownLine, 5> lines { {
        { u"cash.kindOpening", { QStringLiteral("opening") } },
        { u"cash.kindSale", { QStringLiteral("sale") } },
        { u"cash.kindDebt", { QStringLiteral("debt") } },
        { u"cash.kindExpense", { QStringLiteral("expense") } },
        { u"cash.kindManual", { QStringLiteral("add"), QStringLiteral("withdraw"), QStringLiteral("correct") } },
    } };
    return lines;
}

ThemedLabel* label(Theme::TextStyle style, Theme::ColorName color)
{
    return new ThemedLabel(style, color, ThemedLabel::Placement::Start);
}

} // namespace

// The details dialog takes the parent widget as its parent when one is given, and this screen
// otherwise.
CashScreen::CashScreen(ProtectedServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_states(new QStackedWidget)
    , m_loadingState(new LoadingState)
    , m_errorState(new EmptyState)
    , m_balanceTitle(label(Theme::TextStyle::Body, &Theme::Colors::textSecondary))
    , m_balance(label(Theme::TextStyle::H1, &Theme::Colors::primary))
    , m_breakdown(new QVBoxLayout)
    , m_legacyNote(label(Theme::TextStyle::Caption, &Theme::Colors::textMuted))
    , m_openingTitle(label(Theme::TextStyle::H3, &Theme::Colors::textPrimary))
    , m_openingHint(label(Theme::TextStyle::Body, &Theme::Colors::textSecondary))
    , m_openingAmount(new Input)
    , m_openingSave(new Button(QString(), Button::Variant::Primary))
    , m_movementTitle(label(Theme::TextStyle::H3, &Theme::Colors::textPrimary))
    , m_kind(new ChoiceButtons)
    , m_amount(new Input)
    , m_reason(new Input)
    , m_save(new Button(QString(), Button::Variant::Primary))
    , m_logTitle(label(Theme::TextStyle::H3, &Theme::Colors::textPrimary))
    , m_emptyLog(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textMuted, ThemedLabel::Placement::Centre))
    , m_log(new QVBoxLayout)
    , m_details(new MovementDetailsDialog(services, parent ? parent : this))
{
    setObjectName(QStringLiteral("cashScreen"));
    m_balance->setObjectName(QStringLiteral("cashBalance"));
    m_errorState->setObjectName(QStringLiteral("cashError"));
    m_emptyLog->setObjectName(QStringLiteral("cashEmptyLog"));
    m_content = buildContent();
    m_states->addWidget(m_loadingState);
    m_states->addWidget(m_errorState);
    m_states->addWidget(m_content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Cards read better at a shop's usual width than stretched across a large screen. The page
    // inside the scroll area brings its own side padding, which is the list column's margin.
    new ContentWidthLimit(this, layout, Theme::ContentColumn::list.width + 2 * Theme::Spacing::md, 0);
    layout->addWidget(m_states);
    // Gives every label its text before the first load, so the loading state already shows a
    // message.
    retranslate();
}

CashScreen::~CashScreen()
{
    // When a parent was given, the dialog is not a child of this screen and would outlive it, so
    // it is deleted here.
    delete m_details.data();
}

QWidget* CashScreen::buildContent()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(Theme::Spacing::md, Theme::Spacing::md, Theme::Spacing::md, Theme::Spacing::md);
    column->setSpacing(Theme::Spacing::md);
    column->addWidget(buildBalanceCard());
    // Kept so display can show the card only while no opening movement exists.
    m_openingCard = buildOpeningCard();
    column->addWidget(m_openingCard);
    column->addWidget(buildMovementCard());

    auto* logCard = new Card;
    logCard->addWidget(m_logTitle);
    logCard->addWidget(m_emptyLog);
    m_log->setSpacing(0);
    logCard->contentLayout()->addLayout(m_log);
    column->addWidget(logCard);
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the page follow the viewport's width, so only vertical scrolling is needed.
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    return scroll;
}

Card* CashScreen::buildBalanceCard()
{
    auto* card = new Card;
    card->addWidget(m_balanceTitle);
    card->addWidget(m_balance);
    m_breakdown->setSpacing(Theme::Spacing::xs);
    card->contentLayout()->addLayout(m_breakdown);
    card->addWidget(m_legacyNote);
    return card;
}

Card* CashScreen::buildOpeningCard()
{
    auto* card = new Card;
    card->setObjectName(QStringLiteral("cashOpeningCard"));
    m_openingAmount->setObjectName(QStringLiteral("cashOpeningAmount"));
    m_openingSave->setObjectName(QStringLiteral("cashOpeningSave"));
    m_openingAmount->setPlaceholderText(QStringLiteral("0"));
    restrictToAmountCharacters(m_openingAmount->lineEdit());
    card->addWidget(m_openingTitle);
    card->addWidget(m_openingHint);
    card->addWidget(m_openingAmount);
    card->addWidget(m_openingSave);
    // Stays hidden until display finds the loaded movements have no opening.
    card->hide();
    connect(m_openingSave, &QAbstractButton::clicked, this, &CashScreen::saveOpening);
    return card;
}

Card* CashScreen::buildMovementCard()
{
    auto* card = new Card;
    m_kind->addChoice(QStringLiteral("add"), QStringLiteral("cash.add"));
    m_kind->addChoice(QStringLiteral("withdraw"), QStringLiteral("cash.withdraw"));
    m_kind->addChoice(QStringLiteral("correct"), QStringLiteral("cash.correct"));
    m_kind->setCurrent(QStringLiteral("add"));
    // A tap on a choice makes it the current kind, which saveMovement reads.
    connect(m_kind, &ChoiceButtons::chosen, m_kind, &ChoiceButtons::setCurrent);
    m_amount->setObjectName(QStringLiteral("cashAmount"));
    m_reason->setObjectName(QStringLiteral("cashReason"));
    m_save->setObjectName(QStringLiteral("cashSave"));
    m_amount->setPlaceholderText(QStringLiteral("0"));
    restrictToAmountCharacters(m_amount->lineEdit());
    card->addWidget(m_movementTitle);
    card->addWidget(m_kind);
    card->addWidget(m_amount);
    card->addWidget(m_reason);
    card->addWidget(m_save);
    connect(m_save, &QAbstractButton::clicked, this, &CashScreen::saveMovement);
    return card;
}

// Reloads ask for the movements and the balance in one service call.
void CashScreen::reload()
{
    m_loading = true;
    const LatestRequest::Ticket request = m_requests.next();
    // After the first successful load, later reloads keep the current content visible instead of
    // flashing the loading state.
    if (!m_loadedOnce)
        m_states->setCurrentWidget(m_loadingState);
    whenFinished(
        this, m_services.call([](ServiceSet& services) {
            LedgerView view;
            view.movements = services.cash->getMovements();
            view.balance = services.cash->getBalance();
            return view;
        }),
        [this, request](const LedgerView& view) {
            // A newer reload has started since, so this older result is dropped rather than
            // overwriting fresher data.
            if (!m_requests.isCurrent(request))
                return;
            m_movements = view.movements;
            m_balanceValue = view.balance;
            m_loading = false;
            m_loadedOnce = true;
            display();
            m_states->setCurrentWidget(m_content);
            emit loaded();
        },
        [this, request](const std::exception_ptr& failure) {
            // A failure from a reload that has been superseded is ignored too.
            if (!m_requests.isCurrent(request))
                return;
            qCWarning(lcCashScreen) << "Failed to load the cash ledger:" << describeFailure(failure);
            m_loading = false;
            m_errorState->setTitle(t(QStringLiteral("message020")));
            m_errorState->setMessage(errorMessage(failure, t(QStringLiteral("cash.invalid"))));
            m_states->setCurrentWidget(m_errorState);
            // The signal fires on failure as well as success, so anything waiting on a reload is
            // released either way.
            emit loaded();
        });
}

void CashScreen::display()
{
    // The balance comes from the service, not from summing the loaded movements.
    m_balance->setText(formatCurrency(m_balanceValue));

    // The breakdown rows are rebuilt from scratch, so repeat calls do not stack rows.
    clearLayout(m_breakdown);
    bool hasOpening = false;
    QHash<QString, qint64> byKind;
    for (const QJsonValue& value : std::as_const(m_movements)) {
        const QJsonObject movement = value.toObject();
        const QString kind = movement.value(QStringLiteral("kind")).toString();
        hasOpening = hasOpening || kind == QLatin1String("opening");
        // Amounts are read as JSON doubles and truncated to whole hundredths before summing per
        // kind.
        byKind[kind] += qint64(movement.value(QStringLiteral("amount_minor")).toDouble());
    }
    for (const BreakdownLine& line : breakdownLines()) {
        qint64 sum = 0;
        for (const QString& kind : line.kinds)
            sum += byKind.value(kind);
        // Only the manual line also takes in kinds that no breakdown line lists. For example, add
        // 1000, correct 500 and an unlisted kind of 200 give a manual line of 1700 hundredths.
        if (line.kinds.contains(QStringLiteral("correct"))) {
            // Kinds this screen does not know still belong to the drawer: count them as manual.
            for (auto it = byKind.cbegin(); it != byKind.cend(); ++it) {
                bool known = false;
                // A kind counts as known if any line lists it, the manual line included.
                for (const BreakdownLine& other : breakdownLines())
                    known = known || other.kinds.contains(it.key());
                if (!known)
                    sum += it.value();
            }
        }
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("cashBreakdownRow"));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto* name = label(Theme::TextStyle::Body, &Theme::Colors::textSecondary);
        name->setObjectName(QStringLiteral("cashBreakdownLabel"));
        name->setText(t(QString::fromUtf16(line.labelKey)));
        auto* amount = label(Theme::TextStyle::Body, &Theme::Colors::textPrimary);
        amount->setObjectName(QStringLiteral("cashBreakdownAmount"));
        amount->setWordWrap(false);
        amount->setText(formatCurrency(fromMinor(sum)));
        rowLayout->addWidget(name, 1);
        rowLayout->addWidget(amount);
        m_breakdown->addWidget(row);
    }

    // The opening card is offered only while the loaded list has no "opening" movement, so it
    // disappears after the reload that follows saving one.
    m_openingCard->setVisible(!hasOpening);

    clearLayout(m_log);
    m_emptyLog->setVisible(m_movements.isEmpty());
    for (const QJsonValue& value : std::as_const(m_movements)) {
        auto* row = new CashMovementRow(value.toObject());
        // Each row's view request opens the shared details dialog for that movement.
        connect(row, &CashMovementRow::viewRequested, m_details.data(), &MovementDetailsDialog::showMovement);
        m_log->addWidget(row);
    }
}

void CashScreen::saveOpening()
{
    // Ignored while a save is running, which keeps one request in flight.
    if (m_saving)
        return;
    const std::optional<double> amount = amountFromText(m_openingAmount->text());
    // Zero is accepted, as the repository allows a zero opening; negative or unparsable input is
    // stopped here before any call.
    if (!amount || *amount < 0) {
        showError(t(QStringLiteral("cash.invalid")));
        return;
    }
    const double value = *amount;
    confirmAction({ t(QStringLiteral("cash.setOpening")), t(QStringLiteral("cash.openingQuestion")),
                      t(QStringLiteral("cash.save")), t(QStringLiteral("message044")), false },
        [this, value, guard = QPointer<CashScreen>(this)](bool confirmed) {
            // The guard stops the reply from touching a screen destroyed while the confirmation
            // was open.
            if (!confirmed || !guard)
                return;
            setSaving(true);
            whenFinished(
                this, m_services.call([value](ServiceSet& services) {
                    services.cash->adjust(QStringLiteral("opening"), value, QString());
                }),
                [this] {
                    setSaving(false);
                    m_openingAmount->setText(QString());
                    notify({ t(QStringLiteral("cash.opening")), t(QStringLiteral("cash.openingSaved")) }, {});
                    // The reload brings the new opening into the balance and hides the opening
                    // card.
                    reload();
                },
                [this](const std::exception_ptr& failure) {
                    setSaving(false);
                    showError(errorMessage(failure, t(QStringLiteral("cash.invalid"))));
                });
        });
}

void CashScreen::saveMovement()
{
    if (m_saving)
        return;
    const QString kind = m_kind->current();
    const std::optional<double> amount = amountFromText(m_amount->text());
    const bool mustBePositive = kind == QLatin1String("add") || kind == QLatin1String("withdraw");
    // Negative and zero values pass for "correct", which names a target balance; the repository
    // repeats these checks.
    if (!amount || (mustBePositive && *amount <= 0)) {
        showError(t(QStringLiteral("cash.invalid")));
        return;
    }
    const double value = *amount;
    // Passed as typed; the repository trims the reason and checks its length.
    const QString reason = m_reason->text();
    setSaving(true);
    whenFinished(
        this,
        m_services.call([kind, value, reason](ServiceSet& services) { services.cash->adjust(kind, value, reason); }),
        [this] {
            setSaving(false);
            // The inputs are cleared only on success, so a failed save keeps what was entered.
            m_amount->setText(QString());
            m_reason->setText(QString());
            reload();
        },
        [this](const std::exception_ptr& failure) {
            setSaving(false);
            showError(errorMessage(failure, t(QStringLiteral("cash.invalid"))));
        });
}

// Both save buttons are disabled together, so neither form can start a save while the other's
// runs.
void CashScreen::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setEnabled(!saving);
    m_openingSave->setEnabled(!saving);
}

void CashScreen::showError(const QString& message)
{
    notify({ t(QStringLiteral("message020")), message }, {});
}

QString CashScreen::balanceText() const
{
    return m_balance->text();
}

QStringList CashScreen::breakdownTexts() const
{
    // Reads each breakdown row back as "label|amount", finding its labels by the object names
    // display gave them.
    QStringList lines;
    for (int i = 0; i < m_breakdown->count(); ++i) {
        QWidget* row = m_breakdown->itemAt(i)->widget();
        auto* name = row->findChild<ThemedLabel*>(QStringLiteral("cashBreakdownLabel"));
        auto* amount = row->findChild<ThemedLabel*>(QStringLiteral("cashBreakdownAmount"));
        lines.append(name->text() + u'|' + amount->text());
    }
    return lines;
}

bool CashScreen::isOpeningOffered() const
{
    // Asks whether the card would be visible within this screen, whatever the screen's own
    // visibility.
    return m_openingCard->isVisibleTo(this);
}

QList<CashMovementRow*> CashScreen::rows() const
{
    return widgetsInLayout<CashMovementRow>(m_log);
}

bool CashScreen::showsError() const
{
    return m_states->currentWidget() == m_errorState;
}

bool CashScreen::showsEmptyLog() const
{
    return m_emptyLog->isVisibleTo(this);
}

void CashScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Every show reloads, so the screen reflects movements booked elsewhere while it was hidden.
    reload();
}

void CashScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // The breakdown labels are translated in display, so they are rebuilt, but only once there
        // is loaded data to show.
        if (m_loadedOnce)
            display();
    }
}

void CashScreen::retranslate()
{
    m_loadingState->setMessage(t(QStringLiteral("message035")));
    m_balanceTitle->setText(t(QStringLiteral("cash.balance")));
    m_legacyNote->setText(t(QStringLiteral("cash.legacyNote")));
    m_openingTitle->setText(t(QStringLiteral("cash.setOpening")));
    m_openingHint->setText(t(QStringLiteral("cash.openingQuestion")));
    // The symbol amounts are shown with, which follows the shop's currency.
    const QString amountLabel
        = t(QStringLiteral("cash.amount"), { { QStringLiteral("symbol"), currentCurrencySymbol() } });
    m_openingAmount->setLabel(amountLabel);
    m_openingSave->setTitle(t(QStringLiteral("cash.save")));
    m_movementTitle->setText(t(QStringLiteral("cash.log")));
    m_amount->setLabel(amountLabel);
    m_reason->setLabel(t(QStringLiteral("cash.reason")));
    m_save->setTitle(t(QStringLiteral("cash.save")));
    m_logTitle->setText(t(QStringLiteral("cash.log")));
    m_emptyLog->setText(t(QStringLiteral("cash.empty")));
}
