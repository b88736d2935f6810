#pragma once

#include <QJsonObject>
#include <QJsonValue>

// A product as the form checked it, ready for the catalogue.
struct ProductDraft
{
    QJsonObject input;
    // Undefined keeps the photo, null removes it, a text replaces it.
    QJsonValue image = QJsonValue::Undefined;
};
