#pragma once

#include <map>
#include <memory>
#include <vector>

#include "kit/pictures/scan_picker_delegate.h"
#include "kit/scan_pick_header_bar.h"
#include "sections/chat/scan_pick_img_tbl.h"
#include "ui/view_controller.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace zorvan {

// The chat picker's full-screen preview of the chosen pictures: every picture starts marked;
// the header's mark button takes the mark off the page on show or puts it back, the header
// counts pages, the send button counts marked pictures. Back hands the marks to the picker;
// send hands them over for sending at once.
class scan_pick_img_ctl : public ui::ViewController,
                          public qiv_scan_pick_bar_delegate,
                          public current_img_idx_change_delegate,
                          public GRTableViewHandlerDelegate {
  public:
    // Makes this the preview of the chat's multi-picture picker.
    static void installAsPickerPreview();

    std::weak_ptr<scan_picker_delegate> pick_delegate;

    void show_picker(const std::vector<gfx::ImagePtr>& pictures);
    void sendImage();

    void qiv_scan_pick_bar_select_left() override;
    void qiv_scan_pick_bar_select_right(const nlohmann::json& info) override;
    void img_change_idx(int index) override;
    // A tap on a picture does not close the preview.
    void imagePreviewStop(GRTableViewHandler&) override {}

    std::vector<bool> marks() const;
    const std::shared_ptr<scan_pick_img_tbl>& table() const { return table_; }
    const std::shared_ptr<scan_pick_header_bar>& header() const { return header_; }
    const std::shared_ptr<ui::Button>& sendButton() const { return sendButton_; }
    const std::shared_ptr<ui::Label>& sendLabel() const { return sendLabel_; }

  private:
    std::string pageTitle(int index) const;

    std::map<int, bool> marks_;
    std::shared_ptr<scan_pick_img_tbl> table_;
    std::shared_ptr<scan_pick_header_bar> header_;
    std::shared_ptr<ui::Button> sendButton_;
    std::shared_ptr<ui::Label> sendLabel_;
};

}  // namespace zorvan
