#pragma once

#include "shell/kit/Modal.h"

class Button;
class Input;
class ThemedLabel;

// Adds a customer from the till: name, optional phone and note. Its owner creates the customer
// when saving is asked for and closes it on success.
class NewCustomerDialog : public Modal
{
    Q_OBJECT
public:
    explicit NewCustomerDialog(QWidget* host);

    void openEmpty();
    void close();
    void clearFields();
    void setBusy(bool busy);

    Input* nameInput() const { return m_name; }
    Input* phoneInput() const { return m_phone; }
    Input* noteInput() const { return m_note; }
    Button* saveButton() const { return m_save; }

signals:
    void saveRequested(const QString& name, const QString& phone, const QString& note);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    ThemedLabel* m_title;
    Input* m_name;
    Input* m_phone;
    Input* m_note;
    Button* m_save;
};
