/*
 * Shows a caption over a horizontally scrolling row of chips: one for no category, with an empty
 * id, then one per category object in the JSON array. rebuild recreates every chip from
 * m_categories and the current translation, while setSelectedId and chip clicks only re-sync the
 * checked states through syncChecks. A click emits selectionChanged; setSelectedId does not.
 */
#include "features/products/ui/CategoryPicker.h"

#include "app/Translator.h"
#include "shell/kit/ChipButton.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QScrollArea>
#include <QVBoxLayout>

CategoryPicker::CategoryPicker(QWidget* parent)
    : QWidget(parent)
    , m_title(new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
    , m_chips(new QWidget)
    , m_row(new QHBoxLayout(m_chips))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::xs);
    layout->addWidget(m_title);
    // Scrolls sideways so many categories stay on one line; vertical scrolling is off and the
    // height is fixed.
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(52);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(Theme::Spacing::xs);
    scroll->setWidget(m_chips);
    layout->addWidget(scroll);
    // With no categories yet, this builds the lone none chip and hides the picker.
    rebuild();
}

void CategoryPicker::setCategories(const QJsonArray& categories)
{
    m_categories = categories;
    rebuild();
}

void CategoryPicker::setSelectedId(const QString& id)
{
    m_selected = id;
    syncChecks();
}

ChipButton* CategoryPicker::chip(const QString& id) const
{
    // Searches all chip descendants and returns the first match; the empty id finds the none chip.
    for (auto* button : m_chips->findChildren<ChipButton*>()) {
        if (button->property("categoryId").toString() == id)
            return button;
    }
    return nullptr;
}

void CategoryPicker::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

void CategoryPicker::rebuild()
{
    m_title->setText(t(QStringLiteral("categories.choose")));
    clearLayout(m_row);
    const auto add = [this](const QString& id, const QString& name) {
        auto* button = new ChipButton(name);
        button->setProperty("categoryId", id);
        connect(button, &QAbstractButton::clicked, this, [this, id] {
            // Choosing the chosen category again leaves the product without one.
            m_selected = (id == m_selected) ? QString() : id;
            // Checks update before listeners hear of the change.
            syncChecks();
            emit selectionChanged(m_selected);
        });
        m_row->addWidget(button);
    };
    // Its empty id matches an empty m_selected, so "no category" checks this chip.
    add(QString(), t(QStringLiteral("categories.none")));
    for (const QJsonValue& value : m_categories) {
        const QJsonObject category = value.toObject();
        // A missing id or name reads as an empty string.
        add(category.value(QStringLiteral("id")).toString(), category.value(QStringLiteral("name")).toString());
    }
    m_row->addStretch(1);
    setVisible(!m_categories.isEmpty());
    // The selection survives a rebuild; an id no longer listed leaves every chip unchecked.
    syncChecks();
}

void CategoryPicker::syncChecks()
{
    for (auto* button : m_chips->findChildren<ChipButton*>())
        button->setChecked(button->property("categoryId").toString() == m_selected);
}
