/*
 * Lays out one selectable row for the return dialog: a bold title over an optional caption line,
 * with the inherited chevron box at the far side, on an ActivatableCard base.
 */
#include "features/returns/ui/ReturnChoiceRow.h"

#include "shell/kit/ThemedLabel.h"
#include "shell/theme/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int choiceChevronSize = 16;

} // namespace

ReturnChoiceRow::ReturnChoiceRow(const QString& title, const QString& secondLine, QWidget* parent)
    : ActivatableCard(choiceChevronSize, parent)
    , m_title(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_secondLine(
          new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
{
    setObjectName(QStringLiteral("returnChoice"));
    // The height is fixed, so rows in a list keep their natural height instead of stretching to
    // fill the dialog.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_title->setFont(Theme::font(Theme::TextStyle::Body, QFont::DemiBold));
    m_title->setText(title);
    m_secondLine->setText(secondLine);
    // An empty second line is hidden, so the row shrinks to its title alone.
    m_secondLine->setVisible(!secondLine.isEmpty());
    for (ThemedLabel* part : { m_title, m_secondLine }) {
        part->setWordWrap(false);
        // The labels let mouse events pass through, so a click on the text reaches the card
        // itself.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setAccessibleName(title);
    setAccessibleDescription(secondLine);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_secondLine);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::Spacing::sm);
    row->addLayout(texts, 1);
    row->addWidget(chevronBox(), 0, Qt::AlignVCenter);
    contentLayout()->setContentsMargins(Theme::Spacing::md, Theme::Spacing::sm, Theme::Spacing::md, Theme::Spacing::sm);
    contentLayout()->addLayout(row);
}

QString ReturnChoiceRow::title() const
{
    return m_title->text();
}

QString ReturnChoiceRow::secondLine() const
{
    // The line is hidden only when it was built empty, and then an empty string is answered.
    return m_secondLine->isHidden() ? QString() : m_secondLine->text();
}
