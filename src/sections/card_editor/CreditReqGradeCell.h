#pragma once

#include <memory>
#include <string>

#include "fnd/selector_table.h"
#include "ui/view.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace fnd {
struct Notification;
}

namespace zorvan {

// One row of the credit requirement sheet: a grade's name and explanation, and a check mark on
// the chosen grade. A tap anywhere on the row posts "notificationTapCreditReqCell" with the
// grade; every row hears it and marks itself exactly when the grade is its own.
class CreditReqGradeCell : public ui::View {
  public:
    static constexpr const char* kTapNotification = "notificationTapCreditReqCell";

    CreditReqGradeCell() = default;
    ~CreditReqGradeCell() override;
    void initWithFrame(const gfx::Rect& frame);
    static std::shared_ptr<CreditReqGradeCell> create(const gfx::Rect& frame);

    int grade() const { return grade_; }
    // Set before the selected state.
    void setGrade(int grade) { grade_ = grade; }
    // Shows or hides the check mark.
    void setIsSelected(bool selected);
    void setTitleStr(const std::string& text);
    void setSubTitleStr(const std::string& text);

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& subTitleLabel() const { return subTitleLabel_; }
    const std::shared_ptr<ui::ImageView>& selectImgView() const { return selectImgView_; }
    const std::shared_ptr<ui::Button>& tapButton() const { return tapButton_; }

    void tapToSelect();
    void selectCreditReq(const fnd::Notification& notification);

    static const fnd::SelectorTable& table();
    const fnd::SelectorTable* selectors() const override { return &table(); }

  private:
    int grade_ = 0;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> subTitleLabel_;
    std::shared_ptr<ui::ImageView> selectImgView_;
    std::shared_ptr<ui::Button> tapButton_;
};

}  // namespace zorvan
