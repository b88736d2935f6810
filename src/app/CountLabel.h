#pragma once

#include <QString>

// A count beside the noun it counts: "8 articles" in French. In Arabic the noun's form depends
// on the number, so the noun leads as a label instead ("المواد: 8"), right for every number.
QString countLabel(const QString& number, const QString& noun);
