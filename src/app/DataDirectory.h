#pragma once

#include <QString>

// Where this installation keeps its data: TILLVANE_DATA_DIR when set, else the platform's
// per-user application data folder.
QString defaultDataDirectory();
QString businessDatabasePath(const QString& dataDirectory);
