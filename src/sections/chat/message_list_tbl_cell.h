#pragma once

#include <memory>
#include <string>

#include "gfx/image.h"
#include "ui/table_view_cell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

// One conversation: head picture with the unread badge on its corner, name, age of the last
// message, its summary and, when the partner has orders awaiting confirmation, their count.
class message_list_tbl_cell : public ui::TableViewCell {
  public:
    static constexpr const char* kIdentifier = "message_list_tbl_cell";
    static constexpr float kRowHeight = 140;  // design units

    void initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                       std::string reuseIdentifier) override;
    static std::shared_ptr<message_list_tbl_cell> create();

    // Fills and lays out the cell.
    void refresh_tbl_with_header_name_detail_time_unread_count_conf_count(gfx::ImagePtr header,
                                                                          const std::string& name,
                                                                          const std::string& detail,
                                                                          const std::string& time,
                                                                          int unread, int conf);

    const std::shared_ptr<ui::ImageView>& headView() const { return head_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return name_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return time_; }
    const std::shared_ptr<ui::Label>& detailLabel() const { return detail_; }
    const std::shared_ptr<ui::Label>& confLabel() const { return conf_; }
    const std::shared_ptr<ui::ImageView>& badge() const { return badge_; }
    const std::shared_ptr<ui::Label>& badgeLabel() const { return badgeLabel_; }

  private:
    void init_view();

    std::shared_ptr<ui::ImageView> head_;
    std::shared_ptr<ui::Label> name_;
    std::shared_ptr<ui::Label> time_;
    std::shared_ptr<ui::Label> detail_;
    std::shared_ptr<ui::Label> conf_;
    std::shared_ptr<ui::ImageView> badge_;
    std::shared_ptr<ui::Label> badgeLabel_;
};

}  // namespace zorvan
