/*
 * Helpers that build and read the rows, titles and cards shared by the report tabs. Each row is a
 * widget named "reportRow" whose two labels carry fixed object names, and texts() finds the labels
 * again by those names, so the names in add() and texts() must stay in step.
 */
#include "features/reports/ui/ReportRows.h"

#include "app/DisplayLocale.h"
#include "app/Translator.h"
#include "shell/kit/Card.h"
#include "shell/kit/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ReportRows {

// The name label gets stretch 1 so it takes the free width, and the figures label keeps to one
// line at the end. The row is returned so a caller can add more widgets to its layout.
QWidget* add(QVBoxLayout* list, const QString& name, const QString& figures)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("reportRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* nameLabel
        = new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start);
    nameLabel->setObjectName(QStringLiteral("reportRowName"));
    nameLabel->setText(name);
    auto* figuresLabel
        = new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start);
    figuresLabel->setObjectName(QStringLiteral("reportRowFigures"));
    figuresLabel->setWordWrap(false);
    figuresLabel->setText(figures);
    layout->addWidget(nameLabel, 1);
    layout->addWidget(figuresLabel);
    list->addWidget(row);
    return row;
}

// "CARD" and "DEBT" get their own keys; any other value, an empty string included, falls back to
// the third key.
QString methodLabel(const QString& method)
{
    if (method == QLatin1String("CARD"))
        return t(QStringLiteral("message163"));
    if (method == QLatin1String("DEBT"))
        return t(QStringLiteral("message412"));
    return t(QStringLiteral("message411"));
}

QString countText(double count)
{
    // FloatingPointShortest prints the fewest digits that keep the value, so 3.0 shows as "3" and
    // 2.5 as "2.5", with the locale's decimal separator.
    return displayLocale().toString(count, 'f', QLocale::FloatingPointShortest);
}

Card* listCard(ThemedLabel* title, QVBoxLayout* list)
{
    auto* card = new Card;
    card->addWidget(title);
    list->setSpacing(Theme::Spacing::xs);
    card->contentLayout()->addLayout(list);
    return card;
}

ThemedLabel* emptyLine()
{
    return new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textMuted, ThemedLabel::Placement::Start);
}

ThemedLabel* title()
{
    return new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start);
}

// Items that are not rows are skipped: empty-list lines, and layout items without a widget, whose
// widget() is null.
QStringList texts(const QVBoxLayout* list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) {
        QWidget* row = list->itemAt(i)->widget();
        if (!row || row->objectName() != QLatin1String("reportRow"))
            continue;
        lines.append(row->findChild<ThemedLabel*>(QStringLiteral("reportRowName"))->text() + u'|'
            + row->findChild<ThemedLabel*>(QStringLiteral("reportRowFigures"))->text());
    }
    return lines;
}

} // namespace ReportRows
