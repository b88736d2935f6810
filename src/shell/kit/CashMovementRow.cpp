/*
 * Builds one cash-log row from a movement JSON object. Labels for the kind, the date and an
 * optional reason stack on the leading side, and the signed amount sits at the end, with a view
 * button before it for sale movements that carry a source_id. The object is kept whole, so
 * isNegative and viewRequested work from it after construction. Amounts are read in minor units
 * through minorOf.
 */
#include "shell/kit/CashMovementRow.h"

#include "app/CurrencyFormat.h"
#include "app/DateFormat.h"
#include "app/Money.h"
#include "app/Translator.h"
#include "shell/kit/Button.h"
#include "shell/kit/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

qint64 minorOf(const QJsonObject& movement)
{
    // JSON numbers arrive as doubles and are truncated to whole minor units; a missing key reads
    // as 0, which counts as not negative.
    return qint64(movement.value(QStringLiteral("amount_minor")).toDouble());
}

} // namespace

CashMovementRow::CashMovementRow(const QJsonObject& movement, QWidget* parent)
    : QWidget(parent)
    , m_movement(movement)
    , m_amount(new ThemedLabel(Theme::TextStyle::Body, isNegative() ? &Theme::Colors::danger : &Theme::Colors::success,
          ThemedLabel::Placement::Start))
{
    setObjectName(QStringLiteral("cashMovementRow"));
    const QString kind = movement.value(QStringLiteral("kind")).toString();
    auto* title = new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start);
    title->setText(kindText(kind));
    auto* when = new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textMuted, ThemedLabel::Placement::Start);
    when->setText(formatDate(qint64(movement.value(QStringLiteral("created_at")).toDouble())));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(title);
    texts->addWidget(when);
    const QString reason = movement.value(QStringLiteral("reason")).toString();
    // Blank reasons and the system's own markers are left out, so a row has two or three lines of
    // text.
    if (isShownReason(reason)) {
        auto* reasonLabel
            = new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start);
        reasonLabel->setObjectName(QStringLiteral("cashMovementReason"));
        reasonLabel->setText(reason);
        texts->addWidget(reasonLabel);
    }

    m_amount->setObjectName(QStringLiteral("cashMovementAmount"));
    m_amount->setWordWrap(false);
    // The sign is shown in the text as well as by the red or green colour.
    m_amount->setText(formatSignedCurrency(fromMinor(minorOf(movement))));

    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, Theme::Spacing::xs, 0, Theme::Spacing::xs);
    line->addLayout(texts, 1);
    // Only a sale with a non-empty source_id gets the button; for any other movement m_view stays
    // null, as viewButton reports.
    if (kind == QLatin1String("sale") && !movement.value(QStringLiteral("source_id")).toString().isEmpty()) {
        m_view = new Button(t(QStringLiteral("cash.view")), Button::Variant::Ghost);
        m_view->setObjectName(QStringLiteral("cashMovementView"));
        m_view->setSize(Button::Size::Small);
        // Emits the whole stored movement, so the receiver gets the source_id with the rest.
        connect(m_view, &QAbstractButton::clicked, this, [this] { emit viewRequested(m_movement); });
        line->addWidget(m_view);
    }
    // Added last, so the amount stays at the end, after the view button.
    line->addWidget(m_amount);
}

QString CashMovementRow::amountText() const
{
    return m_amount->text();
}

bool CashMovementRow::isNegative() const
{
    return minorOf(m_movement) < 0;
}

QString CashMovementRow::kindText(const QString& kind)
{
    if (kind == QLatin1String("sale"))
        return t(QStringLiteral("cash.kindSale"));
    if (kind == QLatin1String("expense"))
        return t(QStringLiteral("cash.kindExpense"));
    if (kind == QLatin1String("debt"))
        return t(QStringLiteral("cash.kindDebt"));
    if (kind == QLatin1String("opening"))
        return t(QStringLiteral("cash.kindOpening"));
    // Any other kind, unknown ones included, reads as manual.
    return t(QStringLiteral("cash.kindManual"));
}

bool CashMovementRow::isShownReason(const QString& reason)
{
    static const QStringList systemReasons { QStringLiteral("insert"), QStringLiteral("update"),
        QStringLiteral("delete"), QStringLiteral("legacy"), QStringLiteral("collect"), QStringLiteral("archive") };
    // Blankness is judged after trimming, but the system reasons are matched on the exact text.
    return !reason.trimmed().isEmpty() && !systemReasons.contains(reason);
}
