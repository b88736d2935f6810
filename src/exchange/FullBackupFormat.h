#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The full backup document: checking it, converting between the phone ("native") and desktop
// ("web") layouts, and writing it as compact text with its fields in their fixed order.
namespace FullBackupFormat {

// The document as it is, or CodeError "backup_invalid".
QJsonObject validate(const QJsonObject& document);
// Converted to "web" or "native" and checked again; a document already of that platform as is.
QJsonObject adapt(const QJsonObject& document, const QString& platform);
// Compact text: app, kind, version, platform, exportedAt, tables, storage (in backup key order),
// images, warnings.
QString toText(const QJsonObject& document);
// The product list the document carries (parsed products text, or the phone edition's table).
QJsonArray products(const QJsonObject& document);

} // namespace FullBackupFormat
