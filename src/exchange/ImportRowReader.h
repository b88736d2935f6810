#pragma once

#include "exchange/ImportFields.h"
#include "exchange/ImportValidation.h"

#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <optional>

// The cells of one data row read field by field, gathering everything wrong with the row so that
// all its faults are reported together.
class ImportRowReader
{
public:
    // Longest cell a workbook can hold; a longer one is a fault of its row.
    static constexpr qsizetype maximumCellLength = 32767;

    enum class Sign
    {
        ZeroOrMore,
        AboveZero
    };

    ImportRowReader(int sheetRow, const QStringList& cells, const ImportFields::ColumnMapping& mapping);

    // The trimmed cell, or empty when the field has no column (or the row no such cell).
    QString text(const QString& field) const;
    // Empty is "io.err.required"; then "io.err.number" / "io.err.integer", "io.err.negative",
    // and with AboveZero "io.err.positive".
    std::optional<double> number(const QString& field, Sign sign = Sign::ZeroOrMore);
    std::optional<double> integer(const QString& field, Sign sign = Sign::ZeroOrMore);

    void fail(const QString& key, const QJsonObject& params);
    void failField(const QString& key, const QString& field);
    // Runs a service's own check; an AppError it raises becomes a fault of the row.
    void check(const std::function<void()>& rule);

    bool hasIssues() const { return !m_issues.isEmpty(); }
    const QList<ImportValidation::RowMessage>& issues() const { return m_issues; }
    int sheetRow() const { return m_sheetRow; }

private:
    std::optional<double> read(const QString& field, bool whole, Sign sign);

    int m_sheetRow;
    const QStringList& m_cells;
    const ImportFields::ColumnMapping& m_mapping;
    QList<ImportValidation::RowMessage> m_issues;
};
