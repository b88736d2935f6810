#pragma once

#include "shell/kit/Modal.h"

#include <QJsonObject>

class Button;
class Input;
class ProtectedServices;
class QLabel;
class ThemedLabel;

// Sells something that is not in the catalogue yet: a price, optionally a cost, a name and a
// photo make a product on the spot, which the till then puts in the cart.
class QuickProductDialog : public Modal
{
    Q_OBJECT
public:
    QuickProductDialog(ProtectedServices& services, QWidget* host);

    void openEmpty();
    void close();
    bool isBusy() const { return m_busy; }

    Input* priceInput() const { return m_price; }
    Input* costInput() const { return m_cost; }
    Input* nameInput() const { return m_name; }
    void pickPhoto();
    void clearPhoto();
    void add();

signals:
    void productCreated(const QJsonObject& product);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void setBusy(bool busy);
    void showPhoto();
    void clearFields();

    ProtectedServices& m_services;
    ThemedLabel* m_help;
    Input* m_price;
    Input* m_cost;
    Input* m_name;
    QLabel* m_photo;
    Button* m_pick;
    Button* m_clearPhoto;
    ThemedLabel* m_costNote;
    Button* m_add;
    QString m_photoUri;
    // A product made by an attempt that failed afterwards is reused, not made twice.
    QString m_createdId;
    bool m_busy = false;
};
