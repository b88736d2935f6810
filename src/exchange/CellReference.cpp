/*
 * Reads an A1-style reference into a zero-based row and column, refusing lowercase letters,
 * trailing text or anything beyond the largest sheet.
 */
#include "exchange/CellReference.h"

namespace {

// The largest sheet a workbook may hold.
constexpr long kMaximumRows = 1048576;
constexpr long kMaximumColumns = 16384;

} // namespace

std::optional<CellReference> CellReference::parse(std::string_view text)
{
    size_t i = 0;
    const auto skipDollar = [&] {
        if (i < text.size() && text[i] == '$')
            ++i;
    };
    skipDollar();
    long column = 0;
    const size_t lettersStart = i;
    // Stops adding letters once past the limit so the value cannot overflow, and the leftover
    // letters then fail the end check. "AB3" gives column 28 and row 3, stored as {2, 27}.
    while (i < text.size() && text[i] >= 'A' && text[i] <= 'Z' && column <= kMaximumColumns)
        column = column * 26 + (text[i++] - 'A' + 1);
    const size_t lettersEnd = i;
    skipDollar();
    long row = 0;
    const size_t digitsStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && row <= kMaximumRows)
        row = row * 10 + (text[i++] - '0');
    if (lettersEnd == lettersStart || i == digitsStart || i != text.size() || column < 1 || column > kMaximumColumns
        || row < 1 || row > kMaximumRows)
        return std::nullopt;
    return CellReference { row - 1, column - 1 };
}
