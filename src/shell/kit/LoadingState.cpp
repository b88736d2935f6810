/*
 * Stacks a 36-pixel spinner over a centred caption, with equal stretches above and below so the
 * pair sits in the middle of the free space.
 */
#include "shell/kit/LoadingState.h"

#include "shell/kit/Spinner.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/theme/Theme.h"

#include <QVBoxLayout>

LoadingState::LoadingState(const QString& message, QWidget* parent)
    : QWidget(parent)
    , m_spinner(new Spinner(36, this))
    , m_message(
          new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary, ThemedLabel::Placement::Centre, this))
{
    m_message->setObjectName(QStringLiteral("loadingMessage"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addStretch(1);
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    // Fixed md gap between spinner and caption; the layout's own spacing is zero.
    layout->addSpacing(Theme::Spacing::md);
    layout->addWidget(m_message);
    layout->addStretch(1);
    setMessage(message);
}

QString LoadingState::message() const
{
    return m_message->text();
}

void LoadingState::setMessage(const QString& message)
{
    m_message->setText(message);
    // An empty message hides the caption, leaving only the spinner centred.
    m_message->setVisible(!message.isEmpty());
}
