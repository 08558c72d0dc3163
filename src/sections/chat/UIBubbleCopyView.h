#pragma once

#include <memory>
#include <string>

#include "ui/view.h"

namespace ui {
class ImageView;
class TapGestureRecognizer;
}  // namespace ui

namespace zorvan {

// The small "copy" bubble over a pressed text bubble; a tap on it puts copyStr on the general
// pasteboard. At most one copy bubble is visible in the whole application: showing one hides
// the one shown before. Main thread only.
class UIBubbleCopyView : public ui::View {
  public:
    UIBubbleCopyView();
    ~UIBubbleCopyView() override;
    static std::shared_ptr<UIBubbleCopyView> create(const gfx::Rect& frame);

    std::string copyStr;

    // Showing first hides the copy bubble shown last and becomes it.
    void show();
    void hide() { setHidden(true); }
    // What a tap does: hides the bubble; a non-empty copyStr goes to the pasteboard.
    void copyToPasteboard();
    // The copy bubble shown last, while it lives.
    static std::shared_ptr<UIBubbleCopyView> shownLast();

  private:
    std::shared_ptr<ui::ImageView> background_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
};

}  // namespace zorvan
