/*
 * Takes the cash side of a sale: a method chip, quick-amount chips, the amount received and the
 * change. The owner calls showTotal whenever the total or the typed amount changes. showTotal
 * resets the placeholder, recomputes the change and updates the chips from that total and the
 * field's text. Typing and Enter reach the owner only through receivedChanged and submitted.
 * retranslate sets the fixed texts, while chip labels arrive with each showTotal.
 */
#include "features/pos/ui/CashPaymentEntry.h"

#include "app/CurrencyFormat.h"
#include "app/Money.h"
#include "app/Translator.h"
#include "features/cart/services/TillInput.h"
#include "features/pos/services/CheckoutSale.h"
#include "features/pos/ui/LabelValueRow.h"
#include "shell/kit/ChipButton.h"
#include "shell/kit/DecimalDraftValidator.h"
#include "shell/kit/Input.h"
#include "shell/kit/ThemedLabel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

CashPaymentEntry::CashPaymentEntry(QWidget* parent)
    : QWidget(parent)
    , m_paymentLabel(LabelValueRow::makeLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary))
    , m_cash(new ChipButton)
    , m_presetRow(new QHBoxLayout)
    , m_received(new Input)
    , m_changeLabel(LabelValueRow::makeLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary))
    , m_change(LabelValueRow::makeLabel(Theme::TextStyle::Body, &Theme::Colors::success))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::sm);
    // The method beside its label: the payment column keeps its height for the total.
    auto* method = new QHBoxLayout;
    method->addWidget(m_paymentLabel, 1);
    m_cash->setChecked(true);
    m_cash->setCheckable(true);
    method->addWidget(m_cash);
    layout->addLayout(method);
    m_presetRow->setSpacing(Theme::Spacing::xs);
    layout->addLayout(m_presetRow);
    // Only decimal drafts can be typed, and the hint asks input methods for formatted numbers.
    m_received->lineEdit()->setValidator(new DecimalDraftValidator(m_received->lineEdit()));
    m_received->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    layout->addWidget(m_received);
    layout->addWidget(new LabelValueRow(m_changeLabel, m_change));

    // A single payment choice for now: the chip stays chosen.
    connect(m_cash, &QAbstractButton::clicked, this, [this] { m_cash->setChecked(true); });
    connect(m_received->lineEdit(), &QLineEdit::textChanged, this, &CashPaymentEntry::receivedChanged);
    connect(m_received->lineEdit(), &QLineEdit::returnPressed, this, &CashPaymentEntry::submitted);
}

double CashPaymentEntry::receivedAmount(double total) const
{
    const QString text = m_received->text().trimmed();
    // An empty field stands for the exact total, so paying the exact amount needs no typing.
    return text.isEmpty() ? total : decimalAmount(text);
}

QString CashPaymentEntry::changeText() const
{
    return m_change->text();
}

void CashPaymentEntry::showTotal(double total)
{
    const double received = receivedAmount(total);
    // Written as it would be typed: "1.270 DA" in Arabic would invite "1.270", which reads 1,27.
    m_received->setPlaceholderText(formatEditableAmount(total));
    // A field that reads as no amount shows a change of 0.
    m_change->setText(formatCurrency(std::isfinite(received) ? changeFor(total, received) : 0));
    updatePresets(total);
}

void CashPaymentEntry::clear()
{
    m_received->setText(QString());
}

void CashPaymentEntry::updatePresets(double total)
{
    const double received = receivedAmount(total);
    const QList<CashPreset> presets = cashPresetsForTotal(total, t(QStringLiteral("message156")));
    // Chips are remade only when their count changes; otherwise the existing ones get the new
    // labels and amounts.
    if (presets.size() != m_presetChips.size()) {
        qDeleteAll(m_presetChips);
        m_presetChips.clear();
        for (qsizetype i = 0; i < presets.size(); ++i) {
            auto* chip = new ChipButton;
            connect(chip, &QAbstractButton::clicked, this,
                [this, chip] { m_received->setText(formatEditableAmount(chip->property("amount").toDouble())); });
            m_presetRow->insertWidget(int(i), chip);
            m_presetChips.append(chip);
        }
    }
    for (qsizetype i = 0; i < presets.size(); ++i) {
        ChipButton* chip = m_presetChips.at(i);
        chip->setText(presets.at(i).label);
        chip->setProperty("amount", presets.at(i).amount);
        // Compared in minor units so float noise does not matter. With an empty field and a total
        // of 1500, received is 1500 and a 1500 preset shows chosen.
        chip->setChecked(std::isfinite(received) && toMinor(presets.at(i).amount) == toMinor(received));
    }
}

void CashPaymentEntry::retranslate()
{
    m_paymentLabel->setText(t(QStringLiteral("message261")));
    m_cash->setText(t(QStringLiteral("message162")));
    m_received->setLabel(t(QStringLiteral("message166")));
    m_changeLabel->setText(t(QStringLiteral("message167")));
}
