#pragma once

#include <QString>

// Which of the eight tile colours a product without a photo gets: a stable hash of its name,
// so the same product keeps its colour on every till.
int tileColorIndex(const QString& name);
