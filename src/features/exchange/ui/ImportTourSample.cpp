/*
 * Builds a fixed six-row products table with seven columns, the last of which has an empty header.
 */
#include "features/exchange/ui/ImportTourSample.h"

namespace ImportTourSample {

QString fileName()
{
    return QStringLiteral("nouveaux-produits.xlsx");
}

SpreadsheetTable table()
{
    SpreadsheetTable sample;
    // The seventh header is empty; only the Deglet Nour row puts text under it.
    sample.headers = { QStringLiteral("Designation"), QStringLiteral("Code barre"), QStringLiteral("Prix achat"),
        QStringLiteral("Prix vente"), QStringLiteral("Stock"), QStringLiteral("Unite"), QString() };
    // The third row's sale price "12 DA" is the one that is no number, and the fourth and fifth
    // rows share barcode 2990000100048; the second row's purchase price uses a decimal comma.
    const QList<QStringList> rows {
        { QStringLiteral("Miel des Aurès 500 g"), QStringLiteral("2990000100017"), QStringLiteral("650"),
            QStringLiteral("780"), QStringLiteral("12"), QStringLiteral("pièce"), QString() },
        { QStringLiteral("زيت زيتون القبائل 1 ل"), QStringLiteral("2990000100024"), QStringLiteral("720,50"),
            QStringLiteral("850"), QStringLiteral("8"), QStringLiteral("bouteille"), QString() },
        { QStringLiteral("Couscous fin 1 kg"), QStringLiteral("2990000100031"), QStringLiteral("180"),
            QStringLiteral("12 DA"), QStringLiteral("30"), QStringLiteral("sac"), QString() },
        { QStringLiteral("Dattes Deglet Nour 1 kg"), QStringLiteral("2990000100048"), QStringLiteral("540"),
            QStringLiteral("690"), QStringLiteral("15"), QStringLiteral("boîte"), QStringLiteral("promo") },
        { QStringLiteral("Dattes en vrac 1 kg"), QStringLiteral("2990000100048"), QStringLiteral("400"),
            QStringLiteral("520"), QStringLiteral("20"), QStringLiteral("kg"), QString() },
        { QStringLiteral("Thé vert menthe 250 g"), QStringLiteral("2990000100055"), QStringLiteral("210"),
            QStringLiteral("260"), QStringLiteral("25"), QStringLiteral("paquet"), QString() },
    };
    sample.rows = rows;
    return sample;
}

} // namespace ImportTourSample
