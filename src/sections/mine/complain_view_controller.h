#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "gfx/color.h"
#include "gfx/geometry.h"
#include "kit/base_nav_swipe_view_controller.h"
#include "kit/nav_request_delegate.h"
#include "sections/mine/complain_view_cell.h"
#include "ui/table_view.h"

namespace fnd {
struct Notification;
}

namespace ui {
class Button;
class ImageView;
}  // namespace ui

namespace zorvan {

// The report of a user: six reasons to choose one from, a remark and a submit button in one
// table under a bar with a back button. Submitting sends the chosen reason, the confirmed
// remark and the last 50 chat lines of the pair to the service on a serial queue of its own;
// a success closes the screen, a failure keeps it open with its choices. The table shrinks
// above the keyboard while the remark is edited. Main thread.
class complain_view_controller : public base_nav_swipe_view_controller,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public complain_view_cell_delegate {
  public:
    static constexpr const char* kNoReasonNotice = "请选择举报原因!";
    static constexpr const char* kSuccessNotice = "举报成功";
    static constexpr const char* kFailureNotice = "举报失败，请稍后再试";
    static constexpr int kRemarkSection = 3;
    static constexpr int kReasonSection = 1;
    static constexpr int kSubmitSection = 4;

    // The style of one section (sizes in design units).
    struct section_style {
        float height;
        const char* type;  // "label", "text" or "button"
        gfx::Rect rect;
        gfx::Color back;
        gfx::Color back_cell;
        gfx::Color txt_color;
        std::optional<gfx::Color> reflect_color;
        float font_size;
        bool up_sep;
        bool down_sep;
    };

    ~complain_view_controller() override;

    void init_with_frame_send_id_rec_id(const gfx::Rect& frame, const std::string& sendId,
                                        const std::string& recId);
    void viewDidLoad() override;
    void close_view() override;

    void complain_view_cell_edit_begin(complain_view_cell& cell) override;
    void complain_view_cell_edit_over_with_cell(const std::string& text,
                                                complain_view_cell& cell) override;
    void compalin_view_cell_upload_info() override;

    std::optional<int> numberOfSectionsInTableView(ui::TableView&) override;
    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                           const ui::IndexPath& path) override;

    static const std::vector<std::string>& reasons();

    const nav_request_ref& complain_delegate() const { return complain_delegate_; }
    void setComplain_delegate(nav_request_ref value) { complain_delegate_ = std::move(value); }
    const std::string& sendId() const { return sendId_; }
    void setSendId(std::string value) { sendId_ = std::move(value); }
    const std::string& recId() const { return recId_; }
    void setRecId(std::string value) { recId_ = std::move(value); }

    const std::vector<std::string>& chosenReasons() const { return upload_info_array_; }
    const std::string& complainInfo() const { return complain_info_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return table_; }
    const std::shared_ptr<ui::Button>& backButton() const { return back_; }
    float keyboardHeight() const { return key_board_height_; }
    bool isUploading() const { return uploading_; }

  private:
    void keyboardWillShow(const fnd::Notification& n);
    void keyboardWillHide();
    void reload_table();
    void show_progress();
    void finishUpload(bool sent);
    gfx::Rect tableFrame();

    nav_request_ref complain_delegate_;
    std::string sendId_;
    std::string recId_;
    std::string complain_info_;
    std::vector<std::string> upload_info_array_;
    std::vector<std::vector<std::string>> table_data_source_array_;
    std::vector<section_style> table_view_rect_array_;
    std::weak_ptr<complain_view_cell> cell_;
    gfx::Rect frame_;
    float key_board_height_ = 0;
    float src_height_ = 0;
    bool uploading_ = false;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::ImageView> bar_;
    std::shared_ptr<ui::Button> back_;
};

}  // namespace zorvan
