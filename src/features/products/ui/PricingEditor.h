#pragma once

#include "features/products/services/PricingRules.h"

#include <QJsonArray>
#include <QWidget>

class Button;
class ChipButton;
class GlowSwitch;
class Input;
class QVBoxLayout;
class ThemedLabel;

// A product's pricing rules: sale by group, quantity offers, packagings and customer prices.
// Every change must still read as valid rules; one that does not is refused with a notice.
class PricingEditor : public QWidget
{
    Q_OBJECT
public:
    explicit PricingEditor(QWidget* parent = nullptr);

    const PricingDocument& rules() const { return m_rules; }
    void setRules(const PricingDocument& rules);
    void setCustomers(const QJsonArray& customers);

    // A group is stored, or its cost or price is being typed.
    bool hasGroup() const;
    // The group typed in the fields when any of its amounts is typed, else the stored one.
    std::optional<PricingGroup> effectiveGroup() const;

    Input* groupQuantity() const { return m_groupQuantity; }
    Input* groupCost() const { return m_groupCost; }
    Input* groupPrice() const { return m_groupPrice; }
    Button* saveGroupButton() const { return m_saveGroup; }
    Button* removeGroupButton() const { return m_removeGroup; }
    ThemedLabel* groupProfit() const { return m_groupProfit; }
    GlowSwitch* offersSwitch() const { return m_offersSwitch; }
    Input* offerQuantity() const { return m_offerQuantity; }
    Input* offerPrice() const { return m_offerPrice; }
    Button* addOfferButton() const { return m_addOffer; }
    Input* packName() const { return m_packName; }
    Input* packFactor() const { return m_packFactor; }
    Input* packPrice() const { return m_packPrice; }
    Button* addPackButton() const { return m_addPack; }
    Input* customerPrice() const { return m_customerPrice; }
    Button* saveCustomerPriceButton() const { return m_saveCustomerPrice; }
    ChipButton* customerChip(const QString& customerId) const;

    void saveGroup();
    void removeGroup();
    void addOffer();
    void addPack();
    void saveCustomerPrice();

signals:
    void rulesChanged();
    // Unit cost and unit price that a saved group gives.
    void groupApplied(double unitCost, double unitPrice);
    void groupRemoved();
    // The group fields were typed in: whether the form's own prices apply may have changed.
    void groupDraftChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    bool apply(const PricingDocument& next);
    void retranslate();
    void refreshLists();
    void refreshGroup();
    void rebuildCustomers();
    void chooseCustomer(const QString& id);

    PricingDocument m_rules;
    QJsonArray m_customers;
    QString m_customer;

    ThemedLabel* m_groupTitle;
    ThemedLabel* m_groupHint;
    Input* m_groupQuantity;
    Input* m_groupCost;
    Input* m_groupPrice;
    ThemedLabel* m_groupProfit;
    Button* m_saveGroup;
    Button* m_removeGroup;

    ThemedLabel* m_offersTitle;
    GlowSwitch* m_offersSwitch;
    ThemedLabel* m_offersState;
    QVBoxLayout* m_offerRows;
    Input* m_offerQuantity;
    Input* m_offerPrice;
    Button* m_addOffer;

    ThemedLabel* m_packsTitle;
    QVBoxLayout* m_packRows;
    Input* m_packName;
    Input* m_packFactor;
    Input* m_packPrice;
    Button* m_addPack;

    ThemedLabel* m_customersTitle;
    QWidget* m_customerChips;
    Input* m_customerPrice;
    Button* m_saveCustomerPrice;
};
