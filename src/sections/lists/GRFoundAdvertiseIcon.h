#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gfx/image.h"
#include "kit/QVStatisticsViewBase.h"

namespace ui {
class Button;
}

namespace zorvan {

// One of the discover page's advertisement buttons: a picture button of the icon's size with
// statistics ids. A touch up inside hands the owner the button, whose tag is the
// advertisement's index and whose superview is the icon.
class GRFoundAdvertiseIcon : public QVStatisticsViewBase {
  public:
    // The owner's action, bound to the owner (weakly); empty when the owner does not answer.
    using Action = std::function<void(ui::Button&)>;

    using QVStatisticsViewBase::QVStatisticsViewBase;
    void initWithFrame_target_action_tag(const gfx::Rect& frame, Action action, int tag);
    static std::shared_ptr<GRFoundAdvertiseIcon> create(const gfx::Rect& frame, Action action,
                                                        int tag);

    // The button's picture for the normal and the highlighted state; nil clears it.
    void setIconImgNormal(gfx::ImagePtr image);
    void setIconImgHighlighted(gfx::ImagePtr image);

    const std::string& adImage() const { return adImage_; }
    void setAdImage(std::string value) { adImage_ = std::move(value); }
    const std::string& adTypeStr() const { return adTypeStr_; }
    void setAdTypeStr(std::string value) { adTypeStr_ = std::move(value); }
    const std::string& adUrlStr() const { return adUrlStr_; }
    void setAdUrlStr(std::string value) { adUrlStr_ = std::move(value); }

    const std::shared_ptr<ui::Button>& iconBtn() const { return iconBtn_; }

  private:
    std::shared_ptr<ui::Button> iconBtn_;
    std::string adImage_;
    std::string adTypeStr_;
    std::string adUrlStr_;
};

}  // namespace zorvan
