#pragma once

#include <QJsonValue>
#include <QString>

// Compact JSON text of any JSON value, scalars included ("null", "3", "\"a\"").
QString jsonText(const QJsonValue& value);
// Parses any JSON text, scalars included; ok is false on a syntax error.
QJsonValue parseJsonText(const QString& text, bool* ok = nullptr);
