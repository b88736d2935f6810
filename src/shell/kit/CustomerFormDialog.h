#pragma once

#include "shell/kit/Modal.h"

class Button;
class Input;
class MultiLineInput;
class ThemedLabel;

// The new-customer form: name, phone and a note of several lines. Its owner validates and
// creates the customer, then clears and closes it.
class CustomerFormDialog : public Modal
{
    Q_OBJECT
public:
    enum class Purpose
    {
        // The customers screen: "Save" beside "Cancel".
        Register,
        // The till: one button that saves and selects the customer for the sale.
        RegisterAndSelect
    };

    CustomerFormDialog(Purpose purpose, QWidget* host);

    void openEmpty();
    void close();
    void clearFields();
    void setBusy(bool busy);

    Input* nameInput() const { return m_name; }
    Input* phoneInput() const { return m_phone; }
    MultiLineInput* noteInput() const { return m_note; }
    Button* saveButton() const { return m_save; }
    Button* cancelButton() const { return m_cancel; }

signals:
    void saveRequested(const QString& name, const QString& phone, const QString& note);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    Purpose m_purpose;
    ThemedLabel* m_title;
    Input* m_name;
    Input* m_phone;
    MultiLineInput* m_note;
    Button* m_cancel;
    Button* m_save;
};
