#pragma once

#include "shell/kit/Button.h"

class HeldBillsController;

// The till's "held bills (n)" button: shown only while bills are held, opens their list.
class HeldBillsButton : public Button
{
    Q_OBJECT

public:
    explicit HeldBillsButton(HeldBillsController& controller, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    HeldBillsController& m_controller;
};
