#pragma once

#include <QString>

#include <optional>

class LocalStore;

// A product's photo as an image data URI for a backup: a data URI is taken when valid, a stored
// photo reference is looked up, a local file is read. Nothing is fetched from the network.
class BackupPhotoSource
{
public:
    BackupPhotoSource(LocalStore& store, qint64 maxPhotoBytes);

    // Nothing when there is no readable photo within the size limit.
    std::optional<QString> dataUriFor(const QString& imagePath);

private:
    LocalStore& m_store;
    qint64 m_maxPhotoBytes;
};
