#pragma once

#include "exchange/ImportFields.h"

#include <QHash>
#include <QWidget>

class ChoiceChips;
class QVBoxLayout;

// Which column feeds each field of the list: one line per field, its key marked " *" when the
// file must give it, and a chip for "no column" and for every header.
class ImportMappingStep : public QWidget
{
    Q_OBJECT
public:
    explicit ImportMappingStep(QWidget* parent = nullptr);

    void showFields(const QString& dataset, const QStringList& headers, const ImportFields::ColumnMapping& mapping);
    const ImportFields::ColumnMapping& mapping() const { return m_mapping; }
    ChoiceChips* fieldChips(const QString& field) const { return m_chips.value(field); }
    // What a header's chip reads: the header, or its 1-based position when it is empty.
    static QString headerLabel(const QStringList& headers, int column);

private:
    QVBoxLayout* m_lines;
    QHash<QString, ChoiceChips*> m_chips;
    ImportFields::ColumnMapping m_mapping;
};
