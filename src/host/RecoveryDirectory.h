#pragma once

#include <QString>

// Where the recovery copy of a data directory lives. The installation's own data directory
// keeps its copy in "Tillvane-Recovery" itself; any other data directory (TILLVANE_DATA_DIR,
// --data-dir) in a subfolder named by a hash of its path, so a test or a second shop never
// overwrites the shop's copy. TILLVANE_RECOVERY_DIR replaces "Tillvane-Recovery" (tests).
namespace RecoveryDirectory {

QString root();
QString forDataDirectory(const QString& dataDirectory);

} // namespace RecoveryDirectory
