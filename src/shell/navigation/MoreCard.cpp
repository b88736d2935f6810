/*
 * Builds one entry card of the More screen from a glyph and two translation keys. The icon tile
 * sits on the start side, the title sits over the description, and the base card's chevron box
 * sits at the end, all in the base card's content layout. The labels hold only text: retranslate
 * looks both keys up at construction and on each LanguageChange, and sets the card's accessible
 * name and description from them. The icon is drawn by the card itself: an empty fixed-size widget
 * reserves its place, and paintDecorations draws the rounded tile and glyph at that widget's
 * geometry.
 */
#include "shell/navigation/MoreCard.h"

#include "app/Translator.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int iconTile = 44;
constexpr int iconSize = 24;
constexpr int cardChevronSize = 18;

} // namespace

MoreCard::MoreCard(
    NavigationIcons::Glyph glyph, const QString& titleKey, const QString& descriptionKey, QWidget* parent)
    : ActivatableCard(cardChevronSize, parent)
    , m_glyph(glyph)
    , m_titleKey(titleKey)
    , m_descriptionKey(descriptionKey)
    , m_title(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_description(
          new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
{
    m_title->setObjectName(QStringLiteral("moreCardTitle"));
    m_description->setObjectName(QStringLiteral("moreCardDescription"));
    // Presses on the labels and on the icon placeholder pass through to the card, so the whole
    // card surface reaches the card itself.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_description->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Two lines at most: longer descriptions are cut rather than making one card taller.
    const int lineHeight = Theme::metrics(Theme::TextStyle::Body).lineHeight;
    // Two line heights plus 2 px of slack: a 20 px body line, for example, caps the description at
    // 42 px.
    m_description->setMaximumHeight(2 * lineHeight + 2);

    // A placeholder: the card paints the icon tile where the layout puts it.
    m_icon = new QWidget(this);
    m_icon->setFixedSize(iconTile, iconTile);
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_description);
    texts->addStretch(1);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::Spacing::md);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    row->addWidget(chevronBox(), 0, Qt::AlignVCenter);
    contentLayout()->addLayout(row);

    // Sets the first texts; without this call the labels would stay empty until a language change.
    retranslate();
}

QString MoreCard::title() const
{
    return m_title->text();
}

QString MoreCard::description() const
{
    return m_description->text();
}

void MoreCard::paintDecorations(QPainter& painter)
{
    const Theme::Colors& c = Theme::current().colors();
    const QRectF tile = m_icon->geometry();
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.primaryBackground);
    painter.drawRoundedRect(tile, Theme::Radius::md, Theme::Radius::md);
    // The glyph is centred in the tile: a 44 px tile and a 24 px glyph give an inset of 10 px on
    // each side.
    const qreal inset = (tile.width() - iconSize) / 2;
    NavigationIcons::paint(painter, m_glyph, tile.adjusted(inset, inset, -inset, -inset), c.primary);
}

void MoreCard::changeEvent(QEvent* event)
{
    ActivatableCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void MoreCard::retranslate()
{
    m_title->setText(t(m_titleKey));
    m_description->setText(t(m_descriptionKey));
    // The accessible texts follow the translated labels, so they are refreshed whenever the labels
    // are.
    setAccessibleName(m_title->text());
    setAccessibleDescription(m_description->text());
}
