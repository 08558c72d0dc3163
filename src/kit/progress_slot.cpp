#include "kit/progress_slot.h"

#include <mutex>
#include <utility>

#include "ui/view.h"

namespace zorvan {

namespace {
// Read from any thread by the picture helpers, so the record itself is locked.
struct Slot {
    std::mutex lock;
    std::shared_ptr<ui::View> overlay;
};
Slot& slot() {
    static Slot shared;
    return shared;
}
}  // namespace

std::shared_ptr<ui::View> progress_slot::overlay() {
    std::lock_guard<std::mutex> hold(slot().lock);
    return slot().overlay;
}

void progress_slot::store(std::shared_ptr<ui::View> overlay) {
    std::shared_ptr<ui::View> previous;
    std::lock_guard<std::mutex> hold(slot().lock);
    previous = std::exchange(slot().overlay, std::move(overlay));
}

void progress_slot::clear() {
    std::shared_ptr<ui::View> previous;
    std::lock_guard<std::mutex> hold(slot().lock);
    previous = std::move(slot().overlay);
}

}  // namespace zorvan
