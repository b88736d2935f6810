#pragma once

#include <QString>
#include <QStringView>

// Appends `text` as a JSON string literal. Writing a backup's collection texts this way costs one
// pass; going through QJsonDocument copies each of them three times.
void appendJsonString(QString& out, QStringView text);
