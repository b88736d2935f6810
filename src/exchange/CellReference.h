#pragma once

#include <optional>
#include <string_view>

// A worksheet cell named the "B3" way ("$B$3" too), as zero-based row and column.
struct CellReference
{
    long row = 0;
    long column = 0;

    static std::optional<CellReference> parse(std::string_view text);
};
