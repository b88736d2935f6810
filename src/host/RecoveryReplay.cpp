/*
 * Rebuilds the store's key-to-text snapshot by replaying logged changes over a base. The
 * constructor loads each base key as plain text and files the base products' inline photos by
 * reference. applyHeader turns the collections named in the log's first frame into rows known by
 * row id, and applyChange then applies each later frame in turn. m_rowKeys maps every live row id
 * to its key, so a delete or a move needs only the id. m_order keeps keys in first-seen order for
 * snapshot, which writes each row collection back as compact JSON array text sorted by position.
 */
#include "host/RecoveryReplay.h"

#include "store/PhotoStore.h"
#include "store/WebKeys.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

const QString imagePathField = QStringLiteral("image_path");

QString compactArray(const QJsonArray& records)
{
    return QString::fromUtf8(QJsonDocument(records).toJson(QJsonDocument::Compact));
}

} // namespace

RecoveryReplay::RecoveryReplay(const QJsonObject& base)
{
    for (auto it = base.begin(); it != base.end(); ++it) {
        KeyState state;
        state.text = it.value().toString();
        m_keys.insert(it.key(), state);
        m_order.append(it.key());
    }
    // Only the products collection carries photos: an image_path holding a data URI is filed under
    // its reference, so later frames that name only the reference can be expanded back to the full
    // URI.
    for (const QJsonValue product : QJsonDocument::fromJson(m_keys.value(WebKeys::products).text.toUtf8()).array()) {
        const QString uri = product.toObject().value(imagePathField).toString();
        if (uri.startsWith(QLatin1String("data:")))
            m_photos.insert(PhotoStore::referenceFor(uri), uri);
    }
}

bool RecoveryReplay::applyHeader(const QJsonObject& header)
{
    const QJsonObject rows = header.value(QStringLiteral("rows")).toObject();
    QHash<QString, KeyState> converted;
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        const auto found = m_keys.constFind(it.key());
        // A key the base lacks, or an id list that is not exactly one (row id, position) pair per
        // record, means the header fits another base: three records need six numbers, [r0, p0, r1,
        // p1, r2, p2].
        if (found == m_keys.constEnd())
            return false;
        const QJsonArray records = QJsonDocument::fromJson(found->text.toUtf8()).array();
        const QJsonArray ids = it.value().toArray();
        if (ids.size() != records.size() * 2)
            return false;
        KeyState state;
        state.asRows = true;
        for (qsizetype i = 0; i < records.size(); ++i)
            state.rows.insert(ids.at(i * 2).toInteger(), { ids.at(i * 2 + 1).toInteger(), records.at(i) });
        converted.insert(it.key(), state);
    }
    // Nothing is committed until every key has passed, so a refused header leaves the replay as
    // the constructor built it.
    for (auto it = converted.begin(); it != converted.end(); ++it) {
        for (auto row = it->rows.cbegin(); row != it->rows.cend(); ++row)
            m_rowKeys.insert(row.key(), it.key());
        m_keys.insert(it.key(), *it);
    }
    return true;
}

void RecoveryReplay::dropRow(qint64 rowId)
{
    // take both finds the id and unregisters it; an unknown id yields an empty key and is ignored,
    // so deleting a row twice does nothing more.
    const QString key = m_rowKeys.take(rowId);
    if (!key.isEmpty())
        m_keys[key].rows.remove(rowId);
}

QJsonValue RecoveryReplay::expandedPhoto(const QString& key, QJsonValue record) const
{
    if (key != WebKeys::products)
        return record;
    QJsonObject product = record.toObject();
    const QString path = product.value(imagePathField).toString();
    if (!PhotoStore::isReference(path))
        return record;
    // A reference with no known photo stays in the record as the reference itself.
    const auto uri = m_photos.constFind(path);
    if (uri != m_photos.constEnd())
        product.insert(imagePathField, *uri);
    return product;
}

void RecoveryReplay::applyChange(const QJsonObject& change)
{
    // Photos are taken in first so that puts in the same change can expand the references they
    // bring.
    const QJsonObject photos = change.value(QStringLiteral("photos")).toObject();
    for (auto it = photos.begin(); it != photos.end(); ++it)
        m_photos.insert(it.key(), it.value().toString());
    const QJsonObject keys = change.value(QStringLiteral("keys")).toObject();
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        KeyState& state = m_keys[it.key()];
        if (!m_order.contains(it.key()))
            m_order.append(it.key());
        // A key named here is reset: its old row ids are unregistered first, then a string makes
        // it plain text, true makes it an empty row collection, and any other value removes the
        // key and its place in m_order.
        for (auto row = state.rows.cbegin(); row != state.rows.cend(); ++row)
            m_rowKeys.remove(row.key());
        state = {};
        if (it.value().isString()) {
            state.text = it.value().toString();
        } else if (it.value().isBool() && it.value().toBool()) {
            state.asRows = true;
        } else {
            m_keys.remove(it.key());
            m_order.removeAll(it.key());
        }
    }
    // Deletes run before puts, so one frame may remove a row id and add it again.
    for (const QJsonValue removed : change.value(QStringLiteral("del")).toArray())
        dropRow(removed.toInteger());
    for (const QJsonValue put : change.value(QStringLiteral("put")).toArray()) {
        const QJsonArray parts = put.toArray();
        const qint64 rowId = parts.at(0).toInteger();
        const QString key = parts.at(1).toString();
        // Dropping the id first moves a row cleanly when a put files it under a different key than
        // before.
        dropRow(rowId);
        KeyState& state = m_keys[key];
        if (!m_order.contains(key))
            m_order.append(key);
        // A put into a key held as text turns it into rows and discards the text.
        if (!state.asRows) {
            state = {};
            state.asRows = true;
        }
        // A put is [row id, key, position, record as JSON text].
        const QJsonValue record = QJsonDocument::fromJson(parts.at(3).toString().toUtf8()).object();
        state.rows.insert(rowId, { parts.at(2).toInteger(), expandedPhoto(key, record) });
        m_rowKeys.insert(rowId, key);
    }
}

QJsonObject RecoveryReplay::snapshot() const
{
    QJsonObject out;
    for (const QString& key : m_order) {
        const auto state = m_keys.constFind(key);
        if (state == m_keys.constEnd())
            continue;
        if (!state->asRows) {
            out.insert(key, state->text);
            continue;
        }
        // Rows are ordered by position, ties by row id: row 7 at position 2 and rows 3 and 9 at
        // position 1 come out as 3, 9, 7.
        QList<QPair<qint64, qint64>> order;
        order.reserve(state->rows.size());
        for (auto row = state->rows.cbegin(); row != state->rows.cend(); ++row)
            order.append({ row->pos, row.key() });
        std::sort(order.begin(), order.end());
        QJsonArray records;
        for (const auto& [pos, rowId] : order)
            records.append(state->rows.value(rowId).record);
        out.insert(key, compactArray(records));
    }
    return out;
}
