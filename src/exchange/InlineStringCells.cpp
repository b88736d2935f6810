/*
 * Reads the inline-string cells of an xlsx archive's first worksheet. The sheet's path comes from
 * the first sheet element's relationship id, looked up in the workbook's relationships; the sheet
 * is then streamed, remembering the latest c element so each is element's text is placed at that
 * cell's row and column. Every entry read from the archive is bounded by `limit`. Missing workbook
 * parts, an unresolvable sheet or a sheet with no inline strings give an empty map.
 */
#include "exchange/InlineStringCells.h"

#include "app/AppError.h"
#include "exchange/CellReference.h"
#include "exchange/ZipDirectory.h"

#include <QXmlStreamReader>

namespace InlineStringCells {

namespace {

// The namespace of the r:id attribute on a workbook's sheet element.
const QString kRelationshipsNamespace
    = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// The archive path of the workbook's first worksheet, through the workbook's relationships.
QString firstSheetPath(const QByteArray& archive, qint64 limit)
{
    const std::optional<QByteArray> workbook = ZipDirectory::entry(archive, QStringLiteral("xl/workbook.xml"), limit);
    const std::optional<QByteArray> relationships
        = ZipDirectory::entry(archive, QStringLiteral("xl/_rels/workbook.xml.rels"), limit);
    if (!workbook || !relationships)
        return {};
    QString relationship;
    QXmlStreamReader sheets(*workbook);
    // The loop ends at the first sheet element, which is the first sheet in workbook order.
    while (!sheets.atEnd() && relationship.isEmpty()) {
        if (sheets.readNext() == QXmlStreamReader::StartElement && sheets.name() == QLatin1String("sheet"))
            relationship = sheets.attributes().value(kRelationshipsNamespace, QStringLiteral("id")).toString();
    }
    if (relationship.isEmpty())
        return {};
    QXmlStreamReader targets(*relationships);
    while (!targets.atEnd()) {
        if (targets.readNext() == QXmlStreamReader::StartElement && targets.name() == QLatin1String("Relationship")
            && targets.attributes().value(QStringLiteral("Id")) == relationship) {
            const QString target = targets.attributes().value(QStringLiteral("Target")).toString();
            // A leading slash marks a path from the archive root; otherwise the target is relative
            // to xl/. Example: worksheets/sheet1.xml becomes xl/worksheets/sheet1.xml.
            return target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
        }
    }
    return {};
}

// The text of one <is> element: its <t> runs, phonetic guides left out.
QString inlineText(QXmlStreamReader& xml)
{
    QString text;
    // Depth of nested rPh elements; any t run inside one is phonetic text and is skipped.
    int phonetic = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == QLatin1String("is"))
                break;
        }
    }
    return text;
}

} // namespace

Cells read(const QByteArray& archive, qint64 limit)
{
    const QString path = firstSheetPath(archive, limit);
    // No resolvable sheet gives no overlay rather than an error.
    if (path.isEmpty())
        return {};
    const std::optional<QByteArray> sheet = ZipDirectory::entry(archive, path, limit);
    // A sheet the relationships name but that cannot be unpacked within the limit is an error.
    if (!sheet)
        throw AppError(QStringLiteral("io.fileReadError"));
    // A byte search skips the XML parse when no cell can be inline.
    if (!sheet->contains("inlineStr"))
        return {};

    Cells cells;
    QXmlStreamReader xml(*sheet);
    std::optional<CellReference> cell;
    bool inlineCell = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("c")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            // Each c resets the flag, so an is element inside a later cell that is not inline is
            // ignored.
            inlineCell = attributes.value(QStringLiteral("t")) == QLatin1String("inlineStr");
            cell = CellReference::parse(attributes.value(QStringLiteral("r")).toString().toStdString());
            // Only inline cells need a usable reference, which guarantees cell is set when the
            // text is stored below.
            if (inlineCell && !cell)
                throw AppError(QStringLiteral("io.fileReadError"));
        } else if (xml.name() == QLatin1String("is") && inlineCell) {
            // A cell with more than one is element keeps the text of the last.
            cells[cell->row][cell->column] = inlineText(xml);
        }
    }
    // Malformed XML fails the whole read, even after some cells were collected.
    if (xml.hasError())
        throw AppError(QStringLiteral("io.fileReadError"));
    return cells;
}

} // namespace InlineStringCells
