/*
 * Builds the till's header row: a title and subtitle stacked on the left, then four small buttons
 * whose clicks are passed on unchanged as the bar's signals. The show methods store the held-bill
 * count and drawer balance so that retranslate can rebuild those titles in the new language.
 */
#include "features/pos/ui/PosTopBar.h"

#include "app/CurrencyFormat.h"
#include "app/Translator.h"
#include "shell/kit/Button.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/theme/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

PosTopBar::PosTopBar(QWidget* parent)
    : QWidget(parent)
    , m_title(new ThemedLabel(Theme::TextStyle::H2, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_subtitle(new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textMuted, ThemedLabel::Placement::Start))
    , m_heldButton(new Button(QString(), Button::Variant::Secondary, this))
    , m_shortcutsButton(new Button(QString(), Button::Variant::Ghost, this))
    , m_lanButton(new Button(QString(), Button::Variant::Ghost, this))
    , m_cashChip(new Button(QString(), Button::Variant::Secondary, this))
{
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);

    m_heldButton->setObjectName(QStringLiteral("posHeldBills"));
    m_cashChip->setObjectName(QStringLiteral("posCashChip"));
    for (Button* button : { m_heldButton, m_shortcutsButton, m_lanButton, m_cashChip })
        button->setSize(Button::Size::Small);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::Spacing::sm);
    // Stretch 1 gives all spare width to the titles, pushing the buttons to the right edge.
    row->addLayout(titles, 1);
    row->addWidget(m_heldButton);
    row->addWidget(m_shortcutsButton);
    row->addWidget(m_lanButton);
    row->addWidget(m_cashChip);

    connect(m_heldButton, &QAbstractButton::clicked, this, &PosTopBar::heldBillsRequested);
    connect(m_shortcutsButton, &QAbstractButton::clicked, this, &PosTopBar::shortcutsRequested);
    connect(m_lanButton, &QAbstractButton::clicked, this, &PosTopBar::lanSyncRequested);
    connect(m_cashChip, &QAbstractButton::clicked, this, &PosTopBar::cashRequested);
}

void PosTopBar::showHeldBills(int count)
{
    m_heldCount = count;
    // Zero or fewer held bills hides the button; the count is still kept for retranslate.
    m_heldButton->setVisible(count > 0);
    m_heldButton->setTitle(t(QStringLiteral("heldbills.open"), { { QStringLiteral("count"), count } }));
}

void PosTopBar::showBalance(double balance)
{
    m_balance = balance;
    // The title is the translated balance label, a middle dot, then the amount as formatCurrency
    // writes it.
    m_cashChip->setTitle(t(QStringLiteral("cash.balance")) + QStringLiteral(" · ") + formatCurrency(balance));
}

void PosTopBar::showRouteButtons(bool shortcuts, bool lanSync)
{
    m_shortcutsButton->setVisible(shortcuts);
    m_lanButton->setVisible(lanSync);
}

void PosTopBar::setSubtitleShown(bool shown)
{
    m_subtitle->setVisible(shown);
}

void PosTopBar::retranslate()
{
    m_title->setText(t(QStringLiteral("message267")));
    m_subtitle->setText(t(QStringLiteral("message268")));
    m_shortcutsButton->setTitle(t(QStringLiteral("shortcuts.title")));
    m_lanButton->setTitle(t(QStringLiteral("lan.title")));
    // Re-running the show methods with the stored values rebuilds the texts that carry a number.
    showHeldBills(m_heldCount);
    showBalance(m_balance);
}
