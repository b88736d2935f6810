/*
 * Reads zip archives straight from a QByteArray by giving minizip a set of file callbacks over a
 * MemoryStream. OpenArchive wires up the callbacks, passes the stream as their opaque value, and
 * closes the handle when it goes out of scope. declaredUnpackedBytes walks the central directory
 * and sums the declared sizes. entry unpacks one named member and refuses it once it passes a byte
 * limit.
 */
#include "exchange/ZipDirectory.h"

#include <cstring>
#include <unzip.h>

namespace ZipDirectory {

namespace {

struct MemoryStream
{
    const QByteArray* bytes = nullptr;
    qint64 position = 0;
};

// Returns the opaque pointer, so every later callback receives the MemoryStream itself as its
// stream.
voidpf openStream(voidpf opaque, const void*, int)
{
    return opaque;
}

uLong readStream(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* memory = static_cast<MemoryStream*>(stream);
    // Clamps the count to what is left, so a read at or past the end copies nothing and returns 0.
    const qint64 available = qMax<qint64>(0, memory->bytes->size() - memory->position);
    const qint64 count = qMin<qint64>(available, qint64(size));
    std::memcpy(buffer, memory->bytes->constData() + memory->position, size_t(count));
    memory->position += count;
    return uLong(count);
}

// The archive is only read; any write reports zero bytes written.
uLong writeStream(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T tellStream(voidpf, voidpf stream)
{
    return ZPOS64_T(static_cast<MemoryStream*>(stream)->position);
}

long seekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* memory = static_cast<MemoryStream*>(stream);
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = memory->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = memory->bytes->size();
    // A seek that lands before the start or past the end fails with -1 and leaves the position
    // unchanged.
    const qint64 target = base + qint64(offset);
    if (target < 0 || target > memory->bytes->size())
        return -1;
    memory->position = target;
    return 0;
}

int closeStream(voidpf, voidpf)
{
    return 0;
}

int streamError(voidpf, voidpf)
{
    return 0;
}

// Opens the archive over the bytes; closes it when it goes out of scope.
class OpenArchive
{
public:
    explicit OpenArchive(const QByteArray& bytes)
    {
        m_stream.bytes = &bytes;
        // The stream lives inside this object and its address is stored as the callbacks' opaque
        // value, so the object must stay where it was built; copying is deleted.
        zlib_filefunc64_def functions {};
        functions.zopen64_file = openStream;
        functions.zread_file = readStream;
        functions.zwrite_file = writeStream;
        functions.ztell64_file = tellStream;
        functions.zseek64_file = seekStream;
        functions.zclose_file = closeStream;
        functions.zerror_file = streamError;
        functions.opaque = &m_stream;
        // The name is only a label passed to openStream, which ignores it.
        m_handle = unzOpen2_64("workbook", &functions);
    }
    ~OpenArchive()
    {
        if (m_handle)
            unzClose(m_handle);
    }
    OpenArchive(const OpenArchive&) = delete;
    OpenArchive& operator=(const OpenArchive&) = delete;

    unzFile handle() const { return m_handle; }

private:
    MemoryStream m_stream;
    unzFile m_handle = nullptr;
};

} // namespace

std::optional<qint64> declaredUnpackedBytes(const QByteArray& archive)
{
    const OpenArchive zip(archive);
    if (!zip.handle())
        return std::nullopt;
    qint64 total = 0;
    for (int status = unzGoToFirstFile(zip.handle()); status == UNZ_OK; status = unzGoToNextFile(zip.handle())) {
        unz_file_info64 info {};
        if (unzGetCurrentFileInfo64(zip.handle(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return std::nullopt;
        // Each entry's declared size is capped at 2^50 before it is added, which bounds what any
        // single entry can add to the total.
        total += qint64(qMin<ZPOS64_T>(info.uncompressed_size, ZPOS64_T(1) << 50));
    }
    return total;
}

std::optional<QByteArray> entry(const QByteArray& archive, const QString& name, qint64 limit)
{
    const OpenArchive zip(archive);
    // The 1 asks for a case-sensitive name match.
    if (!zip.handle() || unzLocateFile(zip.handle(), name.toUtf8().constData(), 1) != UNZ_OK)
        return std::nullopt;
    if (unzOpenCurrentFile(zip.handle()) != UNZ_OK)
        return std::nullopt;
    QByteArray content;
    char buffer[64 * 1024];
    int read = 0;
    while ((read = unzReadCurrentFile(zip.handle(), buffer, sizeof buffer)) > 0) {
        // Stops as soon as the next chunk would pass the limit, so an entry exactly `limit` bytes
        // long still succeeds.
        if (content.size() + read > limit) {
            unzCloseCurrentFile(zip.handle());
            return std::nullopt;
        }
        content.append(buffer, read);
    }
    // A negative read is an error, and closing reports a checksum mismatch, so the content counts
    // only when the read ends cleanly and the close succeeds.
    const bool whole = read == 0 && unzCloseCurrentFile(zip.handle()) == UNZ_OK;
    return whole ? std::optional<QByteArray>(content) : std::nullopt;
}

} // namespace ZipDirectory
