/*
 * A Card holding, in order, a title, a value, a note and a badge. setValue() stores the kind and
 * recolours the value label. The note and the badge start hidden: setNote() shows the note only
 * for non-empty text, while the badge is only handed out through badge() and is never shown from
 * here.
 */
#include "shell/kit/StatCard.h"

#include "shell/kit/Badge.h"
#include "shell/kit/ThemedLabel.h"

#include <QVBoxLayout>

StatCard::StatCard(QWidget* parent)
    : Card(parent)
    , m_title(new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
    , m_value(new ThemedLabel(Theme::TextStyle::H2, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_note(ThemedLabel::hint())
    , m_badge(new Badge)
{
    m_title->setObjectName(QStringLiteral("statTitle"));
    m_value->setObjectName(QStringLiteral("statValue"));
    m_note->setObjectName(QStringLiteral("statNote"));
    m_badge->setObjectName(QStringLiteral("statBadge"));
    addWidget(m_title);
    addWidget(m_value);
    addWidget(m_note);
    // The leading alignment keeps the badge at its own size at the start edge instead of
    // stretching across the card.
    contentLayout()->addWidget(m_badge, 0, Qt::AlignLeading);
    m_note->hide();
    m_badge->hide();
}

void StatCard::setTitle(const QString& title)
{
    m_title->setText(title);
}

QString StatCard::title() const
{
    return m_title->text();
}

void StatCard::setValue(const QString& value, Kind kind)
{
    m_kind = kind;
    m_value->setText(value);
    // Every kind sets a colour, so going from Danger back to Neutral restores the primary text
    // colour.
    switch (kind) {
    case Kind::Success:
        m_value->setColorName(&Theme::Colors::success);
        break;
    case Kind::Danger:
        m_value->setColorName(&Theme::Colors::danger);
        break;
    case Kind::Neutral:
        m_value->setColorName(&Theme::Colors::textPrimary);
        break;
    }
}

QString StatCard::value() const
{
    return m_value->text();
}

void StatCard::setNote(const QString& note)
{
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
}

QString StatCard::note() const
{
    return m_note->text();
}
