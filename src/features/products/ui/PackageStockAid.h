#pragma once

#include <QWidget>

#include <functional>

class Input;

// Counts a stock from whole packages and loose units: typing in either field gives
// packages x units per package + loose, once both read as whole numbers.
class PackageStockAid : public QWidget
{
    Q_OBJECT
public:
    // `unitsPerPackage` is asked on every keystroke; a value that is not > 0 counts nothing.
    explicit PackageStockAid(std::function<double()> unitsPerPackage, QWidget* parent = nullptr);

    void clear();

    Input* cartonsInput() const { return m_cartons; }
    Input* looseInput() const { return m_loose; }

signals:
    void stockCounted(double stock);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void count();

    std::function<double()> m_unitsPerPackage;
    Input* m_cartons;
    Input* m_loose;
};
