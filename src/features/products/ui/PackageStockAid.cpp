/*
 * Turns whole packages and loose units into one stock figure: each user edit in either digit-only
 * field passes both texts and the current units per package to stockFromPackages, and emits
 * stockCounted when it yields a value. The callback is read on every count, so the aid follows
 * packaging changes without being told.
 */
#include "features/products/ui/PackageStockAid.h"

#include "app/Translator.h"
#include "features/products/services/ProductFormRules.h"
#include "shell/kit/Input.h"
#include "shell/theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

PackageStockAid::PackageStockAid(std::function<double()> unitsPerPackage, QWidget* parent)
    : QWidget(parent)
    , m_unitsPerPackage(std::move(unitsPerPackage))
    , m_cartons(new Input)
    , m_loose(new Input)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::Spacing::sm);
    row->addWidget(m_cartons, 1);
    row->addWidget(m_loose, 1);
    const auto digitsUpTo = [](Input* input, const QString& pattern) {
        input->lineEdit()->setValidator(
            new QRegularExpressionValidator(QRegularExpression(pattern), input->lineEdit()));
    };
    // Cartons take up to six digits and loose units up to nine; empty text passes.
    digitsUpTo(m_cartons, QStringLiteral("\\d{0,6}"));
    digitsUpTo(m_loose, QStringLiteral("\\d{0,9}"));
    // textEdited comes only from the user, so clear() and programmatic text never emit
    // stockCounted.
    connect(m_cartons->lineEdit(), &QLineEdit::textEdited, this, &PackageStockAid::count);
    connect(m_loose->lineEdit(), &QLineEdit::textEdited, this, &PackageStockAid::count);
    retranslate();
}

void PackageStockAid::clear()
{
    for (Input* input : { m_cartons, m_loose }) {
        input->setText(QString());
        input->clearError();
    }
}

void PackageStockAid::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void PackageStockAid::retranslate()
{
    m_cartons->setLabel(t(QStringLiteral("pricing.cartons")));
    m_loose->setLabel(t(QStringLiteral("pricing.loose")));
}

void PackageStockAid::count()
{
    if (const auto stock = stockFromPackages(m_cartons->text(), m_loose->text(), m_unitsPerPackage()))
        emit stockCounted(*stock);
}
