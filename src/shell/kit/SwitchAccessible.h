#pragma once

#include <QAccessibleWidget>

class GlowSwitch;

// Reports a GlowSwitch as a checkable switch named by its label, with its checked and
// disabled states; toggling through accessibility acts like a click.
class SwitchAccessible : public QAccessibleWidget
{
public:
    explicit SwitchAccessible(GlowSwitch* glowSwitch);

    // Registers the factory once per process.
    static void install();

    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    GlowSwitch* glowSwitch() const;
};
