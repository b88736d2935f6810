/*
 * Maps expense category keys to translation keys through one static table, shared by the dialog
 * chips and the expense card. The card's lookup overrides the EQUIPMENT entry.
 */
#include "features/expenses/ui/ExpenseCategoryLabels.h"

#include "app/AppConstants.h"
#include "app/Translator.h"

#include <QHash>

namespace {

const QHash<QString, QString>& categoryLabelKeys()
{
    // Built on the first call and kept for the rest of the program.
    static const QHash<QString, QString> keys {
        { QStringLiteral("RENT"), QStringLiteral("message108") },
        { QStringLiteral("ELECTRICITY"), QStringLiteral("message109") },
        { QStringLiteral("SALARY"), QStringLiteral("message110") },
        { QStringLiteral("TRANSPORT"), QStringLiteral("message111") },
        { QStringLiteral("INTERNET"), QStringLiteral("message112") },
        { QStringLiteral("EQUIPMENT"), QStringLiteral("message117") },
        { QStringLiteral("OTHER"), QStringLiteral("message114") },
    };
    return keys;
}

} // namespace

const QStringList& ExpenseCategoryLabels::keys()
{
    return ExpenseCategories::all;
}

QString ExpenseCategoryLabels::dialogLabelKey(const QString& category)
{
    // A category missing from the table gives an empty key.
    return categoryLabelKeys().value(category);
}

QString ExpenseCategoryLabels::cardLabel(const QString& category)
{
    // Checked before the table, so the card shows message113 where the dialogs show message117.
    if (category == QLatin1String("EQUIPMENT"))
        return t(QStringLiteral("message113"));
    const QString key = categoryLabelKeys().value(category);
    // A category the table does not know, an empty one included, is returned as it stands,
    // untranslated.
    return key.isEmpty() ? category : t(key);
}
