/*
 * Lays out the header row: the back button, a stretching column of title and subtitle, then the
 * brand block of app name, store name and logo. Every text setter stores its key and calls
 * retranslate, which also runs on language change. placeColumn recomputes the row's side margins
 * after a resize, a direction change, a change in the back button's visibility or in the content
 * column, so the title lines up with the screen's column. A theme change only repaints, for the
 * hairline; the labels restyle themselves.
 */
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

constexpr int logoSize = 32;

} // namespace

AppHeader::AppHeader(QWidget* parent)
    : QWidget(parent)
    , m_back(new BackButton(this))
    , m_brand(new QWidget(this))
    , m_appName(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_storeName(
          new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
    , m_title(new ThemedLabel(Theme::TextStyle::H2, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start, this))
    , m_subtitle(new ThemedLabel(
          Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start, this))
    , m_row(new QHBoxLayout(this))
    , m_columnWidth(Theme::ContentColumn::form.width)
    , m_columnMinMargin(Theme::ContentColumn::form.minMargin)
{
    setObjectName(QStringLiteral("appHeader"));
    m_appName->setObjectName(QStringLiteral("headerAppName"));
    m_storeName->setObjectName(QStringLiteral("headerStoreName"));
    m_title->setObjectName(QStringLiteral("headerTitle"));
    m_subtitle->setObjectName(QStringLiteral("headerSubtitle"));
    // Kept to one line so the header stays one row high; the subtitle keeps the label's default
    // wrapping.
    m_appName->setWordWrap(false);
    m_storeName->setWordWrap(false);
    m_title->setWordWrap(false);

    auto* names = new QVBoxLayout;
    names->setContentsMargins(0, 0, 0, 0);
    names->setSpacing(0);
    names->addWidget(m_appName);
    names->addWidget(m_storeName);
    auto* brand = new QHBoxLayout(m_brand);
    brand->setContentsMargins(0, 0, 0, 0);
    brand->setSpacing(Theme::Spacing::sm);
    brand->addLayout(names);
    brand->addWidget(new AppLogo(logoSize, m_brand), 0, Qt::AlignVCenter);

    auto* titles = new QVBoxLayout;
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(0);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);

    m_row->setContentsMargins(Theme::Spacing::lg, Theme::Spacing::sm, Theme::Spacing::lg, Theme::Spacing::sm);
    m_row->setSpacing(Theme::Spacing::md);
    m_row->addWidget(m_back, 0, Qt::AlignVCenter);
    // Stretch factor 1 gives the titles all spare width, which pushes the brand block to the row's
    // far end.
    m_row->addLayout(titles, 1);
    m_row->addWidget(m_brand, 0, Qt::AlignVCenter);

    connect(m_back, &QAbstractButton::clicked, this, &AppHeader::backClicked);
    connect(&Theme::notifier(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
    // Hidden until a secondary screen asks for it; this call also runs the first placeColumn.
    setBackVisible(false);
    retranslate();
}

void AppHeader::setBackVisible(bool visible)
{
    m_back->setVisible(visible);
    placeColumn();
}

bool AppHeader::isBackVisible() const
{
    // isHidden reports the explicit setting even while the header itself is not shown, where
    // isVisible would give false.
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

void AppHeader::setContentColumn(int width, int minMargin)
{
    m_columnWidth = width;
    m_columnMinMargin = minMargin;
    placeColumn();
}

QString AppHeader::title() const
{
    // A label without a key is hidden, so its stale text reads as empty.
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
    // A 1 px pen along the half-pixel line covers the bottom row of pixels, e.g. y = 47.5 in a 48
    // px tall header.
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}

void AppHeader::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Language changes relabel; direction changes swap which physical margin is the start one.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::LayoutDirectionChange)
        placeColumn();
}

void AppHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeColumn();
}

void AppHeader::placeColumn()
{
    // The same margins the screen's column gets; the back button takes room from the margin
    // before the title when there is enough of it, so the title keeps its place.
    const int side = std::max(m_columnMinMargin, (width() - m_columnWidth) / 2);
    // Example: width 1000, column 640, minimum margin 24 gives side = max(24, 180) = 180; with a
    // 78 px back button and 12 px spacing, start = 180 - 78 - 12 = 90. At width 400, side =
    // max(24, -120) = 24 and start drops to Spacing::sm, so the button then pushes the title
    // inwards.
    int start = side;
    if (!m_back->isHidden())
        start = std::max(Theme::Spacing::sm, side - m_back->sizeHint().width() - m_row->spacing());
    // Layout margins are physical: in right-to-left the start is the right one.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const int left = rightToLeft ? side : start;
    const int right = rightToLeft ? start : side;
    const QMargins margins = m_row->contentsMargins();
    // Only changing margins that differ keeps resizeEvent from invalidating the layout again on
    // every call.
    if (margins.left() != left || margins.right() != right)
        m_row->setContentsMargins(left, margins.top(), right, margins.bottom());
}

void AppHeader::retranslate()
{
    m_appName->setText(t(QStringLiteral("app.name")));
    // An empty store name falls back to the generic name from the translator.
    m_storeName->setText(m_store.isEmpty() ? t(QStringLiteral("message004")) : m_store);
    m_title->setText(m_titleKey.isEmpty() ? QString() : t(m_titleKey, m_titleParams));
    // Visibility follows the key, which title() and subtitle() rely on.
    m_title->setVisible(!m_titleKey.isEmpty());
    m_subtitle->setText(m_subtitleKey.isEmpty() ? QString() : t(m_subtitleKey, m_subtitleParams));
    m_subtitle->setVisible(!m_subtitleKey.isEmpty());
}
