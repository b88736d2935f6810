/*
 * A danger-coloured box with one translated line, shown or hidden by refresh according to
 * Preferences::hasError. refresh runs at construction, on each Preferences::changed and on each
 * LanguageChange, so both the text and the visibility follow the store. A theme change only
 * repaints the frame.
 */
#include "features/settings/ui/PreferencesErrorBanner.h"

#include "app/Translator.h"
#include "settings/Preferences.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/theme/ThemeNotifier.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

PreferencesErrorBanner::PreferencesErrorBanner(Preferences& preferences, QWidget* parent)
    : QWidget(parent)
    , m_preferences(preferences)
    , m_label(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::danger, ThemedLabel::Placement::Start, this))
{
    setObjectName(QStringLiteral("preferencesError"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Theme::Spacing::md, Theme::Spacing::sm, Theme::Spacing::md, Theme::Spacing::sm);
    layout->addWidget(m_label);
    connect(&m_preferences, &Preferences::changed, this, &PreferencesErrorBanner::refresh);
    connect(&Theme::notifier(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
    refresh();
}

QString PreferencesErrorBanner::text() const
{
    return m_label->text();
}

void PreferencesErrorBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme::Colors& c = Theme::current().colors();
    painter.setPen(QPen(c.danger, 1));
    painter.setBrush(c.dangerBackground);
    // The half-pixel inset keeps the 1 px border on whole pixels.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Theme::Radius::sm, Theme::Radius::sm);
}

void PreferencesErrorBanner::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

void PreferencesErrorBanner::refresh()
{
    m_label->setText(t(QStringLiteral("preferences.error")));
    // The text is set even while the banner is hidden, so it is already current when an error
    // makes the banner visible.
    setVisible(m_preferences.hasError());
}
