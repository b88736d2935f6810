/*
 * Writes a recovery base as one JSON object whose values are all strings. A covered key kept as
 * text gets its stored text. A key kept as rows gets the text of a JSON array of its record bodies
 * in position order. BaseOutput escapes the bytes and buffers them, and it hashes exactly what
 * reaches the file, so the returned digest and size describe the file as written. Every read runs
 * inside one read transaction on the given connection, so the base reflects a single state of the
 * store.
 */
#include "host/RecoveryBaseWriter.h"

#include "app/CodeError.h"
#include "host/DurableFile.h"
#include "host/RecoveryCoveredKeys.h"
#include "store/PhotoStore.h"
#include "store/SqliteDatabase.h"
#include "store/WebKeys.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>

namespace {

// The buffer is written out once it reaches 1 MiB (1048576 bytes), so memory stays bounded
// whatever the size of the store.
constexpr qsizetype baseChunkBytes = 1 << 20;

// The output file with its running hash; bytes leave in chunks.
class BaseOutput
{
public:
    explicit BaseOutput(const QString& path)
        : m_file(path)
        , m_hash(QCryptographicHash::Sha256)
    {
        // Truncate makes a leftover file at the same path start empty, so the hash and size cover
        // only this base.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw CodeError(QStringLiteral("recovery_write_failed"), m_file.errorString());
    }
    // Raw text is not escaped and does not trigger a flush; only structural characters such as
    // braces, quotes and commas go through here.
    void raw(const char* text) { m_buffer.append(text); }
    // UTF-8 bytes as the inside of a JSON string.
    void escaped(const QByteArray& utf8)
    {
        // Bytes from 0x80 up pass through unchanged, so multibyte UTF-8 sequences stay intact
        // inside the string.
        for (const char c : utf8) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                m_buffer.append('\\');
                m_buffer.append(c);
            } else if (byte < 0x20) {
                static const char hex[] = "0123456789abcdef";
                const char sequence[] = { '\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xF] };
                m_buffer.append(sequence, sizeof(sequence));
            } else {
                m_buffer.append(c);
            }
        }
        // The size is checked once per escaped value, so a single long body can push the buffer
        // well past the chunk size before it is written.
        if (m_buffer.size() >= baseChunkBytes)
            flushBuffer();
    }
    // The digest and size are taken only after the last chunk is written and synced, so a Result
    // always describes a base that reached the disk.
    RecoveryBaseWriter::Result finish()
    {
        flushBuffer();
        if (!DurableFile::syncToDisk(m_file))
            throw CodeError(QStringLiteral("recovery_write_failed"), m_file.errorString());
        RecoveryBaseWriter::Result result;
        result.size = m_file.size();
        result.sha256Hex = m_hash.result().toHex();
        m_file.close();
        return result;
    }

private:
    // The hash is fed only after a complete write, so the digest covers exactly the bytes in the
    // file; a short write throws instead.
    void flushBuffer()
    {
        if (m_file.write(m_buffer) != m_buffer.size())
            throw CodeError(QStringLiteral("recovery_write_failed"), m_file.errorString());
        m_hash.addData(m_buffer);
        m_buffer.clear();
    }

    QFile m_file;
    QCryptographicHash m_hash;
    QByteArray m_buffer;
};

} // namespace

RecoveryBaseWriter::RecoveryBaseWriter(SqliteDatabase& reader)
    : m_reader(reader)
{
}

RecoveryBaseWriter::Result RecoveryBaseWriter::write(const QString& path)
{
    BaseOutput out(path);
    QJsonObject rowIndex;
    QSet<QString> photos;
    // The lambda is the whole read; QSet needs no include here because the header's Result already
    // pulls it in.
    m_reader.inReadTransaction([&] {
        // As the split key-value interface reads them: rows first, then a text or a tombstone
        // in the business table, then the key-value table.
        QMap<QString, qint64> collections;
        QMap<QString, std::optional<QString>> texts;
        {
            SqliteDatabase::Query query(m_reader, "SELECT key, value FROM kv");
            while (query.next()) {
                // Values from kv go in first, and the entries table then overwrites them with
                // insert, so a text or a null tombstone there hides the kv value.
                if (isRecoveryCoveredKey(query.text(0)))
                    texts.insert(query.text(0), query.text(1));
            }
        }
        {
            SqliteDatabase::Query query(m_reader, "SELECT key, value FROM entries");
            while (query.next()) {
                if (isRecoveryCoveredKey(query.text(0)))
                    texts.insert(query.text(0), query.isNull(1) ? std::nullopt : std::optional(query.text(1)));
            }
        }
        {
            SqliteDatabase::Query query(m_reader, "SELECT key, cid FROM collections");
            while (query.next()) {
                if (isRecoveryCoveredKey(query.text(0)))
                    collections.insert(query.text(0), query.integer(1));
            }
        }
        // The key list is the union of text keys and collection keys. Each QMap's keys come
        // sorted, but the combined list needs its own sort.
        QStringList keys = texts.keys();
        for (const QString& key : collections.keys()) {
            if (!texts.contains(key))
                keys.append(key);
        }
        std::sort(keys.begin(), keys.end());
        PhotoStore photoStore(m_reader);
        bool first = true;
        out.raw("{");
        for (const QString& key : std::as_const(keys)) {
            const bool asRows = collections.contains(key);
            // A key kept as rows wins over any text; a key whose only state is a tombstone is left
            // out of the base entirely.
            if (!asRows && !texts.value(key))
                continue;
            out.raw(first ? "\"" : ",\"");
            first = false;
            out.escaped(key.toUtf8());
            // The opening quote starts the value string, so the array brackets and commas written
            // raw below become part of that string's text.
            out.raw("\":\"");
            if (!asRows) {
                out.escaped(texts.value(key)->toUtf8());
                out.raw("\"");
                continue;
            }
            QJsonArray ids;
            // A Query is created per collection key, all inside the same read transaction.
            SqliteDatabase::Query rows(m_reader, "SELECT rowid, pos, body FROM records WHERE cid = ?1 ORDER BY pos");
            rows.bind(1, collections.value(key));
            out.raw("[");
            bool firstRow = true;
            while (rows.next()) {
                // Ids are flattened in pairs: rows at rowid 12, pos 0 and rowid 15, pos 1 give
                // [12,0,15,1].
                ids.append(rows.integer(0));
                ids.append(rows.integer(1));
                if (!firstRow)
                    out.raw(",");
                firstRow = false;
                QByteArray body = rows.utf8(2);
                // Only product bodies that contain a photo reference are parsed. The reference is
                // recorded in photos, and the body is rewritten with PhotoStore::expanded before
                // it is written.
                if (key == WebKeys::products && body.contains("photo:sha256:")) {
                    const QJsonObject product = QJsonDocument::fromJson(body).object();
                    photos.insert(product.value(QStringLiteral("image_path")).toString());
                    body = QJsonDocument(photoStore.expanded(product)).toJson(QJsonDocument::Compact);
                }
                out.escaped(body);
            }
            out.raw("]\"");
            rowIndex.insert(key, ids);
        }
        out.raw("}");
    });
    // finish runs after the transaction closes, so the final flush and the disk sync do not hold
    // the read open.
    Result result = out.finish();
    result.rows = rowIndex;
    result.photos = photos;
    return result;
}
