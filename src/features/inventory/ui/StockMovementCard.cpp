/*
 * Lays out one movement in a single dense row. The kind sits over the date and the product over
 * the note, followed by the signed change with its caption and then the stock before and after.
 * The kind's colour comes from StockChangeStyle and the change's colour from its sign, both fixed
 * when the card is built. All texts come from retranslate, which runs again on each language
 * change.
 */
#include "features/inventory/ui/StockMovementCard.h"

#include "app/DateFormat.h"
#include "app/DirectionalText.h"
#include "app/Translator.h"
#include "features/inventory/services/SystemNote.h"
#include "features/inventory/ui/StockChangeStyle.h"
#include "features/pos/services/QuantityText.h"
#include "shell/kit/ThemedLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Every label created here is placed from the leading edge of its line.
ThemedLabel* label(Theme::TextStyle style, Theme::ColorName color)
{
    return new ThemedLabel(style, color, ThemedLabel::Placement::Start);
}

} // namespace

StockMovementCard::StockMovementCard(const QJsonObject& movement, QWidget* parent)
    : Card(parent)
    , m_movement(movement)
    , m_type(label(
          Theme::TextStyle::Body, StockChangeStyle::of(movement.value(QStringLiteral("change_type")).toString()).color))
    , m_date(label(Theme::TextStyle::Caption, &Theme::Colors::textMuted))
    , m_product(label(Theme::TextStyle::Body, &Theme::Colors::textPrimary))
    , m_changeCaption(label(Theme::TextStyle::Body, &Theme::Colors::textSecondary))
    , m_change(label(Theme::TextStyle::Body,
          movement.value(QStringLiteral("quantity_change")).toDouble() > 0 ? &Theme::Colors::success
                                                                           : &Theme::Colors::danger))
    , m_stock(label(Theme::TextStyle::Body, &Theme::Colors::textSecondary))
    , m_note(label(Theme::TextStyle::Caption, &Theme::Colors::textSecondary))
{
    setObjectName(QStringLiteral("stockMovementCard"));
    m_type->setObjectName(QStringLiteral("movementType"));
    m_date->setObjectName(QStringLiteral("movementDate"));
    m_product->setObjectName(QStringLiteral("movementProduct"));
    m_change->setObjectName(QStringLiteral("movementChange"));
    m_stock->setObjectName(QStringLiteral("movementStock"));
    m_note->setObjectName(QStringLiteral("movementNote"));
    // The caption and the figure never wrap, so the change is never split across two lines.
    m_changeCaption->setWordWrap(false);
    m_change->setWordWrap(false);

    // One dense row of columns: kind and date, product and note, the change, stock before and
    // after; the columns keep their widths so the figures line up down the log.
    contentLayout()->setContentsMargins(Theme::Spacing::sm, Theme::Spacing::xs, Theme::Spacing::sm, Theme::Spacing::xs);
    const auto column = [](std::initializer_list<QWidget*> widgets) {
        auto* stacked = new QVBoxLayout;
        stacked->setSpacing(0);
        for (QWidget* widget : widgets)
            stacked->addWidget(widget);
        return stacked;
    };
    // The kind column is held between 130 and 170 pixels, so a long kind name wraps inside it
    // instead of widening it.
    m_type->setMinimumWidth(130);
    m_type->setMaximumWidth(170);
    m_date->setWordWrap(false);
    m_stock->setWordWrap(false);
    auto* change = new QHBoxLayout;
    change->setSpacing(Theme::Spacing::xs);
    change->addWidget(m_changeCaption);
    change->addWidget(m_change);
    auto* row = new QHBoxLayout;
    row->setSpacing(Theme::Spacing::md);
    row->addLayout(column({ m_type, m_date }));
    // Only the product column stretches into the spare width; the other columns keep their own
    // size.
    row->addLayout(column({ m_product, m_note }), 1);
    row->addLayout(change);
    row->addWidget(m_stock);
    contentLayout()->addLayout(row);
    retranslate();
}

QString StockMovementCard::dateText() const
{
    return m_date->text();
}

QString StockMovementCard::productText() const
{
    return m_product->text();
}

QString StockMovementCard::stockText() const
{
    return m_stock->text();
}

QString StockMovementCard::noteText() const
{
    // A hidden note means the movement has none, so the caption-only text is not answered.
    return m_note->isHidden() ? QString() : m_note->text();
}

void StockMovementCard::changeEvent(QEvent* event)
{
    Card::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void StockMovementCard::retranslate()
{
    m_type->setText(StockChangeStyle::label(m_movement.value(QStringLiteral("change_type")).toString()));
    // created_at is read as a double and truncated to qint64; a missing field gives 0.
    m_date->setText(formatDate(qint64(m_movement.value(QStringLiteral("created_at")).toDouble())));
    // Named by the screen from the catalogue; a product deleted since has no name.
    const QString product = m_movement.value(QStringLiteral("product_name")).toString();
    m_product->setText(product.isEmpty() ? t(QStringLiteral("cash.deletedProduct")) : product);
    // A missing quantity_change reads as 0.
    const double change = m_movement.value(QStringLiteral("quantity_change")).toDouble();
    m_changeCaption->setText(t(QStringLiteral("message140")));
    m_change->setText(formatSignedQuantity(change));
    // Isolated so that an Arabic line keeps a negative stock's sign ahead of its digits.
    m_stock->setText(t(QStringLiteral("message141")) + QLatin1Char(' ')
        + leftToRightIsolated(formatQuantity(m_movement.value(QStringLiteral("previous_stock")).toDouble()))
        + QStringLiteral("   ") + t(QStringLiteral("message142")) + QLatin1Char(' ')
        + leftToRightIsolated(formatQuantity(m_movement.value(QStringLiteral("new_stock")).toDouble())));
    const QString note = m_movement.value(QStringLiteral("note")).toString();
    // The caption comes first; SystemNote renders a note the system wrote in the current language
    // and leaves a typed note as written.
    m_note->setText(t(QStringLiteral("message116")) + QLatin1Char(' ') + SystemNote::displayText(note));
    // An empty note hides the whole line, caption included.
    m_note->setVisible(!note.isEmpty());
}
