#pragma once

#include <QAbstractButton>

class ThemedLabel;

// One supported currency in the currency dialog: its country's flag, the country's name in
// the language of the interface, and its Latin and Arabic short symbols. The selected row is
// tinted.
class CurrencyRow : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CurrencyRow(const QString& code, QWidget* parent = nullptr);

    QString code() const { return m_code; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QString countryName() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void retranslate();

    QString m_code;
    ThemedLabel* m_country;
    ThemedLabel* m_symbols;
    bool m_selected = false;
};
