#pragma once

#include <QAccessibleWidget>

class Button;

// Reports a kit Button as a button named by its title, with its disabled and busy states;
// pressing it through accessibility obeys the same rules as a click.
class ButtonAccessible : public QAccessibleWidget
{
public:
    explicit ButtonAccessible(Button* button);

    // Registers the factory once per process.
    static void install();

    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    Button* button() const;
};
