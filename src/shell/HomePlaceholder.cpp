/*
 * Builds a card of fixed width, centred across the widget. The card holds a brand row (the logo
 * beside the title and an optional store name) and, below a gap, the tagline. The card widget
 * draws no background of its own: paintEvent paints its shadow, rounded body and divider from the
 * palette, placed by the card's geometry. setStoreName shows the store-name label only for a
 * non-empty name, and retranslate fills in the title and tagline texts again.
 */
#include "shell/HomePlaceholder.h"

#include "app/Translator.h"
#include "shell/AppLogo.h"
#include "shell/TextLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int cardRadius = 20;

} // namespace

HomePlaceholder::HomePlaceholder(QWidget* parent)
    : QWidget(parent)
    , m_card(new QWidget(this))
    , m_title(new TextLabel(2.0, true, QPalette::Text, TextLabel::Placement::Start, m_card))
    , m_storeName(new TextLabel(1.3, true, QPalette::Highlight, TextLabel::Placement::Start, m_card))
    , m_tagline(new TextLabel(1.1, false, QPalette::PlaceholderText, TextLabel::Placement::Start, m_card))
{
    m_title->setObjectName(QStringLiteral("homeTitle"));
    m_storeName->setObjectName(QStringLiteral("homeStoreName"));
    m_tagline->setObjectName(QStringLiteral("homeTagline"));
    // The label stays hidden until setStoreName receives a non-empty name.
    m_storeName->hide();

    // Brand row: the logo at the start of the line, the names beside it.
    auto* names = new QVBoxLayout;
    names->setSpacing(4);
    names->addStretch();
    names->addWidget(m_title);
    names->addWidget(m_storeName);
    names->addStretch();
    auto* brand = new QHBoxLayout;
    brand->setSpacing(20);
    brand->addWidget(new AppLogo(76, m_card), 0, Qt::AlignVCenter);
    brand->addLayout(names, 1);

    m_card->setFixedWidth(560);
    auto* card = new QVBoxLayout(m_card);
    card->setContentsMargins(40, 36, 40, 36);
    card->setSpacing(0);
    card->addLayout(brand);
    card->addSpacing(25); // the divider is painted in the middle of this gap
    card->addWidget(m_tagline);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(32, 32, 32, 32);
    // Stretch 2 above and 3 below puts the card a little above the vertical middle.
    outer->addStretch(2);
    outer->addWidget(m_card, 0, Qt::AlignHCenter);
    outer->addStretch(3);

    retranslate();
}

void HomePlaceholder::setStoreName(const QString& storeName)
{
    m_storeName->setText(storeName);
    m_storeName->setVisible(!storeName.isEmpty());
}

void HomePlaceholder::retranslate()
{
    m_title->setText(t(QStringLiteral("app.name")));
    m_tagline->setText(t(QStringLiteral("message005")));
}

void HomePlaceholder::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel border on pixel centres so it draws sharp.
    const QRectF card = QRectF(m_card->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);

    // A soft shadow under the card, then the card itself.
    QColor shadow = palette().color(QPalette::Shadow);
    painter.setPen(Qt::NoPen);
    // Six outlines, each one pixel wider on every side and shifted 3 pixels down, with alpha going
    // from 9 at i=1 down to 4 at i=6, so the shadow fades outward.
    for (int i = 1; i <= 6; ++i) {
        shadow.setAlpha(10 - i);
        painter.setBrush(shadow);
        painter.drawRoundedRect(card.adjusted(-i, -i + 3, i, i + 3), cardRadius + i, cardRadius + i);
    }
    painter.setBrush(palette().color(QPalette::Base));
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawRoundedRect(card, cardRadius, cardRadius);

    // The divider between the brand row and the tagline, inset like the card's content.
    const qreal y = m_card->y() + m_tagline->y() - 12.5;
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawLine(QPointF(card.left() + 40, y), QPointF(card.right() - 40, y));
}
