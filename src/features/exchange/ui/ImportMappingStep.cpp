/*
 * For the chosen dataset, builds a label and a ChoiceChips row for each field. Each row offers "no
 * column" as the empty value, plus one chip per header whose value is the column index as text.
 * The working mapping starts as the given one, and every chip click edits it. m_chips keeps each
 * row by field key for lookup.
 */
#include "features/exchange/ui/ImportMappingStep.h"

#include "app/Translator.h"
#include "features/exchange/ui/ChoiceChips.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/ThemedLabel.h"

#include <QVBoxLayout>

ImportMappingStep::ImportMappingStep(QWidget* parent)
    : QWidget(parent)
    , m_lines(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("importMapping"));
    m_lines->setContentsMargins(0, 0, 0, 0);
    m_lines->setSpacing(Theme::Spacing::sm);
}

QString ImportMappingStep::headerLabel(const QStringList& headers, int column)
{
    // An out-of-range column reads as an empty header and falls back to its number. For example,
    // headers {"Name", ""} at column 1 give "2".
    const QString header = column >= 0 && column < headers.size() ? headers.at(column) : QString();
    return header.isEmpty() ? QString::number(column + 1) : header;
}

void ImportMappingStep::showFields(
    const QString& dataset, const QStringList& headers, const ImportFields::ColumnMapping& mapping)
{
    // The old rows are deleted immediately, so their pointers in m_chips are dropped straight
    // after.
    clearLayout(m_lines, WidgetDeletion::Now);
    m_chips.clear();
    m_mapping = mapping;
    for (const ImportFields::Field& field : ImportFields::fields(dataset)) {
        auto* label
            = new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start);
        const QString title = field.required ? field.key + QStringLiteral(" *") : field.key;
        label->setText(title);
        auto* chips = new ChoiceChips;
        chips->setObjectName(QStringLiteral("mapping_") + field.key);
        const QString prefix = QStringLiteral("map_") + field.key + QLatin1Char('_');
        chips->addChoice(
            QString(), [] { return t(QStringLiteral("io.noColumn")); }, prefix);
        for (int column = 0; column < headers.size(); ++column) {
            const QString text = headerLabel(headers, column);
            // The header text is captured as it is: file headers stay untranslated, and only the
            // no-column label follows the language.
            chips->addChoice(
                QString::number(column), [text] { return text; }, prefix);
        }
        const auto mapped = mapping.constFind(field.key);
        // A mapped field checks the chip of its column; for example, a field mapped to column 2
        // checks the chip with value "2". An index past the headers checks no chip but stays in
        // m_mapping.
        chips->setCurrent(mapped == mapping.constEnd() ? QString() : QString::number(*mapped));
        const QString key = field.key;
        connect(chips, &ChoiceChips::chosen, this, [this, chips, key](const QString& value) {
            // The row sets its own current value, because ChoiceChips leaves that to its owner. An
            // empty value removes the field, and any other value is stored as its parsed column
            // index.
            chips->setCurrent(value);
            if (value.isEmpty())
                m_mapping.remove(key);
            else
                m_mapping.insert(key, value.toInt());
        });
        m_lines->addWidget(label);
        m_lines->addWidget(chips);
        m_chips.insert(field.key, chips);
    }
}
