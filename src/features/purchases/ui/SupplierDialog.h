#pragma once

#include "shell/kit/Modal.h"

class Button;
class Input;
class ThemedLabel;

// The new-supplier form: a name and an optional phone. Its owner checks and saves, then clears
// and closes it.
class SupplierDialog : public Modal
{
    Q_OBJECT
public:
    explicit SupplierDialog(QWidget* host);

    void openEmpty();
    void close();
    void clearFields();
    void setBusy(bool busy);

    Input* nameInput() const { return m_name; }
    Input* phoneInput() const { return m_phone; }
    Button* saveButton() const { return m_save; }
    Button* cancelButton() const { return m_cancel; }

signals:
    void saveRequested(const QString& name, const QString& phone);

protected:
    void changeEvent(QEvent* event) override;

private:
    void requestSave();
    void retranslate();

    ThemedLabel* m_title;
    Input* m_name;
    Input* m_phone;
    Button* m_cancel;
    Button* m_save;
};
