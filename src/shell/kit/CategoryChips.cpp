/*
 * Runs the category filter strip. setCategories and setSelected store state and rebuild every chip
 * from it, while a tap goes through choose, which only updates the check marks of existing chips
 * and emits selectionChanged. Chips are found by object names of the form chip:<id>, with an empty
 * id for All, which is how chip() and choose match them. Rebuilds delete old chips later rather
 * than at once, and they also run on language change, so translated labels refresh.
 */
#include "shell/kit/CategoryChips.h"

#include "app/Translator.h"
#include "shell/kit/ChipButton.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/ScrollEdgeFade.h"
#include "shell/theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QJsonObject>

CategoryChips::CategoryChips(QWidget* parent)
    : QScrollArea(parent)
    , m_content(new QWidget)
    , m_row(new QHBoxLayout(m_content))
{
    setObjectName(QStringLiteral("posCategoryChips"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither layer fills its background, so whatever is behind the strip shows through.
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    m_row->setContentsMargins(0, 2, 0, 2);
    m_row->setSpacing(Theme::Spacing::sm);
    setWidget(m_content);
    setFixedHeight(40);
    new ScrollEdgeFade(this, &Theme::Colors::background);
    rebuild();
}

void CategoryChips::setCategories(const QJsonArray& categories)
{
    m_categories = categories;
    if (m_selected) {
        bool found = false;
        for (const QJsonValue& value : categories)
            found = found || value.toObject().value(QStringLiteral("id")).toString() == *m_selected;
        if (!found) {
            m_selected.reset();
            emit selectionChanged(m_selected);
        }
    }
    rebuild();
}

void CategoryChips::setSelected(const std::optional<QString>& categoryId)
{
    m_selected = categoryId;
    // No signal here: the caller already knows the selection it set.
    rebuild();
}

QAbstractButton* CategoryChips::chip(const QString& categoryId) const
{
    return m_content->findChild<QAbstractButton*>(QStringLiteral("chip:") + categoryId);
}

void CategoryChips::changeEvent(QEvent* event)
{
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

void CategoryChips::rebuild()
{
    // Old chips are deleted later, not at once, so a rebuild reached from inside one of their
    // handlers does not destroy the sender mid-call.
    clearLayout(m_row, WidgetDeletion::Deferred);
    auto addChip = [this](const QString& id, const QString& text, bool checked) {
        auto* chip = new ChipButton(text, m_content);
        chip->setObjectName(QStringLiteral("chip:") + id);
        chip->setChecked(checked);
        connect(chip, &QAbstractButton::clicked, this, [this, id] { choose(id); });
        m_row->addWidget(chip);
    };
    // All carries the empty id, so tapping it makes choose clear the selection.
    addChip(QString(), t(QStringLiteral("categories.filterAll")), !m_selected);
    for (const QJsonValue& value : std::as_const(m_categories)) {
        const QJsonObject category = value.toObject();
        const QString id = category.value(QStringLiteral("id")).toString();
        // Comparing the optional with an id is false while nothing is selected, so only All is
        // checked then.
        addChip(id, category.value(QStringLiteral("name")).toString(), m_selected == id);
    }
    auto* manage = new ChipButton(t(QStringLiteral("categories.manage")), m_content);
    // Manage is not checkable, so choose skips it and it never shows as selected.
    manage->setCheckable(false);
    manage->setObjectName(QStringLiteral("chipManage"));
    connect(manage, &QAbstractButton::clicked, this, &CategoryChips::manageRequested);
    m_row->addWidget(manage);
    // The stretch keeps chips packed at the leading edge when they do not fill the width.
    m_row->addStretch(1);
}

void CategoryChips::choose(const QString& categoryId)
{
    // Tapping the selected category (or "All") shows everything again.
    if (categoryId.isEmpty() || m_selected == categoryId)
        m_selected.reset();
    else
        m_selected = categoryId;
    // The chip that was tapped is still delivering its click: only update the marks.
    for (auto* chip : m_content->findChildren<ChipButton*>()) {
        if (chip->isCheckable())
            chip->setChecked(chip->objectName() == QStringLiteral("chip:") + m_selected.value_or(QString()));
    }
    emit selectionChanged(m_selected);
}
