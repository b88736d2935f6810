/*
 * Edits a product's expiry date and reminder days. Preset chips fill the reminder field, and the
 * field's text in turn decides which chip is checked, so the two always agree. load fills both
 * parts from a stored product and clear empties them. The form reads the values back through
 * expiryDate, which may throw, and reminderText.
 */
#include "features/products/ui/ProductExpirySection.h"

#include "app/AppError.h"
#include "app/Translator.h"
#include "features/products/services/Expiry.h"
#include "features/products/ui/ExpiryEditor.h"
#include "shell/kit/ChipButton.h"
#include "shell/kit/Input.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

ProductExpirySection::ProductExpirySection(QWidget* parent)
    : QWidget(parent)
    , m_editor(new ExpiryEditor)
    , m_hint(new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textMuted, ThemedLabel::Placement::Start))
    , m_reminderChips(new QWidget)
    , m_reminder(new Input)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::sm);
    layout->addWidget(m_editor);
    layout->addWidget(m_hint);

    auto* chips = new QHBoxLayout(m_reminderChips);
    chips->setContentsMargins(0, 0, 0, 0);
    // Each chip keeps its day count as a property, which the text-change handler and retranslate
    // read back later. The 0 chip empties the field rather than typing "0".
    for (int days : { 0, 3, 7, 15, 30 }) {
        auto* chip = new ChipButton;
        chip->setProperty("days", days);
        connect(chip, &QAbstractButton::clicked, this,
            [this, days] { m_reminder->setText(days == 0 ? QString() : QString::number(days)); });
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    layout->addWidget(m_reminderChips);
    layout->addWidget(m_reminder);

    // The validator allows empty text or at most three digits; it does not bound the value to 365.
    m_reminder->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), m_reminder->lineEdit()));
    // After every text change exactly the matching chips are checked: empty text checks the 0
    // chip, and any other chip is checked on an exact match. So "7" checks the 7 chip, while "07"
    // checks none.
    connect(m_reminder->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        for (auto* chip : m_reminderChips->findChildren<ChipButton*>()) {
            const int days = chip->property("days").toInt();
            chip->setChecked(days == 0 ? text.isEmpty() : text == QString::number(days));
        }
    });
    retranslate();
}

void ProductExpirySection::clear()
{
    // Clearing the reminder text also unchecks the preset chips through the text-change handler;
    // its error is cleared as well.
    m_reminder->setText(QString());
    m_reminder->clearError();
    m_editor->setText(QString());
}

void ProductExpirySection::load(const QJsonObject& product)
{
    const QJsonValue expiry = product.value(QStringLiteral("expiry_date"));
    // Only a positive number is treated as a stored date; 0, null, a missing value or text leave
    // the editor empty.
    m_editor->setText(expiry.toDouble() > 0 ? formatExpiryDate(qint64(expiry.toDouble())) : QString());
    const QJsonValue reminder = product.value(QStringLiteral("reminder_days"));
    // A reminder stored as anything but a number loads as no reminder.
    m_reminder->setText(reminder.isDouble() ? QString::number(reminder.toInt()) : QString());
}

QJsonValue ProductExpirySection::expiryDate() const
{
    const QString text = m_editor->text().trimmed();
    // Blank text means no expiry and is returned as null.
    if (text.isEmpty())
        return QJsonValue::Null;
    const std::optional<qint64> date = parseExpiryInput(text);
    if (!date)
        throw AppError(QStringLiteral("product.expiryInvalid"));
    return double(*date);
}

QString ProductExpirySection::reminderText() const
{
    return m_reminder->text().trimmed();
}

void ProductExpirySection::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void ProductExpirySection::retranslate()
{
    m_hint->setText(t(QStringLiteral("product.expiryHint")));
    // Chip captions are rebuilt on every language change, using the day count each chip carries.
    for (auto* chip : m_reminderChips->findChildren<ChipButton*>()) {
        const int days = chip->property("days").toInt();
        chip->setText(days == 0 ? t(QStringLiteral("product.noReminder"))
                                : t(QStringLiteral("product.days"), { { QStringLiteral("days"), days } }));
    }
    m_reminder->setPlaceholderText(QStringLiteral("0-365"));
}
