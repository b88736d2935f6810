#pragma once

#include <QString>

#include <exception>

// The failure code of one product that a catalogue import could not write: storageFull, schema,
// conflict, image, invalid, busy or write; its text is "backup.failure." + the code.
QString importFailureCode(const std::exception& failure);
