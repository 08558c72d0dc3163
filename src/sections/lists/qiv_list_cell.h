#pragma once

#include <memory>
#include <string>

#include "ui/table_view_cell.h"

namespace ui {
class ImageView;
class Label;
class View;
}  // namespace ui

namespace zorvan {

// A row of the event filter popup: a choice with its check mark, or the closing row at the end.
class qiv_list_cell : public ui::TableViewCell {
  public:
    void initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                       std::string reuseIdentifier) override;
    static std::shared_ptr<qiv_list_cell> create(std::string reuseIdentifier);

    // A choice row (the title red while checked) or the last row, h points high.
    void refresh_list_cell_with_title(const std::string& title, bool checkHidden, bool isLast,
                                      float h);

    const std::shared_ptr<ui::Label>& titleLabel() const { return title_label_; }
    const std::shared_ptr<ui::ImageView>& checkView() const { return choice_img_view_; }
    const std::shared_ptr<ui::ImageView>& closingView() const { return last_img_view_; }
    const std::shared_ptr<ui::View>& separatorView() const { return sep_img_view_; }

  private:
    std::shared_ptr<ui::Label> title_label_;
    std::shared_ptr<ui::ImageView> choice_img_view_;
    std::shared_ptr<ui::ImageView> last_img_view_;
    std::shared_ptr<ui::View> sep_img_view_;
};

}  // namespace zorvan
