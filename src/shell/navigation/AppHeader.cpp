#include "shell/navigation/AppHeader.h"

#include "app/Translator.h"
#include "shell/AppLogo.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/BackButton.h"
#include "shell/theme/Theme.h"
#include "shell/theme/ThemeNotifier.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int logoSize = 36;

} // namespace

AppHeader::AppHeader(QWidget* parent)
    : QWidget(parent)
    , m_back(new BackButton(this))
    , m_brand(new QWidget(this))
    , m_appName(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_storeName(
          new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
    , m_title(new ThemedLabel(Theme::TextStyle::H2, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start, this))
    , m_subtitle(
          new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start, this))
{
    setObjectName(QStringLiteral("appHeader"));
    m_appName->setObjectName(QStringLiteral("headerAppName"));
    m_storeName->setObjectName(QStringLiteral("headerStoreName"));
    m_title->setObjectName(QStringLiteral("headerTitle"));
    m_subtitle->setObjectName(QStringLiteral("headerSubtitle"));
    m_appName->setWordWrap(false);
    m_storeName->setWordWrap(false);

    auto* names = new QVBoxLayout;
    names->setContentsMargins(0, 0, 0, 0);
    names->setSpacing(0);
    names->addWidget(m_appName);
    names->addWidget(m_storeName);
    auto* brand = new QHBoxLayout(m_brand);
    brand->setContentsMargins(0, 0, 0, 0);
    brand->setSpacing(Theme::Spacing::sm + 2);
    brand->addWidget(new AppLogo(logoSize, m_brand), 0, Qt::AlignVCenter);
    brand->addLayout(names);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(Theme::Spacing::md);
    top->addWidget(m_back, 0, Qt::AlignVCenter);
    top->addWidget(m_brand, 0, Qt::AlignVCenter);
    top->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Theme::Spacing::lg, Theme::Spacing::md, Theme::Spacing::lg, Theme::Spacing::md);
    layout->setSpacing(Theme::Spacing::xs);
    layout->addLayout(top);
    layout->addSpacing(Theme::Spacing::sm);
    layout->addWidget(m_title);
    layout->addWidget(m_subtitle);

    connect(m_back, &QAbstractButton::clicked, this, &AppHeader::backClicked);
    connect(&Theme::notifier(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
    setBackVisible(false);
    retranslate();
}

void AppHeader::setBackVisible(bool visible)
{
    m_back->setVisible(visible);
}

bool AppHeader::isBackVisible() const
{
    return !m_back->isHidden();
}

void AppHeader::setLogoVisible(bool visible)
{
    m_brand->setVisible(visible);
}

void AppHeader::setStoreName(const QString& storeName)
{
    m_store = storeName;
    retranslate();
}

void AppHeader::setTitleKey(const QString& key, const QVariantMap& params)
{
    m_titleKey = key;
    m_titleParams = params;
    retranslate();
}

void AppHeader::setSubtitleKey(const QString& key, const QVariantMap& params)
{
    m_subtitleKey = key;
    m_subtitleParams = params;
    retranslate();
}

QString AppHeader::title() const
{
    return m_title->isHidden() ? QString() : m_title->text();
}

QString AppHeader::subtitle() const
{
    return m_subtitle->isHidden() ? QString() : m_subtitle->text();
}

QString AppHeader::storeNameText() const
{
    return m_storeName->text();
}

void AppHeader::paintEvent(QPaintEvent*)
{
    // A hairline under the header separates it from the scrolling content.
    QPainter painter(this);
    painter.setPen(QPen(Theme::current().colors().border, 1));
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}

void AppHeader::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void AppHeader::retranslate()
{
    m_appName->setText(t(QStringLiteral("app.name")));
    m_storeName->setText(m_store.isEmpty() ? t(QStringLiteral("message004")) : m_store);
    m_title->setText(m_titleKey.isEmpty() ? QString() : t(m_titleKey, m_titleParams));
    m_title->setVisible(!m_titleKey.isEmpty());
    m_subtitle->setText(m_subtitleKey.isEmpty() ? QString() : t(m_subtitleKey, m_subtitleParams));
    m_subtitle->setVisible(!m_subtitleKey.isEmpty());
}
