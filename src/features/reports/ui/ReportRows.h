#pragma once

#include <QString>

class Card;
class QVBoxLayout;
class QWidget;
class ThemedLabel;

// The lines the report tabs list (a payment method, a product, a debtor): a name at the start
// and its figures at the end, on one row named "reportRow".
namespace ReportRows {

QWidget* add(QVBoxLayout* list, const QString& name, const QString& figures);
// A muted line for an empty list.
ThemedLabel* emptyLine();
// "Espèces", "Carte" or "Dette" for a payment group or a sale's payment method.
QString methodLabel(const QString& method);
// A count or quantity in the locale's digits and decimals.
QString countText(double count);
// A card with a title over a list.
Card* listCard(ThemedLabel* title, QVBoxLayout* list);
// Card titles.
ThemedLabel* title();
// The "name|figures" texts of the rows in `list`, in order.
QStringList texts(const QVBoxLayout* list);

} // namespace ReportRows
