#pragma once

#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QStringList>
#include <QWidget>

class Button;
class QCategoryAxis;
class QChart;
class QChartView;
class QLineSeries;
class QAreaSeries;
class QScatterSeries;
class QVBoxLayout;
class ThemedLabel;

// One measure of a trend report over time: a line over a light area down to 0, a dashed zero
// line, five value grid lines in compact currency and a time label on every sixth or so point.
// Time runs left to right in both languages; in Arabic the value axis sits on the right.
// A point is selected by a click or by Left/Right and then shows its label and value.
class TrendChart : public QWidget
{
    Q_OBJECT
public:
    enum class Measure
    {
        Sales,
        Profit,
        Debt
    };

    static constexpr int minimumDrawingWidth = 560;

    explicit TrendChart(QWidget* parent = nullptr);

    // `report` holds `points` (start, end, sales, profit, debt), `granularity` and `range`.
    void setTrend(const QJsonObject& report, Measure measure);

    int pointCount() const { return int(m_values.size()); }
    QList<double> values() const { return m_values; }
    QStringList pointLabels() const { return m_labels; }
    // The points whose time label is on the axis, and the texts of the value grid, lowest first.
    QList<int> labelledPoints() const;
    QStringList valueAxisLabels() const { return m_axisTexts; }
    double axisMinimum() const;
    double axisMaximum() const;
    bool valueAxisOnRight() const;
    QString sumText() const;
    QString rangeText() const;
    QString hintText() const;

    int selectedPoint() const { return m_selected; }
    void selectPoint(int index);
    QString selectionText() const;
    // Where point `index` is drawn, in this widget's coordinates.
    QPointF pointPosition(int index) const;

    bool showsZeroNote() const;
    Button* tableToggle() const { return m_tableToggle; }
    bool showsTable() const;
    // The value table as "label|value" lines.
    QStringList tableRows() const;

signals:
    void pointSelected(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString pointLabel(qint64 start) const;
    QString valueText(double value) const;
    void rebuild();
    void rebuildAxes();
    void rebuildTable();
    void applyTheme();
    void updateSelection();
    void retranslate();

    QJsonObject m_report;
    Measure m_measure = Measure::Sales;
    QList<double> m_values;
    QList<qint64> m_starts;
    QStringList m_labels;
    QStringList m_axisTexts;
    int m_selected = -1;

    ThemedLabel* m_hint;
    ThemedLabel* m_sum;
    ThemedLabel* m_range;
    ThemedLabel* m_selection;
    ThemedLabel* m_zeroNote;
    QChart* m_chart;
    QChartView* m_view;
    QLineSeries* m_line;
    QLineSeries* m_base;
    QLineSeries* m_zero;
    QAreaSeries* m_area;
    QScatterSeries* m_marker;
    QCategoryAxis* m_timeAxis;
    QCategoryAxis* m_valueAxis;
    QCategoryAxis* m_spacerAxis;
    Button* m_tableToggle;
    QWidget* m_table;
    QVBoxLayout* m_tableRows;
};
