#pragma once

#include <array>
#include <memory>
#include <string>

#include "gfx/image.h"
#include "sections/card/UserInfoData.h"
#include "ui/view.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

class UserInfoView;

// Receives the header's taps, each with the plain user id of the card's owner. A delegate
// that does not override a method does not answer it.
class UserInfoViewDelegate {
  public:
    virtual ~UserInfoViewDelegate() = default;
    virtual void setFollowWithUserInfoView_userId(UserInfoView&, const std::string&) {}
    virtual void tapBottomIconLeftWithView_userId(UserInfoView&, const std::string&) {}
    virtual void tapBottomIconCenterWithView_userId(UserInfoView&, const std::string&) {}
    virtual void tapBottomIconRightWithView_userId(UserInfoView&, const std::string&) {}
};

// The card header, 640 by 328 units: the round head picture, the name with the sex badge (model
// card) or the credit grade badge (photographer card), the id and the city, the follow button
// and three bottom columns that each show a value over its label. The setters act on the views
// at once; the head is redrawn from its local file whenever any picture download finishes.
class UserInfoView : public ui::View {
  public:
    static constexpr int kBottomTag = 300;

    ~UserInfoView() override;
    void initWithFrame_data(const gfx::Rect& frame, std::shared_ptr<UserInfoData> data);

    void setDelegate(std::weak_ptr<UserInfoViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<UserInfoData>& data() const { return data_; }
    bool isModelCard() const { return isModelCard_; }
    // Set before setIsMan.
    void setIsModelCard(bool value) { isModelCard_ = value; }
    const std::string& headImgStr() const { return headImgStr_; }
    void setHeadImgStr(std::string url) { headImgStr_ = std::move(url); }
    void setHeadImage(gfx::ImagePtr image);
    void setNameStr(const std::string& name);
    const std::string& idStr() const { return idStr_; }
    // Shows the id text whole; the plain id after its last ":" is what taps pass. An empty
    // text changes nothing else.
    void setIdStr(const std::string& id);
    const std::string& toUserId() const { return toUserId_; }
    // Set the id first: the city follows the id label.
    void setCityStr(const std::string& city);
    // The sex badge; a photographer card ignores it.
    void setIsMan(bool isMan);
    // The grade badge "1" to "3" beside the name (set the name first); another value keeps
    // the picture but still places the badge.
    void setCreditGradeStr(const std::string& grade);
    // 0 not following, 1 following, 2 mutual; any other shows no follow picture.
    void setFollowType(int type);
    void setGradeStr(const std::string& grade) { setBottomValue(1, grade); }
    // Column 0 left, 1 centre, 2 right.
    void setBottomValue(int column, const std::string& value);
    void setBottomKey(int column, const std::string& key);
    const std::string& tapUrl(int column) const { return tapUrls_.at(column); }
    void setTapUrl(int column, std::string url) { tapUrls_.at(column) = std::move(url); }

    void clickToSetFollow();
    void clickBottomIcon(ui::Button& button);
    // Shows the head from its local file (none when the file is missing). Main thread.
    void reloadHeadImage();

    const std::shared_ptr<ui::ImageView>& headImgView() const { return headImgView_; }
    const std::shared_ptr<ui::ImageView>& defaultHead() const { return defaultHead_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::ImageView>& gradeImgView() const { return gradeImgView_; }
    const std::shared_ptr<ui::Label>& idLabel() const { return idLabel_; }
    const std::shared_ptr<ui::Label>& cityLabel() const { return cityLabel_; }
    const std::shared_ptr<ui::ImageView>& idCityLineImgView() const { return idCityLine_; }
    const std::shared_ptr<ui::Button>& followBtn() const { return followBtn_; }
    const std::shared_ptr<ui::Label>& bottomLabel(int column) const {
        return bottomLabels_.at(column);
    }
    const std::shared_ptr<ui::Label>& bottomUnitLabel(int column) const {
        return bottomUnitLabels_.at(column);
    }

  private:
    void buildUpperPart();
    void buildBottomRow();
    // The badge's frame of that size right of the name, centred on it.
    void placeBadge(float width, float height);

    std::weak_ptr<UserInfoViewDelegate> delegate_;
    std::shared_ptr<UserInfoData> data_;
    bool isModelCard_ = false;
    std::string headImgStr_;
    std::string idStr_;
    std::string toUserId_;
    std::array<std::string, 3> tapUrls_;
    std::shared_ptr<ui::ImageView> defaultHead_;
    std::shared_ptr<ui::ImageView> headImgView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::ImageView> gradeImgView_;
    std::shared_ptr<ui::Label> idLabel_;
    std::shared_ptr<ui::Label> cityLabel_;
    std::shared_ptr<ui::ImageView> idCityLine_;
    std::shared_ptr<ui::Button> followBtn_;
    std::array<std::shared_ptr<ui::Label>, 3> bottomLabels_;
    std::array<std::shared_ptr<ui::Label>, 3> bottomUnitLabels_;
};

}  // namespace zorvan
