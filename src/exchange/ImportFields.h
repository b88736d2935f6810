#pragma once

#include "exchange/HeaderMatching.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// What each importable list holds: its fields, which of them a file must give, and the headers
// each is recognised by.
namespace ImportFields {

enum class FieldType
{
    Text,
    Number,
    Integer,
    Choice
};

struct Field
{
    QString key;
    bool required = false;
    FieldType type = FieldType::Text;
    QStringList aliases; // tried in order
};

// Field key -> column position; a field without a column is absent.
using ColumnMapping = QHash<QString, int>;

const QStringList& datasets(); // in display order
const QStringList& blockedDatasets();
bool isImportable(const QString& dataset);
// The name itself, or a failure "blocked:" + name for a refused list and "unknown:" + name otherwise.
QString assertImportable(const QString& dataset);

// Empty for a dataset that cannot be imported.
const QList<Field>& fields(const QString& dataset);
// Fields of which at least one must have a column (prices and stock).
const QStringList& identifierFields(const QString& dataset);
HeaderMatching::FieldAliases aliases(const QString& dataset);

// Required fields without a column, then "identifier" when no identifier field has one.
QStringList missingRequiredFields(const QString& dataset, const ColumnMapping& mapping);

} // namespace ImportFields
