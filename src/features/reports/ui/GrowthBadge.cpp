/*
 * Builds the growth badge that compares a current figure with the previous period's, and shows or
 * hides it on a Badge.
 */
#include "features/reports/ui/GrowthBadge.h"

#include "app/DirectionalText.h"
#include "app/DisplayLocale.h"
#include "app/Translator.h"
#include "shell/kit/Badge.h"

#include <cmath>

std::optional<GrowthBadge> GrowthBadge::compare(double current, const QJsonValue& previous)
{
    if (!previous.isDouble())
        return std::nullopt;
    const double before = previous.toDouble();
    // A zero base gives no percentage: 0 to 0 shows nothing, and any other current value shows the
    // new text as up.
    if (before == 0) {
        if (current == 0)
            return std::nullopt;
        return GrowthBadge { QStringLiteral("▲ ") + t(QStringLiteral("reports.growthNew")), true };
    }
    // Dividing by the absolute base keeps the sign of the change: -100 to -50 gives +50 and up,
    // while 200 to 150 gives -25 and down.
    const double growth = (current - before) / std::fabs(before) * 100;
    const double magnitude = std::fabs(growth);
    // For example, 12.6 shows as 13 and 2.46 shows as 2.5.
    const double shown = magnitude >= 10 ? std::round(magnitude) : std::round(magnitude * 10) / 10;
    const bool up = growth >= 0;
    const QString figure = QString(up ? QStringLiteral("+") : QStringLiteral("-"))
        + displayLocale().toString(shown, 'g', QLocale::FloatingPointShortest) + QStringLiteral("%");
    // In Arabic the sign and the figure keep their order.
    const QString shownFigure = isRightToLeft() ? leftToRightIsolated(figure) : figure;
    return GrowthBadge { QString(up ? QStringLiteral("▲ ") : QStringLiteral("▼ ")) + shownFigure + QStringLiteral(" · ")
            + t(QStringLiteral("reports.vsPrevious")),
        up };
}

void GrowthBadge::show(Badge* badge, const std::optional<GrowthBadge>& growth)
{
    // Visibility follows the optional, so a nullopt hides a badge that was shown before.
    badge->setVisible(growth.has_value());
    if (!growth)
        return;
    badge->setText(growth->text);
    badge->setVariant(growth->up ? Badge::Variant::Success : Badge::Variant::Danger);
}
