/*
 * Parses typed amounts and limits what a line edit accepts.
 */
#include "shell/kit/AmountText.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

std::optional<double> amountFromText(const QString& text)
{
    QString normalized = text.trimmed();
    // Only the first comma becomes a point, so "1,2,3" reads as "1.2,3" and parses to 1.2.
    const qsizetype comma = normalized.indexOf(QLatin1Char(','));
    if (comma >= 0)
        normalized[comma] = QLatin1Char('.');
    static const QRegularExpression leading(QStringLiteral("^(\\d+(\\.\\d*)?|\\.\\d+)"));
    const QRegularExpressionMatch match = leading.match(normalized);
    if (!match.hasMatch())
        return std::nullopt;
    QString number = match.captured(1);
    // A trailing point such as in "12." is dropped before converting, giving 12.
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

void restrictToAmountCharacters(QLineEdit* edit)
{
    static const QRegularExpression allowed(QStringLiteral("[0-9.,]*"));
    // The validator allows empty text and repeated separators; amountFromText settles what they
    // mean.
    edit->setValidator(new QRegularExpressionValidator(allowed, edit));
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
}
