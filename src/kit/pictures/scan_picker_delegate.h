#pragma once

#include <vector>

namespace zorvan {

// What the chat's picture preview hands back to the picker that opened it: one mark per chosen
// picture, in order; a marked picture stays chosen.
class scan_picker_delegate {
  public:
    virtual ~scan_picker_delegate() = default;
    // Going back: keep the marked pictures and close the preview.
    virtual void scan_picker_with_pick_array(const std::vector<bool>&) {}
    // Sending: the same, then send at once.
    virtual void scan_picker_send_with_array(const std::vector<bool>&) {}
};

}  // namespace zorvan
