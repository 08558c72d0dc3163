#pragma once

#include <memory>

namespace ui {
class View;
}

namespace zorvan {

// The one process-wide loading overlay. The general helpers and the picture helpers store the
// overlay they make here; showing the loading overlay again reuses whatever the slot holds.
// The record is locked; the overlay view itself belongs to the main thread.
class progress_slot {
  public:
    static std::shared_ptr<ui::View> overlay();
    static void store(std::shared_ptr<ui::View> overlay);
    static void clear();
};

}  // namespace zorvan
