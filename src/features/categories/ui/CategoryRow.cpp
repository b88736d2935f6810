/*
 * Shows one category as a card row built from a stored JSON object: a name label, a product-count
 * caption, and rename and delete buttons whose clicks are forwarded as renameRequested and
 * deleteRequested. The object is held as a member, and retranslate() refills every visible text
 * from it, so a language change redraws the row without reloading the category.
 */
#include "features/categories/ui/CategoryRow.h"

#include "app/Translator.h"
#include "shell/kit/Button.h"
#include "shell/kit/ThemedLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

// Both buttons start with empty titles; the retranslate() call at the end of the constructor gives
// them their text.
CategoryRow::CategoryRow(const QJsonObject& category, QWidget* parent)
    : Card(parent)
    , m_category(category)
    , m_name(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_count(new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
    , m_rename(new Button(QString(), Button::Variant::Secondary))
    , m_delete(new Button(QString(), Button::Variant::Ghost))
{
    setObjectName(QStringLiteral("categoryRow"));
    m_name->setObjectName(QStringLiteral("categoryName"));
    m_count->setObjectName(QStringLiteral("categoryCount"));
    m_rename->setObjectName(QStringLiteral("categoryRename"));
    m_delete->setObjectName(QStringLiteral("categoryDelete"));
    m_rename->setSize(Button::Size::Small);
    m_delete->setSize(Button::Size::Small);

    // One line per category: the name, its product count in a column, then the actions; delete
    // stays quiet on every row and is confirmed by the screen.
    contentLayout()->setContentsMargins(Theme::Spacing::sm, Theme::Spacing::xs, Theme::Spacing::sm, Theme::Spacing::xs);
    m_count->setWordWrap(false);
    // With no wrapping and at least 120 pixels, the count keeps to one line and short counts still
    // take the same column width.
    m_count->setMinimumWidth(120);
    auto* row = new QHBoxLayout;
    row->setSpacing(Theme::Spacing::sm);
    // Stretch factor 1 gives the name all spare width, which pushes the count and the buttons to
    // the end of the row.
    row->addWidget(m_name, 1);
    row->addWidget(m_count);
    row->addWidget(m_rename, 0, Qt::AlignVCenter);
    row->addWidget(m_delete, 0, Qt::AlignVCenter);
    contentLayout()->addLayout(row);

    connect(m_rename, &QAbstractButton::clicked, this, &CategoryRow::renameRequested);
    connect(m_delete, &QAbstractButton::clicked, this, &CategoryRow::deleteRequested);
    retranslate();
}

QString CategoryRow::categoryId() const
{
    return m_category.value(QStringLiteral("id")).toString();
}

QString CategoryRow::name() const
{
    return m_category.value(QStringLiteral("name")).toString();
}

QString CategoryRow::nameText() const
{
    return m_name->text();
}

QString CategoryRow::countText() const
{
    return m_count->text();
}

void CategoryRow::changeEvent(QEvent* event)
{
    Card::changeEvent(event);
    // Only a language change rebuilds the texts; every other change event is left to Card.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void CategoryRow::retranslate()
{
    m_name->setText(name());
    // The count comes from the stored productCount, read as 0 when it is absent or not a number,
    // and is passed to the translation as its count parameter.
    m_count->setText(t(QStringLiteral("categories.productCount"),
        { { QStringLiteral("count"), m_category.value(QStringLiteral("productCount")).toInt() } }));
    m_rename->setTitle(t(QStringLiteral("categories.rename")));
    m_delete->setTitle(t(QStringLiteral("message019")));
}
