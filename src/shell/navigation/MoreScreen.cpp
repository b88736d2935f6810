/*
 * Lays out the More tab as a grid of MoreCards inside a width-capped column, with a stretch and a
 * centred footer of logo and version below it, all in a vertical scroll area. The fixed entries
 * table sets the order. rebuild keeps only the entries whose path the ScreenRegistry contains, and
 * it runs again on each screenAdded, so a screen registered later gains its card in its table
 * position. arrange places the cards row by row in one or two columns, and resizeEvent calls it
 * only when the column count changes. Activating a card pushes its path on the Router.
 */
#include "shell/navigation/MoreScreen.h"

#include "app/AppConstants.h"
#include "shell/AppLogo.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/kit/VerticalScrollArea.h"
#include "shell/navigation/MoreCard.h"
#include "shell/navigation/Router.h"
#include "shell/navigation/ScreenRegistry.h"
#include "shell/theme/Theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <array>

namespace {

// One possible card: the route it opens, the translation keys of its texts, and its icon. The
// UTF-16 literals keep the table constexpr; they become QStrings only when the cards are built.
struct Entry
{
    const char16_t* path;
    const char16_t* titleKey;
    const char16_t* descriptionKey;
    NavigationIcons::Glyph glyph;
};

constexpr std::array<Entry, 8> entries { {
    { u"/purchases", u"message446", u"more.desc.purchases", NavigationIcons::Glyph::Cart },
    { u"/expenses", u"message122", u"more.desc.expenses", NavigationIcons::Glyph::Wallet },
    { u"/customers", u"message033", u"more.desc.customers", NavigationIcons::Glyph::People },
    { u"/inventory", u"message447", u"more.desc.inventory", NavigationIcons::Glyph::Box },
    { u"/reports", u"message448", u"more.desc.reports", NavigationIcons::Glyph::Chart },
    { u"/work", u"work.title", u"work.desc", NavigationIcons::Glyph::Clock },
    { u"/returns", u"message429", u"more.desc.returns", NavigationIcons::Glyph::Return },
    { u"/settings", u"message101", u"more.desc.settings", NavigationIcons::Glyph::Gear },
} };

} // namespace

MoreScreen::MoreScreen(ScreenRegistry& screens, Router& router, QWidget* parent)
    : QWidget(parent)
    , m_screens(screens)
    , m_router(router)
    , m_content(new QWidget)
    , m_grid(new QGridLayout)
{
    setObjectName(QStringLiteral("moreScreen"));
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(Theme::Spacing::md);
    m_grid->setVerticalSpacing(Theme::Spacing::md);

    auto* version
        = new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textMuted, ThemedLabel::Placement::Centre);
    version->setObjectName(QStringLiteral("moreVersion"));
    version->setWordWrap(false);
    // The product name and version read the same in both languages.
    version->setText(QStringLiteral("Tillvane v") + AppConfig::version());
    auto* footer = new QHBoxLayout;
    footer->setSpacing(Theme::Spacing::sm);
    footer->addStretch(1);
    footer->addWidget(new AppLogo(24, m_content));
    footer->addWidget(version);
    footer->addStretch(1);

    // A list's column: beyond it the cards would only grow wider, not easier to read.
    m_content->setMaximumWidth(Theme::ContentColumn::list.width + 2 * Theme::ContentColumn::list.minMargin);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(Theme::ContentColumn::list.minMargin, Theme::Spacing::lg,
        Theme::ContentColumn::list.minMargin, Theme::Spacing::lg);
    column->setSpacing(Theme::Spacing::lg);
    column->addLayout(m_grid);
    column->addStretch(1);
    column->addLayout(footer);

    auto* page = new QWidget;
    auto* centring = new QHBoxLayout(page);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->addWidget(m_content);

    auto* scroll = new VerticalScrollArea(page, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    // Connected before the first rebuild, so every later registration rebuilds the cards.
    connect(&m_screens, &ScreenRegistry::screenAdded, this, &MoreScreen::rebuild);
    rebuild();
}

QStringList MoreScreen::paths() const
{
    QStringList paths;
    for (const auto& [path, card] : m_cards)
        paths.append(path);
    return paths;
}

MoreCard* MoreScreen::card(const QString& path) const
{
    for (const auto& [cardPath, card] : m_cards)
        if (cardPath == path)
            return card;
    return nullptr;
}

void MoreScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The count follows the top-level window's width, not this screen's: a 720 px window gives two
    // columns, a 719 px one gives one.
    const int columns = window()->width() >= twoColumnWidth ? 2 : 1;
    if (columns != m_columns) {
        m_columns = columns;
        arrange();
    }
}

void MoreScreen::rebuild()
{
    // All cards are dropped and made again, so the cards follow the table's order, not the order
    // in which screens were registered.
    for (const auto& [path, card] : m_cards)
        delete card;
    m_cards.clear();
    for (const Entry& entry : entries) {
        const QString path = QString::fromUtf16(entry.path);
        if (!m_screens.contains(path))
            continue;
        auto* card = new MoreCard(
            entry.glyph, QString::fromUtf16(entry.titleKey), QString::fromUtf16(entry.descriptionKey), m_content);
        card->setObjectName(QStringLiteral("moreCard") + path);
        // path is captured by value, because the loop's local is gone by the time a card is
        // activated.
        connect(card, &MoreCard::activated, this, [this, path] { m_router.push(path); });
        m_cards.append({ path, card });
    }
    arrange();
}

void MoreScreen::arrange()
{
    // takeAt returns layout items the grid no longer owns; deleting them frees only the items, and
    // the card widgets stay children of m_content.
    while (m_grid->count() > 0)
        delete m_grid->takeAt(0);
    for (int i = 0; i < m_cards.size(); ++i)
        m_grid->addWidget(m_cards.at(i).second, i / m_columns, i % m_columns);
    // Only the columns in use stretch, so after a switch from two columns to one, the old second
    // column takes no width.
    for (int c = 0; c < 2; ++c)
        m_grid->setColumnStretch(c, c < m_columns ? 1 : 0);
}
