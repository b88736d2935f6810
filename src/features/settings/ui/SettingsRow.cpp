/*
 * Lays out a settings row on top of ActivatableCard: two stacked labels take the spare width, and
 * the card's chevron box sits at the end. setTexts fills the labels and the accessible name and
 * description, and hides the second line when it is empty.
 */
#include "features/settings/ui/SettingsRow.h"

#include "shell/kit/ThemedLabel.h"
#include "shell/theme/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Handed to ActivatableCard as the chevron's size.
constexpr int chevronSize = 16;

} // namespace

SettingsRow::SettingsRow(QWidget* parent)
    : ActivatableCard(chevronSize, parent)
    , m_title(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_secondLine(
          new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
{
    // The row keeps its natural height instead of stretching in the list.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_title->setObjectName(QStringLiteral("settingsRowTitle"));
    m_secondLine->setObjectName(QStringLiteral("settingsRowSecondLine"));
    // One line each: a wrapping label would ask for room for a second line it never uses.
    m_title->setWordWrap(false);
    m_secondLine->setWordWrap(false);
    // The labels pass mouse events through, so a click on the text reaches the card itself.
    for (ThemedLabel* part : { m_title, m_secondLine })
        part->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_secondLine);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::Spacing::md);
    row->addLayout(texts, 1);
    row->addWidget(chevronBox(), 0, Qt::AlignVCenter);
    // Inner padding is md at the sides and 12 at the top and bottom.
    contentLayout()->setContentsMargins(Theme::Spacing::md, 12, Theme::Spacing::md, 12);
    contentLayout()->addLayout(row);
}

void SettingsRow::setTexts(const QString& title, const QString& secondLine)
{
    m_title->setText(title);
    m_secondLine->setText(secondLine);
    m_secondLine->setVisible(!secondLine.isEmpty());
    setAccessibleName(title);
    setAccessibleDescription(secondLine);
}

QString SettingsRow::title() const
{
    return m_title->text();
}

QString SettingsRow::secondLine() const
{
    // A hidden second line reads as empty, matching what setTexts was given.
    return m_secondLine->isHidden() ? QString() : m_secondLine->text();
}
