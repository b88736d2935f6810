#pragma once

#include <QString>

// Keys that live in the business table; every other key lives in the key-value table.
bool isBusinessKey(const QString& key);
