/*
 * Stacks two centred themed labels between equal stretches, so the pair sits in the middle of
 * whatever height the widget gets; the accessors read and write the labels directly.
 */
#include "shell/kit/EmptyState.h"

#include "shell/kit/ThemedLabel.h"
#include "shell/theme/Theme.h"

#include <QVBoxLayout>

EmptyState::EmptyState(const QString& title, const QString& message, QWidget* parent)
    : QWidget(parent)
    , m_title(
          new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textSecondary, ThemedLabel::Placement::Centre, this))
    , m_message(
          new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textMuted, ThemedLabel::Placement::Centre, this))
{
    m_title->setObjectName(QStringLiteral("emptyTitle"));
    m_message->setObjectName(QStringLiteral("emptyMessage"));
    auto* layout = new QVBoxLayout(this);
    const int padding = Theme::Spacing::xl;
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(Theme::Spacing::sm);
    layout->addStretch(1);
    layout->addWidget(m_title);
    layout->addWidget(m_message);
    layout->addStretch(1);
    // Going through the setters applies the empty-message rule at construction too.
    setTitle(title);
    setMessage(message);
}

QString EmptyState::title() const
{
    return m_title->text();
}

void EmptyState::setTitle(const QString& title)
{
    m_title->setText(title);
}

QString EmptyState::message() const
{
    return m_message->text();
}

void EmptyState::setMessage(const QString& message)
{
    m_message->setText(message);
    // An empty message hides its label, so the spacing gap under the title goes with it and the
    // title alone stays centred.
    m_message->setVisible(!message.isEmpty());
}
