#pragma once

#include "shell/kit/Modal.h"

class Button;
class Input;
class MultiLineInput;
class ThemedLabel;

// The new-customer form of the customers screen: name, phone and a note of several lines.
// Its owner validates and creates the customer, then clears and closes it.
class CustomerFormDialog : public Modal
{
    Q_OBJECT
public:
    explicit CustomerFormDialog(QWidget* host);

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

    ThemedLabel* m_title;
    Input* m_name;
    Input* m_phone;
    MultiLineInput* m_note;
    Button* m_cancel;
    Button* m_save;
};
