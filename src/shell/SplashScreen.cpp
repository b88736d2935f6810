/*
 * The splash content is a centred column: the logo, name and tagline, then the spinner and a
 * loading line, with texts taken from the translator.
 */
#include "shell/SplashScreen.h"

#include "app/Translator.h"
#include "shell/AppLogo.h"
#include "shell/TextLabel.h"
#include "shell/kit/Spinner.h"

#include <QVBoxLayout>

SplashScreen::SplashScreen(QWidget* parent)
    : QWidget(parent)
    , m_title(new TextLabel(2.2, true, QPalette::WindowText, TextLabel::Placement::Centre, this))
    , m_tagline(new TextLabel(1.15, false, QPalette::PlaceholderText, TextLabel::Placement::Centre, this))
    , m_status(new TextLabel(0.95, false, QPalette::PlaceholderText, TextLabel::Placement::Centre, this))
    , m_spinner(new Spinner(36, this))
{
    m_title->setObjectName(QStringLiteral("splashTitle"));
    m_tagline->setObjectName(QStringLiteral("splashTagline"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(0);
    // The stretches split the spare height 3 to 4, so with 70 spare pixels 30 go above the block
    // and 40 below, which sets it a little above the middle.
    layout->addStretch(3);
    layout->addWidget(new AppLogo(112, this), 0, Qt::AlignHCenter);
    layout->addSpacing(28);
    layout->addWidget(m_title);
    layout->addSpacing(10);
    layout->addWidget(m_tagline);
    layout->addSpacing(40);
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    layout->addSpacing(14);
    layout->addWidget(m_status);
    layout->addStretch(4);

    // Filled at construction so the first paint has text; retranslate() is public, so the texts
    // can be refreshed after a language change.
    retranslate();
}

void SplashScreen::retranslate()
{
    m_title->setText(t(QStringLiteral("app.name")));
    m_tagline->setText(t(QStringLiteral("message005")));
    m_status->setText(t(QStringLiteral("splash.loading")));
}
