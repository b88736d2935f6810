/*
 * Encodes and reads the recovery log's frames. Each frame has a 20-byte header of four magic bytes
 * and then the little-endian sequence, payload length and checksum, followed by the payload. read
 * keeps whole frames from the start of the file and stops at the first one that fails any check.
 * validLength tells the writer where to cut a damaged tail.
 */
#include "host/RecoveryLog.h"

#include <QFile>
#include <QtEndian>

#include <array>

namespace {

constexpr char frameMagic[4] = { 'T', 'V', 'R', '1' };
constexpr qsizetype frameHeaderSize = 4 + 8 + 4 + 4;

// The table is built once, on first use, and shared by every checksum.
const std::array<quint32, 256>& crcTable()
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> entries {};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 value = i;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1U) ? 0xEDB88320U ^ (value >> 1) : value >> 1;
            entries[i] = value;
        }
        return entries;
    }();
    return table;
}

// The checksum covers the sequence's eight little-endian bytes before the payload, so a valid
// payload under a wrong sequence still fails.
quint32 crc32(quint64 sequence, const QByteArray& payload)
{
    quint32 crc = 0xFFFFFFFFU;
    const auto feed = [&crc](const char* data, qsizetype size) {
        for (qsizetype i = 0; i < size; ++i)
            crc = crcTable()[(crc ^ static_cast<quint8>(data[i])) & 0xFFU] ^ (crc >> 8);
    };
    const quint64 sequenceLe = qToLittleEndian(sequence);
    feed(reinterpret_cast<const char*>(&sequenceLe), sizeof(sequenceLe));
    feed(payload.constData(), payload.size());
    return crc ^ 0xFFFFFFFFU;
}

} // namespace

namespace RecoveryLog {

QByteArray encode(quint64 sequence, const QByteArray& payload)
{
    QByteArray frame;
    frame.reserve(frameHeaderSize + payload.size());
    frame.append(frameMagic, 4);
    const quint64 sequenceLe = qToLittleEndian(sequence);
    frame.append(reinterpret_cast<const char*>(&sequenceLe), sizeof(sequenceLe));
    const quint32 lengthLe = qToLittleEndian(static_cast<quint32>(payload.size()));
    frame.append(reinterpret_cast<const char*>(&lengthLe), sizeof(lengthLe));
    const quint32 checksumLe = qToLittleEndian(crc32(sequence, payload));
    frame.append(reinterpret_cast<const char*>(&checksumLe), sizeof(checksumLe));
    frame.append(payload);
    return frame;
}

// A file that cannot be opened, including one that does not exist, gives no frames and validLength
// 0.
Contents read(const QString& path)
{
    Contents contents;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return contents;
    const QByteArray bytes = file.readAll();
    qsizetype offset = 0;
    while (bytes.size() - offset >= frameHeaderSize) {
        const char* header = bytes.constData() + offset;
        if (QByteArrayView(header, 4) != QByteArrayView(frameMagic, 4))
            break;
        const quint64 sequence = qFromLittleEndian<quint64>(header + 4);
        const quint32 length = qFromLittleEndian<quint32>(header + 12);
        const quint32 checksum = qFromLittleEndian<quint32>(header + 16);
        // The length is checked against the bytes left: with 100-byte payloads, two whole frames
        // and a torn third leave validLength at 240.
        if (bytes.size() - offset - frameHeaderSize < qsizetype(length))
            break;
        QByteArray payload = bytes.mid(offset + frameHeaderSize, length);
        if (crc32(sequence, payload) != checksum)
            break;
        contents.frames.append({ sequence, std::move(payload) });
        offset += frameHeaderSize + length;
        contents.validLength = offset;
    }
    return contents;
}

} // namespace RecoveryLog
