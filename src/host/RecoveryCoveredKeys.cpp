/*
 * Decides which store keys the recovery copy holds: a fixed prefix, one of the listed names, ":v"
 * and one or more digits, matched over the whole key, so ":sales:v3" passes and ":sales:v3x" or
 * ":sales:v" do not.
 */
#include "host/RecoveryCoveredKeys.h"

#include <QRegularExpression>

bool isRecoveryCoveredKey(const QString& key)
{
    static const QRegularExpression covered(QStringLiteral(
        "^@tillvane:(?:digital_state|products|categories|suppliers|customers|sales|sale_items|purchases|"
        "purchase_items|expenses|returns|inventory_logs|debt_receipts|expense_reminders|sale_sessions|"
        "sale_session_items|cash-ledger|held_bills|preferences|store-profile|accounting-period|digital_providers|"
        "digital_wallets|digital_sales):v\\d+$"));
    return covered.match(key).hasMatch();
}
