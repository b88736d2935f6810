#pragma once

#include <QString>
#include <QStringList>

// The top-level keys of a JSON object text in the order they are written (QJsonObject sorts
// them). The text must already be known to be a valid JSON object.
QStringList jsonObjectKeysInOrder(const QString& objectText);
