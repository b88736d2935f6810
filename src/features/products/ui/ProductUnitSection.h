#pragma once

#include <QJsonObject>
#include <QWidget>

class ChipButton;
class Input;
class ThemedLabel;

// The product's unit in its form: chips for the usual units over a free field (a piece, the
// default, is the empty field), and a secondary unit sold as a number of base units.
class ProductUnitSection : public QWidget
{
    Q_OBJECT
public:
    explicit ProductUnitSection(QWidget* parent = nullptr);

    void clear();
    void load(const QJsonObject& product);
    // unit, sale_unit and sale_unit_factor as the catalogue takes them. The secondary unit counts
    // only when both its name and its factor are typed; the catalogue checks it.
    void writeTo(QJsonObject& input) const;

    Input* unitInput() const { return m_unit; }
    ChipButton* unitChip(const QString& unit) const;
    ThemedLabel* weightHint() const { return m_weightHint; }
    Input* saleUnitName() const { return m_saleUnitName; }
    Input* saleUnitFactor() const { return m_saleUnitFactor; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void updateChips();

    QWidget* m_chips;
    Input* m_unit;
    ThemedLabel* m_pieceHint;
    ThemedLabel* m_weightHint;
    ThemedLabel* m_saleUnitTitle;
    ThemedLabel* m_saleUnitHint;
    Input* m_saleUnitName;
    Input* m_saleUnitFactor;
};
