#pragma once

#include <QString>

// A random version-4 UUID in lower-case canonical text.
QString generateUUID();
