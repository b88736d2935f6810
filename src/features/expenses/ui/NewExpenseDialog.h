#pragma once

#include "shell/kit/Modal.h"

#include <QJsonObject>

class Button;
class ChoiceButtons;
class ExpenseCategoryPicker;
class Input;
class ThemedLabel;

// The new-expense form: title, amount, cash or not, category and note. It keeps what was typed
// when closed; its owner saves, then resets and closes it.
class NewExpenseDialog : public Modal
{
    Q_OBJECT
public:
    explicit NewExpenseDialog(QWidget* host);

    void close();
    // Back to the initial values: empty fields, cash, "other".
    void reset();
    void setBusy(bool busy);
    // What the fields hold, as createExpense takes it. The amount is the leading decimal number
    // of the text ("," read as the decimal point); none gives 0, which the repository refuses.
    QJsonObject input() const;

    Input* titleInput() const { return m_title; }
    Input* amountInput() const { return m_amount; }
    ChoiceButtons* methodChoice() const { return m_method; }
    ExpenseCategoryPicker* categoryPicker() const { return m_category; }
    Input* noteInput() const { return m_note; }
    Button* saveButton() const { return m_save; }
    Button* cancelButton() const { return m_cancel; }

signals:
    void saveRequested(const QJsonObject& input);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    ThemedLabel* m_heading;
    Input* m_title;
    Input* m_amount;
    ChoiceButtons* m_method;
    ThemedLabel* m_categoryLabel;
    ExpenseCategoryPicker* m_category;
    Input* m_note;
    Button* m_cancel;
    Button* m_save;
    bool m_busy = false;
};
