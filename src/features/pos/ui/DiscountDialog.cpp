/*
 * A modal dialog that collects a discount and passes it to the cart. openForCart resets the
 * target, value, reason and mode, then lists the whole invoice and each cart line as exclusive
 * target chips. The percent and amount chips set m_mode. save checks the typed value and calls
 * Cart::applyDiscount with the chosen target, where nullopt means the whole invoice. The target
 * chips are rebuilt from the cart on each open and on each language change, so they follow the
 * current cart lines.
 */
#include "features/pos/ui/DiscountDialog.h"

#include "app/Translator.h"
#include "features/cart/services/Cart.h"
#include "features/cart/services/TillInput.h"
#include "shell/kit/Button.h"
#include "shell/kit/ChipButton.h"
#include "shell/kit/DecimalDraftValidator.h"
#include "shell/kit/Input.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/DialogHost.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

DiscountDialog::DiscountDialog(QWidget* host)
    : Modal(host)
    , m_title(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_targets(new QVBoxLayout)
    , m_targetGroup(new QButtonGroup(this))
    , m_percent(new ChipButton)
    , m_fixed(new ChipButton)
    , m_value(new Input)
    , m_reason(new Input)
    , m_save(new Button(QString(), Button::Variant::Primary))
{
    setObjectName(QStringLiteral("checkoutDiscountDialog"));
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::md);
    layout->addWidget(m_title);
    m_targets->setSpacing(Theme::Spacing::xs);
    layout->addLayout(m_targets);
    auto* modes = new QHBoxLayout;
    modes->addWidget(m_percent);
    modes->addWidget(m_fixed);
    modes->addStretch();
    layout->addLayout(modes);
    // An exclusive group makes the two mode chips behave like radio buttons; setMode also sets
    // their checked state directly.
    auto* modeGroup = new QButtonGroup(this);
    modeGroup->addButton(m_percent);
    modeGroup->addButton(m_fixed);
    // The validator restricts what can be typed to a decimal draft; the value is still checked
    // again in save.
    m_value->lineEdit()->setValidator(new DecimalDraftValidator(m_value->lineEdit()));
    m_value->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    layout->addWidget(m_value);
    layout->addWidget(m_reason);
    layout->addWidget(m_save);
    setContent(content);
    connect(m_percent, &QAbstractButton::clicked, this, [this] { setMode(QStringLiteral("percent")); });
    connect(m_fixed, &QAbstractButton::clicked, this, [this] { setMode(QStringLiteral("amount")); });
    connect(m_save, &QAbstractButton::clicked, this, &DiscountDialog::save);
    // Closing only hides the dialog; the same object is reset and reused by the next openForCart.
    connect(this, &Modal::closeRequested, this, &DiscountDialog::close);
    retranslate();
}

void DiscountDialog::openForCart()
{
    // Reset before rebuildTargets so that the invoice chip (nullopt) starts out checked.
    m_target.reset();
    m_value->setText(QString());
    m_reason->setText(QString());
    setMode(QStringLiteral("percent"));
    rebuildTargets();
    // Runs retranslate again before showing, so the texts match the current language even if it
    // changed while the dialog was hidden.
    retranslate();
    open();
}

void DiscountDialog::close()
{
    hide();
}

void DiscountDialog::setTarget(const std::optional<QString>& productId)
{
    m_target = productId;
    rebuildTargets();
}

void DiscountDialog::setMode(const QString& mode)
{
    // Any value other than "amount" falls back to percent, so m_mode only ever holds one of the
    // two.
    m_mode = mode == QLatin1String("amount") ? mode : QStringLiteral("percent");
    m_percent->setChecked(m_mode == QLatin1String("percent"));
    m_fixed->setChecked(m_mode == QLatin1String("amount"));
}

void DiscountDialog::save()
{
    const double value = decimalAmount(m_value->text());
    // Refuses non-finite parses, negatives, and percents above 100. For example, 150 is refused in
    // percent mode but accepted as a fixed amount; 0 passes in both modes.
    if (!std::isfinite(value) || value < 0 || (m_mode == QLatin1String("percent") && value > 100)) {
        notify({ t(QStringLiteral("message020")), t(QStringLiteral("pricing.invalid")) }, [] {});
        return;
    }
    // A blank or whitespace-only reason is sent as nullopt rather than as an empty string.
    const QString reason = m_reason->text().trimmed();
    Cart::instance().applyDiscount(m_target, m_mode, value, reason.isEmpty() ? std::nullopt : std::optional(reason));
    close();
}

void DiscountDialog::changeEvent(QEvent* event)
{
    Modal::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        rebuildTargets();
    }
}

void DiscountDialog::rebuildTargets()
{
    // The old target chips are taken out of the group and deleted before the new ones are added,
    // so no stale product stays selectable.
    for (QAbstractButton* button : m_targetGroup->buttons()) {
        m_targetGroup->removeButton(button);
        delete button;
    }
    const auto addTarget = [this](const QString& text, const std::optional<QString>& productId) {
        auto* chip = new ChipButton(text);
        // The chip matching the current m_target starts checked, so a rebuild keeps the user's
        // choice.
        chip->setChecked(m_target == productId);
        m_targetGroup->addButton(chip);
        m_targets->addWidget(chip);
        // A click only records the chip's target; the exclusive group keeps a single chip checked.
        connect(chip, &QAbstractButton::clicked, this, [this, productId] { m_target = productId; });
    };
    addTarget(t(QStringLiteral("pricing.invoice")), std::nullopt);
    // One chip per cart line, keyed by productId, in cart order after the invoice chip.
    for (const CartLine& line : Cart::instance().state().items)
        addTarget(line.productName, line.productId);
}

void DiscountDialog::retranslate()
{
    m_title->setText(t(QStringLiteral("pricing.addDiscount")));
    m_percent->setText(t(QStringLiteral("pricing.percent")));
    m_fixed->setText(t(QStringLiteral("pricing.fixed")));
    m_value->setLabel(t(QStringLiteral("digital.amount")));
    m_reason->setLabel(t(QStringLiteral("pricing.reason")));
    m_save->setTitle(t(QStringLiteral("digital.save")));
}
