#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

class Badge;

// How a figure moved against the previous period, as a badge: none without a previous value or
// when both are 0; "▲ Nouveau" from 0; else the signed percentage, whole from 10 % up and to one
// decimal under it, with "vs période précédente".
struct GrowthBadge
{
    QString text;
    bool up = true;

    // `previous` is a number, or null/undefined when there is no previous period.
    static std::optional<GrowthBadge> compare(double current, const QJsonValue& previous);
    // Shows the comparison on `badge` in the success or danger colours, or hides it.
    static void show(Badge* badge, const std::optional<GrowthBadge>& growth);
};
