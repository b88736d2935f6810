#pragma once

#include <QString>

// The keys the recovery copy holds: the business collections, preferences and store profile,
// but not attendance, partners, sync, device or account keys.
bool isRecoveryCoveredKey(const QString& key);
