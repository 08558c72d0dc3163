/*
 * Streams an IndexPath as braces holding its section, then its row.
 */
#include "ui/index_path.h"

namespace ui {

std::ostream& operator<<(std::ostream& os, const IndexPath& path) {
    return os << "{" << path.section << ", " << path.row << "}";
}

}  // namespace ui
