#pragma once

#include <QJsonArray>
#include <QString>

#include <exception>

// The texts the backup screen tells for its failures and omitted photos.
namespace BackupMessages {

// Empty for a cancelled action, which tells nothing.
QString failureText(const std::exception_ptr& failure);
// The line naming the products whose photo was left out, empty when there are none.
QString photosOmittedLine(const QJsonArray& warnings);
// `text`, followed on a new line by the omitted photos when there are any.
QString withPhotosOmitted(const QString& text, const QJsonArray& warnings);
// The text of an issue found while inspecting a catalogue backup.
QString issueText(const QString& code);

} // namespace BackupMessages
