/*
 * A clickable row for one currency code, laid out as a CurrencyFlag, the country name and the
 * Latin and Arabic symbols. retranslate fills the texts from getCurrencyEntry, both at
 * construction and on each LanguageChange. The row paints its own frame, tint and focus ring from
 * the current theme, and setSelected only changes state and font weight and then repaints. A mouse
 * click, Return or Enter all go through QAbstractButton's clicked.
 */
#include "features/settings/ui/CurrencyRow.h"

#include "app/CurrencyFormat.h"
#include "app/Translator.h"
#include "features/settings/ui/CurrencyFlag.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/theme/FocusRing.h"
#include "shell/theme/Theme.h"
#include "shell/theme/ThemeNotifier.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

CurrencyRow::CurrencyRow(const QString& code, QWidget* parent)
    : QAbstractButton(parent)
    , m_code(code)
    , m_country(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_symbols(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary, ThemedLabel::Placement::Centre))
{
    setObjectName(QStringLiteral("currency_") + code);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // WA_Hover makes the row repaint when the pointer enters or leaves, so the border colour,
    // which depends on underMouse, follows the pointer.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_country->setWordWrap(false);
    m_symbols->setWordWrap(false);
    // Both labels pass mouse events through, so a click anywhere on the row reaches the button.
    m_country->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_symbols->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The Latin symbol first in both languages: "DA / دج".
    m_symbols->setLayoutDirection(Qt::LeftToRight);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, Theme::Spacing::sm, 12, Theme::Spacing::sm);
    layout->setSpacing(12);
    layout->addWidget(new CurrencyFlag(code, this), 0, Qt::AlignVCenter);
    layout->addWidget(m_country, 1);
    layout->addWidget(m_symbols);
    // Only the frame needs a repaint on a theme change; the labels are ThemedLabels with their own
    // colour names.
    connect(&Theme::notifier(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
    retranslate();
}

void CurrencyRow::setSelected(bool selected)
{
    m_selected = selected;
    // The selected row's country name is semibold (600) and the others are regular (400).
    m_country->setFont(Theme::font(Theme::TextStyle::Body, selected ? 600 : 400));
    update();
}

QString CurrencyRow::countryName() const
{
    return m_country->text();
}

void CurrencyRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme::Colors& c = Theme::current().colors();
    // The half-pixel inset puts the 1 px border on whole pixels instead of blurring it across two.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The border uses the primary colour when the row is selected or hovered and the border colour
    // otherwise, and it is 2 px wide only when selected.
    painter.setPen(QPen(m_selected || underMouse() ? c.primary : c.border, m_selected ? 2 : 1));
    painter.setBrush(m_selected ? c.primaryBackground : c.surface);
    painter.drawRoundedRect(box, Theme::Radius::sm, Theme::Radius::sm);
    FocusRing::paintFor(this, painter, QRectF(rect()), Theme::Radius::sm);
}

void CurrencyRow::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void CurrencyRow::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter click the row as Space does, and the early return keeps them from reaching
    // the base handler.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void CurrencyRow::retranslate()
{
    const CurrencyEntry& entry = getCurrencyEntry(m_code);
    // The Arabic country name is used when the interface runs right to left, and the French one
    // otherwise.
    m_country->setText(::isRightToLeft() ? entry.countryArabic : entry.countryFrench);
    m_symbols->setText(entry.symbolLatin + QStringLiteral(" / ") + entry.symbolArabic);
    // The accessible name follows the displayed country name, so assistive tools read the same
    // text.
    setAccessibleName(m_country->text());
}
