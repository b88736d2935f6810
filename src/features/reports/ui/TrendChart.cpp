/*
 * Charts one measure of a trend report (sales, profit or debt) as a filled line over time, with
 * the total, the date range, a note when every value is zero, a selectable point and an optional
 * table of values. setTrend pulls the start times and the chosen values out of the report's
 * points, and rebuild turns them into series, axes and table rows, then refreshes the selection.
 * Viewport clicks and the Left and Right keys both go through selectPoint, which clamps the index
 * and emits pointSelected. retranslate holds the text-only parts, and changeEvent re-runs it
 * together with rebuild on language or direction changes.
 */
#include "features/reports/ui/TrendChart.h"

#include "app/CurrencyFormat.h"
#include "app/DisplayLocale.h"
#include "app/Translator.h"
#include "features/reports/ui/TrendScale.h"
#include "shell/kit/Button.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/theme/ThemeNotifier.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLineSeries>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kTrendPointSize = 7;
constexpr qreal kTrendSelectedPointSize = 13;
constexpr int kTrendChartHeight = 260;

// Sales, and any value not listed, maps to the "sales" field.
const char* trendMeasureField(TrendChart::Measure measure)
{
    switch (measure) {
    case TrendChart::Measure::Profit:
        return "profit";
    case TrendChart::Measure::Debt:
        return "debt";
    case TrendChart::Measure::Sales:
        break;
    }
    return "sales";
}

// QCategoryAxis keys its categories by label: equal texts (a flat or tiny scale) get invisible
// zero-width marks so that every grid line keeps its own label.
QString uniqueAxisLabel(const QString& text, QStringList& used)
{
    // For example, a second "0" becomes "0" plus one zero-width space, and a third gets two.
    QString label = text;
    while (used.contains(label))
        label.append(QChar(0x200B));
    used.append(label);
    return label;
}

} // namespace

TrendChart::TrendChart(QWidget* parent)
    : QWidget(parent)
    , m_hint(ThemedLabel::hint())
    , m_sum(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_range(new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
    , m_selection(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::primary, ThemedLabel::Placement::Start))
    , m_zeroNote(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textMuted, ThemedLabel::Placement::Centre))
    , m_chart(new QChart)
    , m_view(new QChartView(m_chart))
    , m_line(new QLineSeries)
    , m_base(new QLineSeries)
    , m_zero(new QLineSeries)
    , m_area(new QAreaSeries(m_line, m_base))
    , m_marker(new QScatterSeries)
    , m_timeAxis(new QCategoryAxis)
    , m_valueAxis(new QCategoryAxis)
    , m_spacerAxis(new QCategoryAxis)
    , m_tableToggle(new Button(QString(), Button::Variant::Ghost))
    , m_table(new QWidget)
    , m_tableRows(new QVBoxLayout(m_table))
{
    setObjectName(QStringLiteral("trendChart"));
    setFocusPolicy(Qt::StrongFocus);
    m_sum->setObjectName(QStringLiteral("trendSum"));
    m_selection->setObjectName(QStringLiteral("trendSelection"));
    m_zeroNote->setObjectName(QStringLiteral("trendZero"));
    m_tableToggle->setObjectName(QStringLiteral("trendTableToggle"));
    m_tableToggle->setSize(Button::Size::Small);

    m_chart->legend()->hide();
    m_chart->setBackgroundVisible(false);
    m_chart->setMargins(QMargins(8, 8, 8, 4));
    // The chart is drawn left to right whatever the language: time reads that way in both.
    m_chart->setLayoutDirection(Qt::LeftToRight);
    // m_area was built with m_line as its upper edge and m_base as its lower edge, so replacing
    // the points of those two lines reshapes the fill.
    m_chart->addSeries(m_area);
    m_chart->addSeries(m_zero);
    m_chart->addSeries(m_line);
    m_chart->addSeries(m_marker);
    m_line->setPointsVisible(true);
    const QFont axisFont = Theme::font(Theme::TextStyle::Caption);
    m_timeAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_timeAxis->setLabelsFont(axisFont);
    m_timeAxis->setGridLineVisible(false);
    m_valueAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_valueAxis->setLabelsFont(axisFont);
    // The chart hides a time label that would stick out past the plot on a side without an
    // axis: an invisible axis opposite the values gives the first or last label its room.
    m_spacerAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_spacerAxis->setLabelsFont(axisFont);
    m_spacerAxis->setLineVisible(false);
    m_spacerAxis->setGridLineVisible(false);
    m_spacerAxis->setLabelsColor(Qt::transparent);
    m_chart->addAxis(m_timeAxis, Qt::AlignBottom);
    m_chart->addAxis(m_valueAxis, Qt::AlignLeft);
    m_chart->addAxis(m_spacerAxis, Qt::AlignRight);
    // Every series shares the time and value axes; only m_line is also attached to the spacer
    // axis.
    for (QAbstractSeries* series : m_chart->series()) {
        series->attachAxis(m_timeAxis);
        series->attachAxis(m_valueAxis);
    }
    m_line->attachAxis(m_spacerAxis);
    m_marker->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    // The marker uses the larger size, so the selected point stands out over the line's own
    // points, whose size is set in applyTheme.
    m_marker->setMarkerSize(kTrendSelectedPointSize);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setLayoutDirection(Qt::LeftToRight);
    m_view->setMinimumSize(minimumDrawingWidth, kTrendChartHeight);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setStyleSheet(QStringLiteral("background: transparent"));
    // The view never takes focus, so the keyboard focus stays on this widget, whose keyPressEvent
    // moves the selection.
    m_view->setFocusPolicy(Qt::NoFocus);
    // Mouse presses arrive at the viewport, where eventFilter turns them into a point selection.
    m_view->viewport()->installEventFilter(this);

    m_tableRows->setContentsMargins(0, 0, 0, 0);
    m_tableRows->setSpacing(Theme::Spacing::xs);
    m_table->setObjectName(QStringLiteral("trendTable"));
    m_table->hide();
    connect(m_tableToggle, &QAbstractButton::clicked, this, [this] {
        // Visibility is flipped first so that retranslate picks the matching show or hide title.
        m_table->setVisible(m_table->isHidden());
        retranslate();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::xs);
    layout->addWidget(m_hint);
    layout->addWidget(m_sum);
    layout->addWidget(m_range);
    layout->addWidget(m_zeroNote);
    layout->addWidget(m_view);
    layout->addWidget(m_selection);
    layout->addWidget(m_tableToggle, 0, Qt::AlignLeading);
    layout->addWidget(m_table);

    connect(&Theme::notifier(), &ThemeNotifier::themeChanged, this, &TrendChart::applyTheme);
    applyTheme();
    retranslate();
    // Rebuilding with no data leaves the axes and labels in a defined state before any setTrend;
    // with no values the zero note is shown.
    rebuild();
}

void TrendChart::setTrend(const QJsonObject& report, Measure measure)
{
    m_report = report;
    m_measure = measure;
    m_values.clear();
    m_starts.clear();
    const QJsonArray points = report.value(QStringLiteral("points")).toArray();
    const QString field = QString::fromLatin1(trendMeasureField(measure));
    for (const QJsonValue& point : points) {
        const QJsonObject bucket = point.toObject();
        // start is read as a double and cast to milliseconds since the epoch; a missing field
        // gives 0.
        m_starts.append(qint64(bucket.value(QStringLiteral("start")).toDouble()));
        m_values.append(bucket.value(field).toDouble());
    }
    // A selection past the new end is dropped, while an index that is still in range is kept and
    // points at the same position in the new data.
    if (m_selected >= m_values.size())
        m_selected = -1;
    retranslate();
    rebuild();
}

// Hourly buckets show the time, monthly ones the month and year, and any other granularity, a
// missing one included, the day and month.
QString TrendChart::pointLabel(qint64 start) const
{
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(start);
    const QString granularity = m_report.value(QStringLiteral("granularity")).toString();
    const QLocale& locale = displayLocale();
    if (granularity == QLatin1String("hour"))
        return locale.toString(time.time(), QStringLiteral("HH:mm"));
    if (granularity == QLatin1String("month"))
        return locale.toString(time.date(), QStringLiteral("MMM yyyy"));
    return locale.toString(time.date(), QStringLiteral("d MMM"));
}

QString TrendChart::valueText(double value) const
{
    return formatCurrency(value);
}

void TrendChart::rebuild()
{
    m_labels.clear();
    for (qint64 start : std::as_const(m_starts))
        m_labels.append(pointLabel(start));

    QList<QPointF> line;
    QList<QPointF> base;
    for (int i = 0; i < m_values.size(); ++i) {
        line.append(QPointF(i, m_values.at(i)));
        base.append(QPointF(i, 0));
    }
    m_line->replace(line);
    m_base->replace(base);
    // The dashed zero line runs at least from 0 to 1, so it still has length with zero or one
    // values.
    const qreal last = m_values.isEmpty() ? 0 : qreal(m_values.size() - 1);
    m_zero->replace(QList<QPointF> { QPointF(0, 0), QPointF(std::max<qreal>(last, 1), 0) });
    rebuildAxes();
    rebuildTable();
    // all_of over an empty list is true, so an empty trend also shows the zero note.
    m_zeroNote->setVisible(std::all_of(m_values.cbegin(), m_values.cend(), [](double v) { return v == 0; }));
    updateSelection();
}

void TrendChart::rebuildAxes()
{
    const TrendScale scale = TrendScale::forValues(m_values);
    // Old categories are removed label by label before the new grid is appended.
    for (const QString& label : m_valueAxis->categoriesLabels())
        m_valueAxis->remove(label);
    m_valueAxis->setStartValue(scale.minimum);
    m_valueAxis->setRange(scale.minimum, scale.maximum);
    m_axisTexts.clear();
    QStringList used;
    for (double value : scale.grid) {
        const QString text = formatCompactCurrency(value);
        // m_axisTexts keeps the visible texts without the zero-width padding that makes labels
        // unique.
        m_axisTexts.append(text);
        m_valueAxis->append(uniqueAxisLabel(text, used), value);
    }

    for (const QString& label : m_timeAxis->categoriesLabels())
        m_timeAxis->remove(label);
    const int count = int(m_values.size());
    // With more than one point the range is exactly 0 to count-1; with one point or none it is
    // -0.5 to 0.5, which puts a single point in the middle. The start value one below the range
    // keeps the first category's start outside the plot.
    const qreal first = count > 1 ? 0 : -0.5;
    m_timeAxis->setStartValue(first - 1);
    m_timeAxis->setRange(first, count > 1 ? count - 1 : 0.5);
    used.clear();
    // Only the indices returned by labelledTrendPoints get a time label, each placed on its own
    // point index.
    for (int index : labelledTrendPoints(count))
        m_timeAxis->append(uniqueAxisLabel(m_labels.at(index), used), index);

    for (const QString& label : m_spacerAxis->categoriesLabels())
        m_spacerAxis->remove(label);
    m_spacerAxis->setStartValue(scale.minimum);
    m_spacerAxis->setRange(scale.minimum, scale.maximum);
    // The longest time label in characters goes to the spacer axis, where its transparent text
    // reserves width on the side opposite the values.
    QString widest;
    for (const QString& label : std::as_const(m_labels))
        widest = label.size() > widest.size() ? label : widest;
    // With no labels the spacer axis gets no category.
    if (!widest.isEmpty())
        m_spacerAxis->append(widest, scale.maximum);

    // In Arabic the values are read from the right; time still runs left to right.
    const Qt::Alignment side = isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft;
    // Axes move only when the side changes: both are removed and re-added on swapped sides, then
    // re-attached, because removing an axis detaches it from the series.
    if (m_valueAxis->alignment() != side) {
        m_chart->removeAxis(m_valueAxis);
        m_chart->removeAxis(m_spacerAxis);
        m_chart->addAxis(m_valueAxis, side);
        m_chart->addAxis(m_spacerAxis, side == Qt::AlignLeft ? Qt::AlignRight : Qt::AlignLeft);
        for (QAbstractSeries* series : m_chart->series())
            series->attachAxis(m_valueAxis);
        m_line->attachAxis(m_spacerAxis);
    }
}

void TrendChart::rebuildTable()
{
    // Rows are rebuilt from scratch; the object names set here are what tableRows searches for.
    clearLayout(m_tableRows);
    for (int i = 0; i < m_values.size(); ++i) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("trendTableRow"));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto* name
            = new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start);
        name->setObjectName(QStringLiteral("trendTableLabel"));
        name->setText(m_labels.at(i));
        auto* value
            = new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start);
        value->setObjectName(QStringLiteral("trendTableValue"));
        value->setWordWrap(false);
        value->setText(valueText(m_values.at(i)));
        rowLayout->addWidget(name, 1);
        rowLayout->addWidget(value);
        m_tableRows->addWidget(row);
    }
}

void TrendChart::applyTheme()
{
    const Theme::Colors& c = Theme::current().colors();
    QPen linePen(c.primary, 2);
    m_line->setPen(linePen);
    m_line->setColor(c.primary);
    QColor fill = c.primary;
    // An alpha of 40 out of 255 gives a faint fill under the line.
    fill.setAlpha(40);
    m_area->setBrush(fill);
    m_area->setPen(Qt::NoPen);
    QPen zeroPen(c.textMuted, 1, Qt::DashLine);
    m_zero->setPen(zeroPen);
    m_marker->setColor(c.primary);
    m_marker->setBorderColor(c.surface);
    m_line->setMarkerSize(kTrendPointSize);
    // The spacer axis is left out, so its labels stay transparent.
    for (QCategoryAxis* axis : { m_timeAxis, m_valueAxis }) {
        axis->setLabelsColor(c.textSecondary);
        axis->setLinePenColor(c.border);
        axis->setGridLineColor(c.border);
    }
}

void TrendChart::updateSelection()
{
    // The marker and the text appear only for an index inside the values; otherwise both are
    // cleared and the text is hidden.
    if (m_selected >= 0 && m_selected < m_values.size()) {
        m_marker->replace(QList<QPointF> { QPointF(m_selected, m_values.at(m_selected)) });
        m_selection->setText(selectionText());
        m_selection->show();
    } else {
        m_marker->clear();
        m_selection->clear();
        m_selection->hide();
    }
}

void TrendChart::selectPoint(int index)
{
    // With no data the request is ignored and no signal is emitted.
    if (m_values.isEmpty())
        return;
    // For example, with 5 values an index of -1 becomes 0 and 7 becomes 4; the signal is emitted
    // even when the index does not change.
    index = std::clamp(index, 0, int(m_values.size()) - 1);
    m_selected = index;
    updateSelection();
    emit pointSelected(index);
}

QString TrendChart::selectionText() const
{
    if (m_selected < 0 || m_selected >= m_values.size())
        return {};
    // The text reads as the point's label, a colon and its value as currency.
    return m_labels.at(m_selected) + QStringLiteral(": ") + valueText(m_values.at(m_selected));
}

QPointF TrendChart::pointPosition(int index) const
{
    if (index < 0 || index >= m_values.size())
        return {};
    // The value is mapped to chart coordinates, then to the scene, the view and finally this
    // widget; an index out of range gives a null point.
    const QPointF inChart = m_chart->mapToPosition(QPointF(index, m_values.at(index)), m_line);
    const QPoint inView = m_view->mapFromScene(m_chart->mapToScene(inChart));
    return m_view->viewport()->mapTo(this, inView);
}

QList<int> TrendChart::labelledPoints() const
{
    QList<int> indices;
    for (const QString& label : m_timeAxis->categoriesLabels())
        indices.append(int(std::lround(m_timeAxis->endValue(label))));
    return indices;
}

double TrendChart::axisMinimum() const
{
    return m_valueAxis->min();
}

double TrendChart::axisMaximum() const
{
    return m_valueAxis->max();
}

bool TrendChart::valueAxisOnRight() const
{
    return m_valueAxis->alignment() == Qt::AlignRight;
}

QString TrendChart::sumText() const
{
    return m_sum->text();
}

QString TrendChart::rangeText() const
{
    return m_range->text();
}

QString TrendChart::hintText() const
{
    return m_hint->text();
}

bool TrendChart::showsZeroNote() const
{
    // isVisibleTo(this) checks the note relative to this widget, so the answer does not depend on
    // the chart itself being shown.
    return m_zeroNote->isVisibleTo(this);
}

bool TrendChart::showsTable() const
{
    return !m_table->isHidden();
}

QStringList TrendChart::tableRows() const
{
    QStringList rows;
    // Each row yields "label|value"; this depends on the object names set in rebuildTable.
    const QList<QWidget*> widgets = m_table->findChildren<QWidget*>(QStringLiteral("trendTableRow"));
    for (QWidget* row : widgets) {
        rows.append(row->findChild<ThemedLabel*>(QStringLiteral("trendTableLabel"))->text() + u'|'
            + row->findChild<ThemedLabel*>(QStringLiteral("trendTableValue"))->text());
    }
    return rows;
}

void TrendChart::keyPressEvent(QKeyEvent* event)
{
    // Left is earlier in both languages: the time axis is not mirrored.
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        const int step = event->key() == Qt::Key_Left ? -1 : 1;
        // With nothing selected, Right starts at the first point and Left at the last; with no
        // values selectPoint ignores the call.
        selectPoint(m_selected < 0 ? (step > 0 ? 0 : int(m_values.size()) - 1) : m_selected + step);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TrendChart::eventFilter(QObject* watched, QEvent* event)
{
    // Any press is consumed while there is data: the press position is mapped into value
    // coordinates, x is rounded to the nearest index, and selectPoint clamps clicks beyond either
    // end.
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonPress && !m_values.isEmpty()) {
        auto* press = static_cast<QMouseEvent*>(event);
        const QPointF inChart = m_chart->mapFromScene(m_view->mapToScene(press->position().toPoint()));
        const QPointF value = m_chart->mapToValue(inChart, m_line);
        // Taking focus here lets the arrow keys continue from the clicked point.
        setFocus(Qt::MouseFocusReason);
        selectPoint(int(std::lround(value.x())));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TrendChart::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Both events need a rebuild: point labels come from the display locale, and the value axis
    // side follows the layout direction.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) {
        retranslate();
        rebuild();
    }
}

void TrendChart::retranslate()
{
    m_hint->setText(
        t(m_measure == Measure::Debt ? QStringLiteral("reports.debtHint") : QStringLiteral("reports.chartHint")));
    // The total is the plain sum of every bucket value, shown as currency for every measure.
    double sum = 0;
    for (double value : std::as_const(m_values))
        sum += value;
    m_sum->setText(valueText(sum));
    const QJsonObject range = m_report.value(QStringLiteral("range")).toObject();
    // A report without a range object leaves the range text empty.
    if (range.isEmpty()) {
        m_range->clear();
    } else {
        const QLocale& locale = displayLocale();
        const auto medium = [&locale](const QJsonValue& ms) {
            return locale.toString(
                QDateTime::fromMSecsSinceEpoch(qint64(ms.toDouble())).date(), QStringLiteral("d MMM yyyy"));
        };
        m_range->setText(medium(range.value(QStringLiteral("startDate"))) + QStringLiteral(" — ")
            + medium(range.value(QStringLiteral("endDate"))));
    }
    m_zeroNote->setText(t(QStringLiteral("reports.zero")));
    m_tableToggle->setTitle(
        t(m_table->isHidden() ? QStringLiteral("reports.showTable") : QStringLiteral("reports.hideTable")));
}
