#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The recovery copy's change log: frames of [magic, sequence, length, checksum, payload]
// appended one after another. A frame cut short by a crash, or one whose checksum does not
// match, ends the log: it and anything after it are dropped.
namespace RecoveryLog {

struct Frame
{
    quint64 sequence = 0;
    QByteArray payload;
};

struct Contents
{
    QList<Frame> frames;
    // Bytes up to the end of the last whole frame.
    qint64 validLength = 0;
};

QByteArray encode(quint64 sequence, const QByteArray& payload);
Contents read(const QString& path);

} // namespace RecoveryLog
