/*
 * Shows one held bill as a rounded card. It has a bold headline (bill number and display name), a
 * caption line (time held, item count, total), and resume and delete buttons. Both texts are built
 * once in the constructor and returned by headline() and details(); the row never recomputes them,
 * so a changed bill needs a new row. A left click released inside the card and the resume button
 * both emit resumeRequested; the delete button emits deleteRequested.
 */
#include "features/pos/ui/HeldBillRow.h"

#include "app/CurrencyFormat.h"
#include "app/DateFormat.h"
#include "app/Translator.h"
#include "shell/kit/Button.h"
#include "shell/kit/IconButton.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/theme/Theme.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QString separator = QStringLiteral(" · ");

// Sums the quantity of every entry in the bill's items array, so the result counts units rather
// than lines. Lines of 2 and 0.5 give 2.5; missing items or quantities add 0.
double quantitySum(const QJsonObject& bill)
{
    double sum = 0;
    for (const QJsonValue& line : bill.value(QStringLiteral("items")).toArray())
        sum += line.toObject().value(QStringLiteral("quantity")).toDouble();
    return sum;
}

} // namespace

HeldBillRow::HeldBillRow(const NumberedHeldBill& entry, const QString& displayName, QWidget* parent)
    : QWidget(parent)
    , m_id(entry.bill.value(QStringLiteral("id")).toString())
    , m_resume(new Button(t(QStringLiteral("heldbills.resume")), Button::Variant::Secondary, this))
    , m_delete(new IconButton(Icons::Glyph::Close, 18, this))
{
    setObjectName(QStringLiteral("heldBillRow"));
    setCursor(Qt::PointingHandCursor);
    // The number comes from the NumberedHeldBill entry, not from the bill JSON.
    m_headline = t(QStringLiteral("heldbills.billNumber"), { { QStringLiteral("number"), entry.number } }) + separator
        + displayName;
    // created_at is read as a double and truncated to qint64 before formatDateTime.
    m_details = t(QStringLiteral("heldbills.heldAt"),
                    { { QStringLiteral("date"),
                        formatDateTime(qint64(entry.bill.value(QStringLiteral("created_at")).toDouble())) } })
        + separator
        + t(QStringLiteral("heldbills.itemsCount"), { { QStringLiteral("count"), quantitySum(entry.bill) } })
        + separator + formatCurrency(heldBillTotal(entry.bill));

    auto* headline
        = new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start, this);
    headline->setText(m_headline);
    headline->setFont(Theme::font(Theme::TextStyle::Body, 600));
    auto* details = new ThemedLabel(
        Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start, this);
    details->setText(m_details);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(Theme::Spacing::xs);
    texts->addWidget(headline);
    texts->addWidget(details);

    m_resume->setSize(Button::Size::Small);
    m_delete->setAccessibleName(t(QStringLiteral("holdbill.deleteTitle")));
    m_delete->setToolTip(t(QStringLiteral("holdbill.deleteTitle")));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(Theme::Spacing::md, Theme::Spacing::sm, Theme::Spacing::sm, Theme::Spacing::sm);
    layout->setSpacing(Theme::Spacing::sm);
    layout->addLayout(texts, 1);
    layout->addWidget(m_resume, 0, Qt::AlignVCenter);
    layout->addWidget(m_delete, 0, Qt::AlignVCenter);

    connect(m_resume, &QAbstractButton::clicked, this, &HeldBillRow::resumeRequested);
    connect(m_delete, &QAbstractButton::clicked, this, &HeldBillRow::deleteRequested);
}

QString HeldBillRow::headline() const
{
    return m_headline;
}

QString HeldBillRow::details() const
{
    return m_details;
}

void HeldBillRow::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    update();
}

void HeldBillRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme::Colors& c = Theme::current().colors();
    // When highlighted, the border is 2 px in the primary colour over the success background;
    // otherwise it is a 1 px plain border.
    painter.setPen(QPen(m_highlighted ? c.primary : c.border, m_highlighted ? 2 : 1));
    painter.setBrush(m_highlighted ? c.successBackground : c.surfaceSecondary);
    // Inset by one pixel so the border pen, up to 2 px wide, stays inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), Theme::Radius::md, Theme::Radius::md);
}

void HeldBillRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left-button release that is still inside the row counts, so dragging off the row
    // before releasing does not resume the bill.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit resumeRequested();
    QWidget::mouseReleaseEvent(event);
}
