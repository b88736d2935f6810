/*
 * Builds one settings row for a till action. Its label and scope caption sit in a stretching
 * column, followed by the combination text and a Change button. The button emits `changeRequested`
 * with the row's action. `setCombo` shows a formatted combination kept left to right, and
 * `comboText` returns it without the directional marks. `retranslate` sets every text from
 * translation keys.
 */
#include "features/pos/ui/ShortcutRow.h"

#include "app/DirectionalText.h"
#include "app/Translator.h"
#include "shell/kit/Button.h"
#include "shell/kit/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Sale completion acts on the sale, closing a modal acts anywhere, and every other action acts on
// the till.
QString scopeKey(PosShortcutAction action)
{
    switch (action) {
    case PosShortcutAction::CompleteSale:
        return QStringLiteral("shortcuts.whereSale");
    case PosShortcutAction::CloseModal:
        return QStringLiteral("shortcuts.whereAnywhere");
    default:
        return QStringLiteral("shortcuts.whereTill");
    }
}

} // namespace

ShortcutRow::ShortcutRow(PosShortcutAction action, QWidget* parent)
    : QWidget(parent)
    , m_action(action)
    , m_label(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start, this))
    , m_scope(new ThemedLabel(
          Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start, this))
    , m_combo(new ThemedLabel(Theme::TextStyle::Mono, &Theme::Colors::primary, ThemedLabel::Placement::Start, this))
    , m_change(new Button({}, Button::Variant::Secondary, this))
{
    // The object name is unique per action, so each row can be found by name.
    setObjectName(QStringLiteral("shortcutRow_") + posShortcutActionName(action));
    // Key names read left to right in both languages.
    m_combo->setLayoutDirection(Qt::LeftToRight);
    // Plain text keeps key names with characters such as < or & from being read as markup.
    m_combo->setTextFormat(Qt::PlainText);
    m_combo->setWordWrap(false);
    m_change->setSize(Button::Size::Small);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, Theme::Spacing::xs, 0, Theme::Spacing::xs);
    layout->setSpacing(Theme::Spacing::md);
    m_scope->setWordWrap(true);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(m_label);
    texts->addWidget(m_scope);
    // Only the text column stretches, so the combination and the button keep their natural widths
    // at the end.
    layout->addLayout(texts, 1);
    layout->addWidget(m_combo);
    layout->addWidget(m_change);
    // The row's own action is sent, so one slot can serve every row.
    connect(m_change, &QAbstractButton::clicked, this, [this] { emit changeRequested(m_action); });
    retranslate();
}

void ShortcutRow::setCombo(const ShortcutCombo& combo)
{
    // Isolated so a right-to-left row keeps "Ctrl + S" in its order.
    m_combo->setText(leftToRightIsolated(formatCombo(combo)));
}

QString ShortcutRow::scopeText() const
{
    return m_scope->text();
}

// Removes the Unicode left-to-right isolate and pop-directional-isolate characters, leaving only
// the visible combination text.
QString ShortcutRow::comboText() const
{
    QString text = m_combo->text();
    text.remove(QChar(0x2066));
    text.remove(QChar(0x2069));
    return text;
}

void ShortcutRow::retranslate()
{
    m_label->setText(t(posShortcutLabelKey(m_action)));
    m_scope->setText(t(scopeKey(m_action)));
    m_change->setTitle(t(QStringLiteral("shortcuts.change")));
}
