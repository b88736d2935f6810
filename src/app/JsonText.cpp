/*
 * Converts any JSON value, scalars included, to and from compact text. QJsonDocument holds only an
 * object or an array, so scalars pass through a one-element array.
 */
#include "app/JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QString jsonText(const QJsonValue& value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isUndefined())
        return QStringLiteral("null");
    // The scalar is wrapped in an array and the brackets are stripped: 3 becomes "[3]", then "3".
    const QByteArray wrapped = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

QJsonValue parseJsonText(const QString& text, bool* ok)
{
    QJsonParseError error {};
    // The text is parsed inside brackets. "1,2" parses as two elements and "" as none, and the
    // size check refuses both.
    const QJsonDocument document = QJsonDocument::fromJson((u'[' + text + u']').toUtf8(), &error);
    const bool valid = error.error == QJsonParseError::NoError && document.array().size() == 1;
    if (ok)
        *ok = valid;
    return valid ? document.array().at(0) : QJsonValue();
}
