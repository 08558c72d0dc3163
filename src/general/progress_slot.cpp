#include "general/progress_slot.h"

#include "ui/view.h"

namespace zorvan {

namespace {
std::shared_ptr<ui::View>& slot() {
    static std::shared_ptr<ui::View> overlay;
    return overlay;
}
}  // namespace

std::shared_ptr<ui::View> progress_slot::overlay() {
    return slot();
}

void progress_slot::store(std::shared_ptr<ui::View> overlay) {
    slot() = std::move(overlay);
}

void progress_slot::clear() {
    slot().reset();
}

}  // namespace zorvan
