#pragma once

#include <memory>
#include <string>

#include "ui/table_view_cell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

class GRSearchConditionData;

// An option row of the condition bar's drop-down list: the option's title and a check mark at
// the right, hidden at first. A new condition posted by the row's own bar hides the check
// mark (unless the posted record is the row's own conditionData); postings of other bars,
// which are alive further down the navigation stack, leave it alone.
class GRConditionCell : public ui::TableViewCell {
  public:
    void initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                       std::string reuseIdentifier) override;
    static std::shared_ptr<GRConditionCell> create(std::string reuseIdentifier);
    ~GRConditionCell() override;

    void setTitleStr(const std::string& title);
    int cellRow() const { return cellRow_; }
    void setCellRow(int row) { cellRow_ = row; }
    // YES hides the check mark and greys the title; NO shows it and colours the title.
    void set_select_img_view_hidden(bool hidden);

    const std::shared_ptr<GRSearchConditionData>& conditionData() const { return conditionData_; }
    void setConditionData(std::shared_ptr<GRSearchConditionData> data) {
        conditionData_ = std::move(data);
    }
    // The serial number of the bar that owns the row; its postings carry it (see
    // GRSearchConditionView::kBarKey).
    long long conditionBarId() const { return conditionBarId_; }
    void setConditionBarId(long long barId) { conditionBarId_ = barId; }

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::ImageView>& selectImgView() const { return selectImgView_; }

  private:
    int cellRow_ = 0;
    long long conditionBarId_ = -1;
    std::shared_ptr<GRSearchConditionData> conditionData_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ImageView> selectImgView_;
};

}  // namespace zorvan
