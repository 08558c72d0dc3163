#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gfx/image.h"
#include "kit/QVStatisticsViewBase.h"

namespace ui {
class ImageView;
class Label;
class TapGestureRecognizer;
}  // namespace ui

namespace zorvan {

// A top-three card of a ranking, 180 units wide and 330 high: the head picture with a medal in
// its corner and the name on a dark strip, then a bar with the grade (value before unit) over
// the skill line. A tap first makes the card's ids the pending click, then calls the owner's
// action with the card.
class GRHotRankTopIcon : public QVStatisticsViewBase {
  public:
    using Action = std::function<void(GRHotRankTopIcon&)>;

    ~GRHotRankTopIcon() override;
    // Builds the content without a tap recogniser.
    void initWithFrame(const gfx::Rect& frame);
    // The action is held weakly through its target: nothing runs once the target is gone.
    void initWithFrame_with_target_action(const gfx::Rect& frame, std::weak_ptr<fnd::Object> target,
                                          Action action);
    static std::shared_ptr<GRHotRankTopIcon> create(const gfx::Rect& frame,
                                                    std::weak_ptr<fnd::Object> target = {},
                                                    Action action = {});

    const std::string& url() const { return url_; }
    void setUrl(std::string value) { url_ = std::move(value); }
    const std::string& wifi_url() const { return wifi_url_; }
    void setWifi_url(std::string value) { wifi_url_ = std::move(value); }

    // 1, 2 and 3 choose the medal; any other rank keeps the one shown.
    void setRankValue(int rank);
    // Aspect fill of the 180 by 240 box, cropped by it; nil shows the placeholder.
    void setHeadImage(gfx::ImagePtr image);
    void setNameStr(const std::string& name);
    void setSkillStr(const std::string& skill);
    void setGradeValueStr(const std::string& value);
    // Lays the pair out for the value shown now, so set the value first.
    void setGradeUnitStr(const std::string& unit);

    const std::shared_ptr<ui::ImageView>& rankNumberImgView() const { return rankNumberImgView_; }
    const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& skillLabel() const { return skillLabel_; }
    const std::shared_ptr<ui::Label>& gradeLabel() const { return gradeLabel_; }
    const std::shared_ptr<ui::Label>& unitLabel() const { return unitLabel_; }
    const std::shared_ptr<ui::ImageView>& gradeBarView() const { return gradeBarView_; }
    const std::shared_ptr<ui::TapGestureRecognizer>& tap() const { return tap_; }

  private:
    void buildContent();

    std::string url_;
    std::string wifi_url_;
    std::shared_ptr<ui::ImageView> rankNumberImgView_;
    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> skillLabel_;
    std::shared_ptr<ui::Label> gradeLabel_;
    std::shared_ptr<ui::Label> unitLabel_;
    std::shared_ptr<ui::ImageView> gradeBarView_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
};

}  // namespace zorvan
