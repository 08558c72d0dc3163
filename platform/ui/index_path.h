#pragma once

#include <compare>
#include <ostream>

namespace ui {

// A row of a table (or a picker): its section and its row in that section. Ordered by
// section, then row.
struct IndexPath {
    int section = 0;
    int row = 0;

    static IndexPath indexPathForRow_inSection(int row, int section) { return {section, row}; }

    auto operator<=>(const IndexPath&) const = default;
};

// "{section, row}"
std::ostream& operator<<(std::ostream& os, const IndexPath& path);

}  // namespace ui
