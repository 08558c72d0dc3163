/*
 * Keeps visited documents in a vector, with the current position as an index into it. push cuts
 * off everything ahead of that index and drops the oldest entry once the capacity is passed. move
 * and itemAt check a signed offset against the bounds before the index changes.
 */
#include "ui/web/back_forward_list.h"

namespace ui {

namespace {
// A long session keeps its most recent documents only.
constexpr std::size_t kCapacity = 100;
}  // namespace

void BackForwardList::push(HistoryItem item) {
    // Drops the forward entries. With index_ 2 of 5 items, resize(3) keeps items 0 to 2, and the
    // new item becomes item 3.
    if (!items_.empty()) items_.resize(index_ + 1);
    items_.push_back(std::move(item));
    // Erasing the front shifts every entry down by one, which is why index_ is recomputed from the
    // size right after.
    if (items_.size() > kCapacity) items_.erase(items_.begin());
    index_ = items_.size() - 1;
}

void BackForwardList::replaceCurrent(HistoryItem item) {
    // Replacing on an empty list would have no slot to write, so the item is pushed instead.
    if (items_.empty()) return push(std::move(item));
    items_[index_] = std::move(item);
}

bool BackForwardList::move(int delta) {
    if (!itemAt(delta)) return false;
    // itemAt has already confirmed that index_ + delta lies within the list, so the cast back to
    // size_t cannot wrap.
    index_ = static_cast<std::size_t>(static_cast<long>(index_) + delta);
    return true;
}

const HistoryItem* BackForwardList::current() const {
    return items_.empty() ? nullptr : &items_[index_];
}

HistoryItem* BackForwardList::current() {
    return items_.empty() ? nullptr : &items_[index_];
}

const HistoryItem* BackForwardList::itemAt(int delta) const {
    // The target is computed signed, so a delta of -3 at index 1 gives -2 and is rejected, rather
    // than wrapping to a huge index.
    long target = static_cast<long>(index_) + delta;
    if (items_.empty() || target < 0 || target >= static_cast<long>(items_.size())) return nullptr;
    return &items_[static_cast<std::size_t>(target)];
}

}  // namespace ui
