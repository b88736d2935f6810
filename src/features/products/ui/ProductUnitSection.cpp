/*
 * Edits a product's base unit and an optional secondary sale unit. Chips and the free text field
 * stay in step: clicking a chip writes the field, and every text change rechecks the chips through
 * `updateChips`. The default "piece" is kept as an empty field; `load` turns it into an empty
 * field and `writeTo` turns it back, so a clear, load and write round trip yields the same values.
 * Each chip finds its unit through a "unit" property instead of a separate list.
 */
#include "features/products/ui/ProductUnitSection.h"

#include "app/Translator.h"
#include "features/cart/services/TillInput.h"
#include "shell/kit/ChipButton.h"
#include "shell/kit/Input.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// The base unit that the field shows as empty text.
const QString kPiece = QStringLiteral("piece");

const QStringList& unitNames()
{
    // These names set both the order of the chips and the units `unitChip` can find.
    static const QStringList names { kPiece, QStringLiteral("kg"), QStringLiteral("g"), QStringLiteral("qintar"),
        QStringLiteral("l"), QStringLiteral("ml") };
    return names;
}

QString unitLabelKey(const QString& unit)
{
    // "piece" has its own translation key, while every other unit uses "weight." followed by its
    // name.
    return unit == kPiece ? QStringLiteral("message180") : QStringLiteral("weight.") + unit;
}

} // namespace

ProductUnitSection::ProductUnitSection(QWidget* parent)
    : QWidget(parent)
    , m_chips(new QWidget)
    , m_unit(new Input)
    , m_pieceHint(ThemedLabel::hint())
    , m_weightHint(ThemedLabel::hint())
    , m_saleUnitTitle(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_saleUnitHint(ThemedLabel::hint())
    , m_saleUnitName(new Input)
    , m_saleUnitFactor(new Input)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::sm);

    auto* chips = new QHBoxLayout(m_chips);
    chips->setContentsMargins(0, 0, 0, 0);
    for (const QString& unit : unitNames()) {
        auto* chip = new ChipButton;
        // `unitChip`, `retranslate` and `updateChips` all read this property back to tell the
        // chips apart.
        chip->setProperty("unit", unit);
        connect(chip, &QAbstractButton::clicked, this, [this, unit] {
            // "piece" is the default, kept as an empty field.
            m_unit->setText(unit == kPiece ? QString() : unit);
            updateChips();
        });
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    layout->addWidget(m_chips);
    layout->addWidget(m_unit);
    layout->addWidget(m_pieceHint);
    layout->addWidget(m_weightHint);

    layout->addWidget(m_saleUnitTitle);
    layout->addWidget(m_saleUnitHint);
    auto* saleUnitRow = new QHBoxLayout;
    saleUnitRow->setSpacing(Theme::Spacing::sm);
    saleUnitRow->addWidget(m_saleUnitName, 1);
    saleUnitRow->addWidget(m_saleUnitFactor, 1);
    layout->addLayout(saleUnitRow);

    // The validator allows only digits, dots and commas, including an empty field. `writeTo` turns
    // the text into a number with numberFromInput.
    m_saleUnitFactor->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), m_saleUnitFactor->lineEdit()));
    // Typing a unit by hand checks the matching chip, if there is one.
    connect(m_unit->lineEdit(), &QLineEdit::textChanged, this, &ProductUnitSection::updateChips);
    retranslate();
    updateChips();
}

void ProductUnitSection::clear()
{
    // Errors are cleared as well, so a fresh form shows no leftover validation messages.
    for (Input* input : { m_unit, m_saleUnitName, m_saleUnitFactor }) {
        input->setText(QString());
        input->clearError();
    }
    updateChips();
}

void ProductUnitSection::load(const QJsonObject& product)
{
    const QString unit = product.value(QStringLiteral("unit")).toString();
    // A stored "piece" shows as the empty field, mirroring `writeTo`.
    m_unit->setText(unit == kPiece ? QString() : unit);
    m_saleUnitName->setText(product.value(QStringLiteral("sale_unit")).toString());
    const QJsonValue factor = product.value(QStringLiteral("sale_unit_factor"));
    // Up to 15 significant digits, so 12 shows as "12" and 0.25 as "0.25". A missing or
    // non-numeric factor leaves the field empty.
    m_saleUnitFactor->setText(factor.isDouble() ? QString::number(factor.toDouble(), 'g', 15) : QString());
}

void ProductUnitSection::writeTo(QJsonObject& input) const
{
    const QString unit = m_unit->text().trimmed();
    const QString saleUnit = m_saleUnitName->text().trimmed();
    const QString saleFactor = m_saleUnitFactor->text().trimmed();
    // Both parts are needed. With the name "box" and an empty factor, sale_unit and
    // sale_unit_factor are both written as null, while the base unit is still saved.
    const bool hasSaleUnit = !saleUnit.isEmpty() && !saleFactor.isEmpty();
    // An empty field is written as "piece", the default.
    input.insert(QStringLiteral("unit"), unit.isEmpty() ? kPiece : unit);
    input.insert(QStringLiteral("sale_unit"), hasSaleUnit ? QJsonValue(saleUnit) : QJsonValue(QJsonValue::Null));
    input.insert(QStringLiteral("sale_unit_factor"),
        hasSaleUnit ? QJsonValue(numberFromInput(saleFactor)) : QJsonValue(QJsonValue::Null));
}

ChipButton* ProductUnitSection::unitChip(const QString& unit) const
{
    // This is a linear search over the six chips. It returns null for any unit not in unitNames().
    for (auto* chip : m_chips->findChildren<ChipButton*>()) {
        if (chip->property("unit").toString() == unit)
            return chip;
    }
    return nullptr;
}

void ProductUnitSection::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void ProductUnitSection::retranslate()
{
    for (auto* chip : m_chips->findChildren<ChipButton*>())
        chip->setText(t(unitLabelKey(chip->property("unit").toString())));
    m_unit->setLabel(t(QStringLiteral("message331")));
    m_unit->setPlaceholderText(t(QStringLiteral("product.unitHint")));
    m_pieceHint->setText(t(QStringLiteral("product.pieceRenameHint")));
    m_weightHint->setText(t(QStringLiteral("weight.productHint")));
    m_saleUnitTitle->setText(t(QStringLiteral("product.saleUnitTitle")));
    m_saleUnitHint->setText(t(QStringLiteral("product.saleUnitHint")));
    m_saleUnitName->setLabel(t(QStringLiteral("product.saleUnitName")));
    m_saleUnitFactor->setLabel(t(QStringLiteral("product.saleUnitFactor")));
}

void ProductUnitSection::updateChips()
{
    const QString unit = m_unit->text().trimmed();
    const QString current = unit.isEmpty() ? kPiece : unit;
    for (auto* chip : m_chips->findChildren<ChipButton*>())
        chip->setChecked(chip->property("unit").toString().compare(current, Qt::CaseInsensitive) == 0);
    // The hint is shown whenever the unit is anything other than exactly "piece", including
    // free-text units.
    m_weightHint->setVisible(current != kPiece);
}
