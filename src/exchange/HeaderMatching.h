#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Finding which column of a file holds which field, whatever the spelling of its header.
namespace HeaderMatching {

using FieldAliases = QList<QPair<QString, QStringList>>;

// "Prix Achat", "prix_achat" and "PRIX-ACHAT" all give "prixachat".
QString normalizeHeader(const QString& header);
// Field -> index of the first column whose header matches one of its aliases (tried in order);
// fields without a match are absent. Two fields may share a column.
QHash<QString, int> autoMap(const QStringList& headers, const FieldAliases& fields);

} // namespace HeaderMatching
