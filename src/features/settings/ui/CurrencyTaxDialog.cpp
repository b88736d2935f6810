/*
 * Builds the settings dialog for currency, symbol style and tax rate. Currency rows and the two
 * ChoiceButtons write straight to Preferences when used. Preferences::changed then runs refresh,
 * which marks the selected row and choices and rewrites the preview of previewAmount in the chosen
 * symbol. The tax field is saved only by accept, which parses the text and saves asynchronously,
 * with m_saving blocking a second save. The last error is kept as a key, so retranslate can show
 * it again in the new language.
 */
#include "features/settings/ui/CurrencyTaxDialog.h"

#include "app/CurrencyFormat.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "features/settings/services/TaxEntry.h"
#include "features/settings/ui/CurrencyRow.h"
#include "settings/Preferences.h"
#include "shell/kit/Button.h"
#include "shell/kit/ChoiceButtons.h"
#include "shell/kit/Input.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/DialogHost.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

ThemedLabel* sectionLabel(QWidget* parent)
{
    return new ThemedLabel(
        Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start, parent);
}

} // namespace

CurrencyTaxDialog::CurrencyTaxDialog(Preferences& preferences, QWidget* parent)
    : SettingsDialog(preferences, parent)
    , m_countryLabel(sectionLabel(this))
    , m_symbolTypeLabel(sectionLabel(this))
    , m_symbolType(new ChoiceButtons(this))
    , m_symbolScriptLabel(sectionLabel(this))
    , m_symbolScript(new ChoiceButtons(this))
    , m_previewLabel(
          new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start, this))
    , m_preview(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::primary, ThemedLabel::Placement::Start, this))
    , m_tax(new Input(QString(), this))
{
    auto* currencies = new QVBoxLayout;
    currencies->setSpacing(Theme::Spacing::xs + 2);
    currencies->addWidget(m_countryLabel);
    // One row per supported currency, in the order supportedCurrencies returns them; m_currencies
    // keeps them for lookup and refresh.
    for (const CurrencyEntry& entry : supportedCurrencies()) {
        auto* row = new CurrencyRow(entry.code, this);
        connect(row, &QAbstractButton::clicked, this,
            [this, code = entry.code] { this->preferences().setCurrencyCode(code); });
        currencies->addWidget(row);
        m_currencies.append(row);
    }
    body()->addLayout(currencies);

    m_symbolType->setObjectName(QStringLiteral("symbolType"));
    m_symbolType->addChoice(QStringLiteral("short"), QStringLiteral("settings.symbolShort"));
    m_symbolType->addChoice(QStringLiteral("iso"), QStringLiteral("settings.symbolIso"));
    connect(m_symbolType, &ChoiceButtons::chosen, this,
        [this](const QString& type) { this->preferences().setCurrencySymbolType(type); });
    m_symbolScript->setObjectName(QStringLiteral("symbolScript"));
    m_symbolScript->addChoice(QStringLiteral("latin"), QStringLiteral("settings.symbolLatin"));
    m_symbolScript->addChoice(QStringLiteral("arabic"), QStringLiteral("settings.symbolArabic"));
    connect(m_symbolScript, &ChoiceButtons::chosen, this,
        [this](const QString& script) { this->preferences().setCurrencySymbolLang(script); });
    // Each label and its choice become a small vertical group in the body, the symbol type first
    // and then the script.
    for (auto [label, choice] : { std::pair<QWidget*, QWidget*>(m_symbolTypeLabel, m_symbolType),
             std::pair<QWidget*, QWidget*>(m_symbolScriptLabel, m_symbolScript) }) {
        auto* group = new QVBoxLayout;
        group->setSpacing(Theme::Spacing::xs + 2);
        group->addWidget(label);
        group->addWidget(choice);
        body()->addLayout(group);
    }

    m_preview->setObjectName(QStringLiteral("currencyPreview"));
    m_preview->setWordWrap(false);
    auto* preview = new QHBoxLayout;
    preview->setSpacing(Theme::Spacing::sm);
    preview->addWidget(m_previewLabel);
    // The preview gets the remaining width, and with word wrap off the formatted amount stays on
    // one line.
    preview->addWidget(m_preview, 1);
    body()->addLayout(preview);

    m_tax->setObjectName(QStringLiteral("taxInput"));
    // The validator admits only digits, dots and commas, up to TAX_ENTRY_MAX_LENGTH characters. It
    // does not check the shape, so text like "1.2.3" gets through and is judged by parseTaxEntry
    // in accept.
    m_tax->lineEdit()->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9.,]{0,%1}").arg(TAX_ENTRY_MAX_LENGTH)), m_tax));
    m_tax->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // A zero rate leaves the field empty so the "0" placeholder shows; a positive rate is written
    // with formatEditableAmount.
    const double tax = preferences.values().taxPercent;
    if (tax > 0)
        m_tax->setText(formatEditableAmount(tax));
    body()->addWidget(m_tax);

    // Connected before the first refresh, so every later preference change, including the ones
    // this dialog makes, re-syncs the controls.
    connect(&preferences, &Preferences::changed, this, &CurrencyTaxDialog::refresh);
    setTitleKeys(QStringLiteral("message066"));
    refresh();
}

CurrencyRow* CurrencyTaxDialog::currencyRow(const QString& code) const
{
    // A linear search that returns nullptr when no row has the code.
    for (CurrencyRow* row : m_currencies)
        if (row->code() == code)
            return row;
    return nullptr;
}

QString CurrencyTaxDialog::preview() const
{
    return m_preview->text();
}

void CurrencyTaxDialog::accept()
{
    // While a save is in flight, further accepts such as a second Enter are ignored.
    if (m_saving)
        return;
    // When parseTaxEntry yields nothing, the field shows "tax.invalid" and takes focus, and
    // nothing is saved.
    const std::optional<double> percent = parseTaxEntry(m_tax->text());
    if (!percent) {
        showTaxError(QStringLiteral("tax.invalid"));
        m_tax->lineEdit()->setFocus();
        return;
    }
    // Any earlier error is cleared before the save starts.
    showTaxError({});
    m_saving = true;
    acceptButton()->setLoading(true);
    // On success the dialog closes and a notice is shown, and m_saving stays set. On failure the
    // first callback is not run.
    whenFinished(
        this, preferences().setTaxPercent(*percent),
        [this] {
            close();
            notify({ t(QStringLiteral("message076")), t(QStringLiteral("message351")) }, [] {});
        },
        [this](const std::exception_ptr&) {
            // The preferences error shows above; the dialog stays for another try.
            m_saving = false;
            // The loading state and m_saving are cleared, so the button can be pressed again once
            // the error is shown.
            acceptButton()->setLoading(false);
            showTaxError(QStringLiteral("message022"));
        });
}

void CurrencyTaxDialog::retranslate()
{
    SettingsDialog::retranslate();
    m_countryLabel->setText(t(QStringLiteral("settings.currencyCountry")));
    m_symbolTypeLabel->setText(t(QStringLiteral("settings.currencySymbolType")));
    m_symbolScriptLabel->setText(t(QStringLiteral("settings.currencySymbolLang")));
    m_previewLabel->setText(t(QStringLiteral("settings.currencyPreview")));
    m_tax->setLabel(t(QStringLiteral("tax.rate")));
    m_tax->setPlaceholderText(QStringLiteral("0"));
    // The stored key is translated again, so a visible error switches language with the rest of
    // the dialog.
    showTaxError(m_taxErrorKey);
    refresh();
}

void CurrencyTaxDialog::showTaxError(const QString& key)
{
    // The key is kept rather than the text so retranslate can redo the translation; an empty key
    // clears the error.
    m_taxErrorKey = key;
    m_tax->setError(key.isEmpty() ? QString() : t(key));
}

void CurrencyTaxDialog::refresh()
{
    const PreferencesValues& values = preferences().values();
    for (CurrencyRow* row : std::as_const(m_currencies))
        row->setSelected(row->code() == values.currency);
    m_symbolType->setCurrent(values.currencySymbolType);
    m_symbolScript->setCurrent(values.currencySymbolLang);
    // The preview formats previewAmount (1500) with the symbol that getDisplaySymbol derives from
    // the stored currency, symbol type and script.
    m_preview->setText(formatCurrency(
        previewAmount, getDisplaySymbol(values.currency, values.currencySymbolType, values.currencySymbolLang)));
}
