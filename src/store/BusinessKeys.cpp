/*
 * Tells whether a storage key belongs in the business table. Example: "@tillvane:sales:v2"
 * matches; "@tillvane:sales" (no version) and "@tillvane:sales:v2x" do not.
 */
#include "store/BusinessKeys.h"

#include <QRegularExpression>

bool isBusinessKey(const QString& key)
{
    static const QRegularExpression pattern(
        QStringLiteral("^@tillvane:(?:digital_state|products|categories|suppliers|customers|sales|sale_items|purchases|"
                       "purchase_items|expenses|returns|inventory_logs|debt_payments|debt_receipts|expense_reminders|"
                       "sale_sessions|sale_session_items|outbox_operations|inbox_receipts|peer_cursors|cash-ledger|"
                       "cash-journal|storage-batch|full-restore-journal):v\\d+$"));
    // A cheap prefix test rejects most keys before the regular expression runs.
    if (!key.startsWith(QLatin1String("@tillvane:")))
        return false;
    return pattern.match(key).hasMatch();
}
