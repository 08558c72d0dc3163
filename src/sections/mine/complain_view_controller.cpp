/*
 * Builds and runs the report screen: a bar with a back button above a table whose six sections
 * come from two parallel arrays, one holding row texts and one holding per-section styles, both
 * indexed by section. viewDidLoad fills both arrays, creates the table with this controller as
 * data source and delegate, and schedules a first reload. Cell callbacks write the chosen reason
 * and the remark back into controller state and the text array. Keyboard notifications shrink and
 * restore the table so the remark row stays visible. Submitting uploads the pair's stored chat
 * rows with the reason and remark on a serial queue, then reports the result on the main queue and
 * closes the screen on success.
 */
#include "sections/mine/complain_view_controller.h"

#include <algorithm>
#include <cmath>

#include "fnd/dispatch.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/str.h"
#include "kit/chat_screen_parts.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "service/chat/chet_info_db.h"
#include "service/net_image_file_fun.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/view.h"

namespace zorvan {

namespace {

// Duration in seconds of both keyboard-driven table animations.
constexpr double kComplainAnimation = 0.2;
// Delay in seconds before the reload that viewDidLoad schedules.
constexpr double kComplainFirstReload = 0.1;

// Converts a rect in design units to screen units one component at a time; every section rect and
// the select mark go through it.
gfx::Rect complainUnits(const gfx::Rect& r) {
    return chat_parts::units(r.x(), r.y(), r.width(), r.height());
}

// A grey for a 0–255 level, scaled to 0–1 for gfx::Color::white; 234 gives about 0.918 and 153
// gives 0.6.
gfx::Color complainGrey(float level) {
    return gfx::Color::white(level / 255);
}

}  // namespace

// A function-local static, so the list is built on the first call and shared afterwards.
// Membership in this list is how a row tap is recognised as a reason.
const std::vector<std::string>& complain_view_controller::reasons() {
    static const std::vector<std::string> all = {"垃圾营销", "污秽色情", "不实内容",
                                                 "敏感信息", "虚假中奖", "抄袭内容"};
    return all;
}

// Removes every observer registered for this object and detaches the table's data source and
// delegate, so the table cannot call back into a controller that is being destroyed.
complain_view_controller::~complain_view_controller() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (table_) {
        table_->setDataSource({});
        table_->setDelegate({});
    }
}

// Stores the id pair and clears any earlier remark. Only the frame's size is kept, with the origin
// set to zero, so viewDidLoad can apply the same frame again.
void complain_view_controller::init_with_frame_send_id_rec_id(const gfx::Rect& frame,
                                                              const std::string& sendId,
                                                              const std::string& recId) {
    sendId_ = sendId;
    recId_ = recId;
    complain_info_.clear();
    frame_ = {{0, 0}, frame.size};
    // The first touch of the view builds the screen for this frame.
    view()->setFrame(frame_);
    view()->setBackgroundColor(complainGrey(234));
}

// The table starts below the status bar and the 88-unit bar and fills the rest of the view. For
// example, a top of 64 in a 320×568 view gives {0, 64, 320, 504}.
gfx::Rect complain_view_controller::tableFrame() {
    const float top = chat_parts::statusHeight() + design_units(88);
    const gfx::Rect bounds = view()->bounds();
    return {0, top, bounds.width(), bounds.height() - top};
}

void complain_view_controller::viewDidLoad() {
    base_nav_swipe_view_controller::viewDidLoad();
    auto root = view();
    // A non-empty stored frame is applied again; an empty size leaves the view's current frame
    // unchanged.
    if (!frame_.size.isEmpty()) root->setFrame(frame_);
    const float status = chat_parts::statusHeight();

    // A white strip behind the status bar, as wide as the view.
    auto strip = fnd::make<ui::View>(gfx::Rect{0, 0, root->bounds().width(), status});
    strip->setBackgroundColor(gfx::Color::whiteColor());
    root->addSubview(strip);
    // The bar takes its width from the main screen, not from the view.
    bar_ = fnd::make<ui::ImageView>(
        gfx::Rect{0, status, ui::Screen::main().bounds().width(), design_units(88)});
    bar_->setImage(gfx::Image::named("message_top_bar.png"));
    // Enabled so that touches reach the back button placed inside the image view.
    bar_->setUserInteractionEnabled(true);
    root->addSubview(bar_);
    back_ = fnd::make<ui::Button>();
    back_->setFrame(complainUnits({0, 0, 140, 88}));
    back_->setImage_forState(gfx::Image::named("message_back.png"), ui::ControlState::Normal);
    back_->setImage_forState(gfx::Image::named("message_back_over.png"),
                             ui::ControlState::Highlighted);
    back_->addTarget(self<complain_view_controller>(), &complain_view_controller::close_view,
                     ui::ControlEvent::TouchUpInside);
    bar_->addSubview(back_);
    setBackButton(back_);

    auto& center = fnd::NotificationCenter::defaultCenter();
    // A weak reference for the hide observer and the delayed reload, so neither one keeps the
    // controller alive.
    auto weak = weakSelf<complain_view_controller>();
    center.observe(self<complain_view_controller>(), ui::kKeyboardWillShowNotification,
                   &complain_view_controller::keyboardWillShow);
    // Hiding is handled on a later main-queue turn through the weak binding; nothing runs if the
    // controller is gone by then.
    center.addObserver(self(), ui::kKeyboardWillHideNotification, [weak](const fnd::Notification&) {
        fnd::dispatch::async_main(fnd::bindWeak(weak, &complain_view_controller::keyboardWillHide));
    });

    const gfx::Color clear = gfx::Color::clearColor();
    const gfx::Color white = gfx::Color::whiteColor();
    const gfx::Color black = gfx::Color::blackColor();
    const gfx::Color grey = complainGrey(153);
    const gfx::Color red = gfx::Color::rgb255(255, 73, 120);
    const gfx::Color pink = gfx::Color::rgb255(255, 164, 187);
    // One entry per row, in this order: title, the six reasons, spacer, remark, submit, and a
    // footer spacer. The indexes match kReasonSection, kRemarkSection and kSubmitSection.
    // table_view_rect_array_ must keep the same count and order, because height and cell lookups
    // use .at(section) and throw on a mismatch.
    table_data_source_array_ = {{"请选择举报的原因"},
                                reasons(),
                                {""},
                                {complain_view_cell::kRemarkPlaceholder},
                                {"提交"},
                                {""}};
    // height, type, rect, back, back_cell, txt_color, reflect_color, font, up_sep, down_sep
    table_view_rect_array_ = {
        {98, "label", {30, 50, 500, 28}, clear, clear, grey, pink, 28, false, true},
        {90, "label", {30, 0, 500, 90}, clear, white, black, pink, 32, false, true},
        {40, "label", {0, 0, 640, 40}, clear, clear, clear, std::nullopt, 32, false, false},
        {200, "text", {0, 15, 640, 185}, clear, white, grey, pink, 28, true, true},
        {150, "button", {30, 30, 580, 90}, red, clear, white, pink, 32, false, false},
        {170, "label", {0, 0, 640, 170}, clear, clear, grey, std::nullopt, 32, false, false},
    };

    table_ = fnd::make<ui::TableView>(tableFrame(), ui::TableViewStyle::Plain);
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table_->setBackgroundColor(clear);
    table_->setDataSource(self<complain_view_controller>());
    table_->setDelegate(self<complain_view_controller>());
    root->addSubview(table_);
    // The table height before any keyboard appears; keyboardWillShow subtracts the keyboard height
    // from this value.
    src_height_ = table_->frame().height();
    fnd::dispatch::after(kComplainFirstReload,
                         fnd::bindWeak(weak, &complain_view_controller::reload_table));
}

void complain_view_controller::reload_table() {
    table_->reloadData();
}

void complain_view_controller::show_progress() {
    general_fun::showProgressView_in_view(view());
}

// The shared reference keeps this controller alive while the delegate handles the close, which may
// drop every other reference to it.
void complain_view_controller::close_view() {
    auto keep = shared_from_this();
    fnd::withDelegate(complain_delegate_, [](nav_request_delegate& d) { d.close_view(); });
}

// ---- Table ---------------------------------------------------------------------------------

std::optional<int> complain_view_controller::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(table_data_source_array_.size());
}

int complain_view_controller::tableView_numberOfRowsInSection(ui::TableView&, int section) {
    // A section outside the array has no rows.
    if (section < 0 || section >= static_cast<int>(table_data_source_array_.size())) return 0;
    return static_cast<int>(table_data_source_array_[section].size());
}

std::optional<float> complain_view_controller::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& path) {
    // The height depends only on the section, so every row in a section has the same height.
    return design_units(table_view_rect_array_.at(path.section).height);
}

std::shared_ptr<ui::TableViewCell> complain_view_controller::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    // A reused or new cell gets this controller as its cell delegate, so edit and submit callbacks
    // arrive here.
    auto cell = table.dequeueReusableCell<complain_view_cell>(complain_view_cell::kReuseId);
    if (!cell) cell = complain_view_cell::create();
    cell->setCell_delegate(self<complain_view_controller>());
    const section_style& style = table_view_rect_array_.at(path.section);
    const std::string& text = table_data_source_array_.at(path.section).at(path.row);
    const std::string type = style.type;

    complain_row_layout layout;
    // A "text" section puts the row text into the text view and leaves the label empty; every
    // other type uses the label. Only "button" shows the button.
    layout.txt = type == "text" ? "" : text;
    layout.text_view = type == "text" ? text : "";
    layout.show_btn = type == "button";
    layout.show_up_sep = style.up_sep;
    layout.show_down_sep = style.down_sep;
    layout.frm = complainUnits(style.rect);
    layout.txt_color = style.txt_color;
    layout.back_color = style.back;
    // A section without a reflect color uses clear.
    layout.reflect_color = style.reflect_color.value_or(gfx::Color::clearColor());
    layout.font_size = design_units(style.font_size);
    // The select mark appears when the row text is the chosen reason. Only reasons are ever pushed
    // into upload_info_array_.
    layout.show_select = std::find(upload_info_array_.begin(), upload_info_array_.end(), text) !=
                         upload_info_array_.end();
    layout.select_frm = complainUnits({568, 29, 32, 32});
    layout.height = design_units(style.height);
    cell->setBackgroundColor(gfx::Color::clearColor());
    cell->contentView()->setBackgroundColor(style.back_cell);
    cell->refresh_tbl_with_txt_show_up_sep_show_down_sep_text_view_show_btn_frm_txt_color_back_color_reflect_color_font_size_show_select_select_frm_height(
        layout);
    return cell;
}

void complain_view_controller::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                                 const ui::IndexPath& path) {
    // Only a row whose text is one of the reasons changes the choice; a tap on any other row just
    // reloads.
    const std::string& text = table_data_source_array_.at(path.section).at(path.row);
    const auto& all = reasons();
    if (std::find(all.begin(), all.end(), text) != all.end()) {
        // One reason at most: a tap on the chosen one clears the choice.
        const bool wasChosen = !upload_info_array_.empty() && upload_info_array_.front() == text;
        upload_info_array_.clear();
        if (!wasChosen) upload_info_array_.push_back(text);
    }
    // A full reload redraws the select mark on every reason row.
    table.reloadData();
}

// ---- Remark and keyboard -------------------------------------------------------------------

void complain_view_controller::complain_view_cell_edit_begin(complain_view_cell& cell) {
    // A weak reference to the cell being edited, so holding it does not keep the cell alive.
    cell_ = std::static_pointer_cast<complain_view_cell>(cell.shared_from_this());
}

void complain_view_controller::complain_view_cell_edit_over_with_cell(const std::string& text,
                                                                      complain_view_cell&) {
    // Nothing written keeps the hint in the row, so a later reload still shows it. The remark
    // is what was typed without the indent; a selection typed over the indent may have
    // replaced it, so no fixed count of characters is cut.
    complain_info_ = complain_view_cell::remarkOf(text);
    // The row keeps the text exactly as typed, so a reload shows it unchanged. complain_info_
    // holds the stripped remark, which is what gets uploaded.
    table_data_source_array_.at(kRemarkSection).at(0) =
        complain_info_.empty() ? complain_view_cell::kRemarkPlaceholder : text;
}

void complain_view_controller::keyboardWillShow(const fnd::Notification& n) {
    const float height = ui::Keyboard::rectFromUserInfo(n.userInfo).height();
    // A change of less than one point is ignored, so a repeated show notification for the same
    // keyboard does not run the animation again.
    if (std::fabs(height - key_board_height_) < 1) return;
    key_board_height_ = height;
    // The keyboard is announced before the field tells that editing began, so the row is
    // the remark's, the only one that edits. The new height and the scroll go in one
    // animation: the edited row never leaves the table on the way (it would be handed to
    // another row and lose its text and the keyboard).
    ui::View::animate(kComplainAnimation, [this, height] {
        gfx::Rect frame = table_->frame();
        // The new height is the pre-keyboard height minus the keyboard; for example, 504 − 216 =
        // 288.
        frame.size.height = src_height_ - height;
        table_->setFrame(frame);
        table_->scrollToRowAtIndexPath_atScrollPosition_animated(
            {kRemarkSection, 0}, ui::TableViewScrollPosition::Bottom, false);
    });
}

void complain_view_controller::keyboardWillHide() {
    // Reset to zero so the next show notification always counts as a change.
    key_board_height_ = 0;
    ui::View::animate(kComplainAnimation, [this] {
        // The frame comes back from tableFrame rather than from src_height_.
        table_->setFrame(tableFrame());
        // The taller table must not stay scrolled past the end of its rows.
        const float last = std::max(0.0f, table_->contentSize().height - table_->bounds().height());
        if (table_->contentOffset().y > last) table_->setContentOffset({0, last});
    });
}

// ---- Submitting ----------------------------------------------------------------------------

void complain_view_controller::compalin_view_cell_upload_info() {
    // With no reason chosen, a notice is shown and nothing is sent.
    if (upload_info_array_.empty()) {
        create_active_factory::showAlterWithTitle(kNoReasonNotice);
        return;
    }
    // One report at a time; the overlay also keeps fingers off while it is on its way.
    if (uploading_) return;
    // Cleared only in finishUpload, so a second tap during an upload does nothing.
    uploading_ = true;
    // The pair's stored chat rows, joined with newlines.
    const std::string data =
        fnd::str::join(chet_info_db::chet_db_info_with_send_id_rec_id(sendId_, recId_), "\n");
    // The progress overlay appears on a later main-queue turn and is skipped if the controller is
    // gone.
    fnd::dispatch::async_main(fnd::bindWeak(weakSelf<complain_view_controller>(),
                                            &complain_view_controller::show_progress));
    auto queue = fnd::dispatch::serial("upload_info");
    // The screen's last reference moves on to the main queue, so it never ends on this one.
    queue->async([screen = self<complain_view_controller>(), send = sendId_, rec = recId_, data,
                  cause = fnd::str::join(upload_info_array_, ","),
                  remark = complain_info_]() mutable {
        // A blocking upload, run on the serial queue.
        const bool sent =
            net_image_file_fun::upload_data_with_send_id_rec_id_with_data_cause_remark(
                send, rec, data, cause, remark);
        fnd::dispatch::async_main(
            [screen = std::move(screen), sent] { screen->finishUpload(sent); });
    });
}

// Runs on the main queue. The flag is cleared and the overlay dismissed before any alert. After a
// failure the choices stay in place and another submit is allowed; after a success the notice is
// shown and the screen closes through its delegate.
void complain_view_controller::finishUpload(bool sent) {
    uploading_ = false;
    general_fun::dismissProgressionAlter();
    if (!sent) {
        create_active_factory::showAlterWithTitle(kFailureNotice);
        return;
    }
    create_active_factory::showAlterWithTitle(kSuccessNotice);
    close_view();
}

}  // namespace zorvan
