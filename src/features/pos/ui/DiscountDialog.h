#pragma once

#include "shell/kit/Modal.h"

#include <optional>

class Button;
class ChipButton;
class Input;
class QButtonGroup;
class QVBoxLayout;
class ThemedLabel;

// Puts a discount on the whole invoice or on one line of the cart, as a percent or a fixed
// amount, with an optional reason.
class DiscountDialog : public Modal
{
    Q_OBJECT
public:
    explicit DiscountDialog(QWidget* host);

    // Lists the current cart lines as targets; the whole invoice is chosen first.
    void openForCart();
    void close();
    void save();

    // nullopt: the whole invoice.
    void setTarget(const std::optional<QString>& productId);
    void setMode(const QString& mode); // "percent" or "amount"
    Input* valueInput() const { return m_value; }
    Input* reasonInput() const { return m_reason; }
    Button* saveButton() const { return m_save; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuildTargets();
    void retranslate();

    ThemedLabel* m_title;
    QVBoxLayout* m_targets;
    QButtonGroup* m_targetGroup;
    ChipButton* m_percent;
    ChipButton* m_fixed;
    Input* m_value;
    Input* m_reason;
    Button* m_save;
    std::optional<QString> m_target;
    QString m_mode = QStringLiteral("percent");
};
