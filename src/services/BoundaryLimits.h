#pragma once

#include <QtGlobal>

// What a stored value may hold, stated once for every service operation.
namespace BoundaryLimits {

// Amounts in main units stay below 10^10 in magnitude, i.e. under 10^12 hundredths: sums of many
// of them in hundredths stay exact integers (toMinor, the cash ledger, sale amounts).
inline constexpr double maxAmount = 1e10;
// Quantities and stock in base units, as far as a typed quantity and a sale-unit factor go.
inline constexpr double maxQuantity = 1e9;

// Texts a screen shows, in UTF-16 units.
inline constexpr qsizetype maxNameLength = 200; // product, customer, category names, labels
inline constexpr qsizetype maxCodeLength = 100; // ids, barcodes, SKUs, phones, units
inline constexpr qsizetype maxNoteLength = 2000; // notes and reasons (line breaks kept)
// A photo of at most 3 MiB as a base64 data URI, with room for its header.
inline constexpr qsizetype maxPhotoLength = 4 * ((3145728 + 2) / 3) + 256;

// Structure a caller hands over to be stored as is (session lines, operation payloads).
inline constexpr int maxNestingDepth = 8;

// The last millisecond of the year 9999 (UTC), the latest date a day can be entered as.
inline constexpr qint64 maxTimeMs = 253402300799999;

} // namespace BoundaryLimits
