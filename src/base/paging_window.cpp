/*
 * Moves a window of the form "offset,count" one page forward or back: the text is split, the
 * offset is shifted by the count, and the pair is written back in the same form, so the count
 * never changes.
 */
#include "base/paging_window.h"

#include <algorithm>
#include <utility>

#include "fnd/str.h"

namespace zorvan {

namespace {

std::pair<int, int> splitPagingWindow(const std::string& window) {
    const auto parts = fnd::str::components(window, ",");
    if (parts.size() != 2) return {0, 20};
    return {fnd::str::intValue(parts[0]), fnd::str::intValue(parts[1])};
}

std::string joinPagingWindow(int offset, int count) {
    return std::to_string(offset) + "," + std::to_string(count);
}

}  // namespace

std::string next_paging_window(const std::string& window) {
    auto [offset, count] = splitPagingWindow(window);
    return joinPagingWindow(offset + count, count);
}

std::string previous_paging_window(const std::string& window) {
    auto [offset, count] = splitPagingWindow(window);
    // Example: "10,20" gives "0,20" rather than "-10,20".
    return joinPagingWindow(std::max(0, offset - count), count);
}

}  // namespace zorvan
