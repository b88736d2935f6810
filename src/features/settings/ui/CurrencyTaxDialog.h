#pragma once

#include "features/settings/ui/SettingsDialog.h"

#include <QList>

class ChoiceButtons;
class CurrencyRow;
class Input;
class ThemedLabel;

// Currency, its symbol and the sales tax. A currency, symbol type or script is applied as soon
// as it is picked; the tax is saved with the button (or Enter), clamped to 0..100.
class CurrencyTaxDialog : public SettingsDialog
{
    Q_OBJECT
public:
    static constexpr double previewAmount = 1500;

    explicit CurrencyTaxDialog(Preferences& preferences, QWidget* parent = nullptr);

    Input* taxInput() const { return m_tax; }
    CurrencyRow* currencyRow(const QString& code) const;
    ChoiceButtons* symbolTypeChoice() const { return m_symbolType; }
    ChoiceButtons* symbolScriptChoice() const { return m_symbolScript; }
    QString preview() const;

protected:
    void accept() override;
    void retranslate() override;

private:
    void refresh();
    void showTaxError(const QString& key);

    QList<CurrencyRow*> m_currencies;
    ThemedLabel* m_countryLabel;
    ThemedLabel* m_symbolTypeLabel;
    ChoiceButtons* m_symbolType;
    ThemedLabel* m_symbolScriptLabel;
    ChoiceButtons* m_symbolScript;
    ThemedLabel* m_previewLabel;
    ThemedLabel* m_preview;
    Input* m_tax;
    QString m_taxErrorKey;
    bool m_saving = false;
};
