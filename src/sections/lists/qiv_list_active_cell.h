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

class GRStretchableBgLable;

// One row of the outdoor-event lists: the cover picture (with an optional badge and a
// "finished" stamp) on the left, the title and four icon lines on the right. The row grows
// with its title, so the height of a title can be measured before any cell exists.
class qiv_list_active_cell : public ui::TableViewCell {
  public:
    // Row height = title height + kRowExtra design units.
    static constexpr float kRowExtra = 228;

    void initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                       std::string reuseIdentifier) override;
    static std::shared_ptr<qiv_list_active_cell> create(std::string reuseIdentifier);

    // The height in points the title takes across the title column.
    static float caculate_height_by_title(const std::string& title);

    // Fills the cell. The cover is read from the file at the path (nothing shows when it is
    // missing). An empty or "(null)" badge text leaves no badge; kind "2" and "3" pick their
    // badge pictures, any other kind the organiser's. Finished "1" shows the stamp and greys
    // the title.
    void refresh_cell_by_header_img_url(const std::string& path, const std::string& is_over,
                                        const std::string& start, const std::string& title,
                                        const std::string& person, const std::string& time,
                                        const std::string& money, const std::string& regis,
                                        const std::string& icon_bg);
    // Places the views for a title of that height in points.
    void refresh_cell_frame_by_title_height(float titleHeight);

    // A row never shows as selected.
    void setSelected_animated(bool selected, bool animated) override;

    const std::shared_ptr<ui::Label>& titleLabel() const { return title_label_; }
    const std::shared_ptr<ui::Label>& personLabel() const { return person_label_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return time_label_; }
    const std::shared_ptr<ui::Label>& moneyLabel() const { return money_label_; }
    const std::shared_ptr<ui::Label>& regisLabel() const { return regis_label_; }
    const std::shared_ptr<ui::ImageView>& headerImageView() const { return header_img_view_; }
    const std::shared_ptr<ui::ImageView>& overImageView() const { return over_img_view_; }
    const std::shared_ptr<ui::ImageView>& personIconView() const { return person_img_view_; }
    const std::shared_ptr<ui::View>& cardView() const { return bg_view_; }
    // Null until a row with a badge was shown.
    const std::shared_ptr<GRStretchableBgLable>& badge() const { return start_img_view_; }

  private:
    void init_qiv_list_view();
    void refreshBadge(const std::string& text, const std::string& kind);

    std::shared_ptr<ui::Label> person_label_;
    std::shared_ptr<ui::Label> time_label_;
    std::shared_ptr<ui::Label> money_label_;
    std::shared_ptr<ui::Label> regis_label_;
    std::shared_ptr<ui::Label> title_label_;
    std::shared_ptr<ui::ImageView> header_img_view_;
    std::shared_ptr<ui::ImageView> over_img_view_;
    std::shared_ptr<ui::ImageView> person_img_view_;
    std::shared_ptr<ui::ImageView> time_img_view_;
    std::shared_ptr<ui::ImageView> money_img_view_;
    std::shared_ptr<ui::ImageView> join_img_view_;
    std::shared_ptr<ui::View> bg_view_;
    std::shared_ptr<GRStretchableBgLable> start_img_view_;
};

}  // namespace zorvan
