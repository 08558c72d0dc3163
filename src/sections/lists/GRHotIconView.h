#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gfx/image.h"
#include "kit/QVStatisticsViewBase.h"

namespace ui {
class GestureRecognizer;
class ImageView;
class Label;
class TapGestureRecognizer;
}  // namespace ui

namespace zorvan {

// One person in a ranked section of the hot page: a portrait picture with a tips badge at its
// top left and a translucent grade strip along its bottom, and under it a bar with the name and
// a small style tag. A tap records the tile's statistics ids as the pending click, then hands
// the owner the tap recogniser, whose view is the tile.
class GRHotIconView : public QVStatisticsViewBase {
  public:
    // The owner's action, bound to the owner (weakly); empty when the owner does not answer.
    using Action = std::function<void(ui::TapGestureRecognizer&)>;

    using QVStatisticsViewBase::QVStatisticsViewBase;
    ~GRHotIconView() override;
    void initWithFrame_target_action(const gfx::Rect& frame, Action action);
    static std::shared_ptr<GRHotIconView> create(const gfx::Rect& frame, Action action);

    void tap(ui::GestureRecognizer& recognizer);

    // Fills 275 by 367 units, centred and cropped; nil leaves the placeholder showing.
    void setPictureImage(gfx::ImagePtr image);
    void setNameStr(const std::string& name);
    // The empty text hides the whole grade strip.
    void setGradeValueStr(const std::string& value);
    // Placed after the grade value's text, so set the value first.
    void setGradeUnitStr(const std::string& unit);
    // The empty text hides the style tag; the tag keeps the width of a two-character style.
    void setSkillStr(const std::string& skill);
    // Nil hides the badge; any other text, the empty one included, shows it sized to the text.
    void setTipsStr(const std::optional<std::string>& tips);

    const std::string& url() const { return url_; }
    void setUrl(std::string value) { url_ = std::move(value); }
    const std::string& wifi_url() const { return wifi_url_; }
    void setWifi_url(std::string value) { wifi_url_ = std::move(value); }
    const std::string& pictureNameStr() const { return pictureNameStr_; }
    void setPictureNameStr(std::string value) { pictureNameStr_ = std::move(value); }

    const std::shared_ptr<ui::ImageView>& pictureImgView() const { return pictureImgView_; }
    const std::shared_ptr<ui::ImageView>& defaultImgView() const { return defaultImgView_; }
    const std::shared_ptr<ui::ImageView>& maskBarView() const { return maskBarView_; }
    const std::shared_ptr<ui::Label>& gradeLabel() const { return gradeLabel_; }
    const std::shared_ptr<ui::Label>& unitLabel() const { return unitLabel_; }
    const std::shared_ptr<ui::ImageView>& styleBarView() const { return styleBarView_; }
    const std::shared_ptr<ui::Label>& skillLabel() const { return skillLabel_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::ImageView>& tipsBgImgView() const { return tipsBgImgView_; }
    const std::shared_ptr<ui::ImageView>& tipsBgRightView() const { return tipsBgRightView_; }
    const std::shared_ptr<ui::Label>& tipsLabel() const { return tipsLabel_; }
    const std::shared_ptr<ui::TapGestureRecognizer>& tapRecognizer() const { return tapGr_; }

  private:
    void buildContent();

    Action action_;
    std::string url_;
    std::string wifi_url_;
    std::string pictureNameStr_;
    std::shared_ptr<ui::TapGestureRecognizer> tapGr_;
    std::shared_ptr<ui::ImageView> pictureImgView_;
    std::shared_ptr<ui::ImageView> defaultImgView_;
    std::shared_ptr<ui::ImageView> maskBarView_;
    std::shared_ptr<ui::Label> gradeLabel_;
    std::shared_ptr<ui::Label> unitLabel_;
    std::shared_ptr<ui::ImageView> styleBarView_;
    std::shared_ptr<ui::Label> skillLabel_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::ImageView> tipsBgImgView_;
    std::shared_ptr<ui::ImageView> tipsBgRightView_;
    std::shared_ptr<ui::Label> tipsLabel_;
};

}  // namespace zorvan
