#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What a zip archive held in memory says about itself, read from its central directory only.
namespace ZipDirectory {

// The sum of the sizes its entries declare once unpacked; none when it is not a zip archive.
std::optional<qint64> declaredUnpackedBytes(const QByteArray& archive);
// The unpacked bytes of one entry, at most `limit` of them; none when absent or unreadable.
std::optional<QByteArray> entry(const QByteArray& archive, const QString& name, qint64 limit);

} // namespace ZipDirectory
