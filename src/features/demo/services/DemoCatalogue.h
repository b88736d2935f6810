#pragma once

#include <QColor>
#include <QList>
#include <QString>

// Pictogram drawn for a product's photo.
enum class DemoShape
{
    Bottle,
    Box,
    Bag,
    Jar,
    Round,
    Bar
};

// One article of the demo shop as a shopkeeper would enter it. Prices in dinars.
struct DemoItem
{
    const char* name;
    double price;
    int packFactor = 0; // a packaging of that many units…
    double packPrice = 0; // …sold at this price
    int offerQuantity = 0; // a quantity offer: that many units…
    double offerPrice = 0; // …for this total
    double promoPrice = 0; // a promotional unit price; 0: none
    bool sharesPreviousBarcode = false; // two variants under one code, as happens on real shelves
};

struct DemoCategory
{
    const char* name;
    const char* skuPrefix;
    DemoShape shape;
    QColor color;
    bool weighed = false; // sold by the kilogram, without a barcode
    bool withBarcode = true;
    int shelfLifeDays = 0; // perishable goods get an expiry date about this far ahead
    QList<DemoItem> items;
};

struct DemoCustomer
{
    const char* name;
    const char* phone; // empty: none given
    const char* note; // empty: none
    bool buysOnCredit = false;
};

// The articles of a well-stocked neighbourhood grocery in Algeria, by shelf.
const QList<DemoCategory>& demoCatalogue();
// Regulars of that shop; those marked buy on credit.
const QList<DemoCustomer>& demoCustomers();
