#include "features/pos/services/TileColor.h"

#include <cstdint>

int tileColorIndex(const QString& name)
{
    // h = c + 31h over UTF-16 units, wrapping like 32-bit signed integers.
    std::uint32_t h = 0;
    for (const QChar unit : name)
        h = std::uint32_t(unit.unicode()) + 31u * h;
    const auto signedHash = std::int32_t(h);
    const std::int64_t magnitude = signedHash < 0 ? -std::int64_t(signedHash) : std::int64_t(signedHash);
    return int(magnitude % 8);
}
