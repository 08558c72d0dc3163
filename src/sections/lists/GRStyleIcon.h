#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gfx/color.h"
#include "gfx/font.h"
#include "kit/QVStatisticsViewBase.h"

namespace ui {
class Button;
class Label;
class TapGestureRecognizer;
}  // namespace ui

namespace zorvan {

class QVUIButton;

// One style tag: the style's name over a full-size button. Type 0 is the picture button of the
// discover grid; type 1 the plain tag of the search keyboard, grey while pressed. A tap on the
// tag or its button reaches the owner once, with the tag's tap recogniser (whose view is the
// tag), after the tag's statistics ids became the pending click.
class GRStyleIcon : public QVStatisticsViewBase {
  public:
    // The owner's action, bound to the owner (weakly); empty when the owner does not answer.
    using Action = std::function<void(ui::TapGestureRecognizer&)>;

    using QVStatisticsViewBase::QVStatisticsViewBase;
    void initWithFrame_target_action_type(const gfx::Rect& frame, Action action, int type);
    static std::shared_ptr<GRStyleIcon> create(const gfx::Rect& frame, Action action, int type);

    const std::string& styleNameStr() const { return styleNameStr_; }
    void setStyleNameStr(const std::string& name);
    const std::string& styleIdStr() const { return styleIdStr_; }
    void setStyleIdStr(std::string value) { styleIdStr_ = std::move(value); }
    const std::string& style_url() const { return style_url_; }
    void setStyle_url(std::string value) { style_url_ = std::move(value); }
    int type() const { return type_; }
    void setTextColor(const gfx::Color& color);
    void setTextFont(const gfx::Font& font);

    void touchDown(ui::Button& button);
    void touchUpInside(ui::Button& button);
    void touchUpOutside(ui::Button& button);

    const std::shared_ptr<ui::Label>& iconLabel() const { return iconLabel_; }
    const std::shared_ptr<QVUIButton>& iconBtn() const { return iconBtn_; }
    const std::shared_ptr<ui::TapGestureRecognizer>& tapGr() const { return tapGr_; }

  private:
    int type_ = 0;
    Action action_;
    std::string styleNameStr_;
    std::string styleIdStr_;
    std::string style_url_;
    std::shared_ptr<ui::Label> iconLabel_;
    std::shared_ptr<QVUIButton> iconBtn_;
    std::shared_ptr<ui::TapGestureRecognizer> tapGr_;
};

}  // namespace zorvan
