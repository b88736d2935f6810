#pragma once

#include <QList>
#include <QString>
#include <QWidget>

// Labelled values as horizontal bars, one row each: the label, a bar whose length follows the
// value against the largest, and the value in compact currency after the bar. In Arabic the
// labels stand on the right and the bars grow leftwards.
class BarChart : public QWidget
{
    Q_OBJECT
public:
    struct Item
    {
        QString label;
        double value = 0;
    };

    static constexpr int rowPitch = 38;
    static constexpr double fullLength = 120;
    static constexpr double shortestLength = 2;
    static constexpr int longestLabel = 14;

    explicit BarChart(QWidget* parent = nullptr);

    void setItems(const QList<Item>& items);
    int itemCount() const { return int(m_items.size()); }

    // A label past 14 characters keeps 13 and an ellipsis.
    static QString shownLabel(const QString& label);
    // The bar's length in chart units: over 120 for the largest value (taken as at least 1), never under 2.
    static double barLength(double value, double largest);

    QString emptyText() const;
    QString labelText(int index) const;
    QString valueText(int index) const;
    QRectF labelRect(int index) const;
    QRectF barRect(int index) const;
    QRectF valueRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Columns
    {
        qreal labelWidth;
        qreal valueWidth;
        qreal unit; // pixels per chart unit
    };
    Columns columns() const;
    double largest() const;

    QList<Item> m_items;
};
