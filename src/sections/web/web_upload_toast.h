#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/label.h"

namespace zorvan {

// The short notice an upload leaves over the screen: white text on half-transparent black,
// 300 × 90 design units in the middle of the view, fading out over two seconds and then gone.
// A new notice over the same view takes the place of one still fading.
class web_upload_toast : public ui::Label {
  public:
    static constexpr double kFadeSeconds = 2.0;
    // Shows the text over the view; `done` runs once the notice has gone.
    static std::shared_ptr<web_upload_toast> show(const std::shared_ptr<ui::View>& view,
                                                  const std::string& text,
                                                  std::function<void()> done = {});
};

}  // namespace zorvan
