/*
 * Builds and drives the full-screen preview of the pictures chosen in the multi-picture picker.
 * installAsPickerPreview registers a factory with the picker. show_picker marks every picture,
 * builds the paging table, header and send controls, and wires the table's page changes back to
 * img_change_idx. marks_ holds the marks, keyed by picture index; the header's right button
 * toggles the mark of the page on show. Back and send hand the marks, in index order, to the
 * weakly held picker delegate.
 */
#include "sections/chat/scan_pick_img_ctl.h"

#include "kit/GRTableViewHandlerModel.h"
#include "kit/chat_screen_parts.h"
#include "kit/create_active_factory.h"
#include "kit/pictures/multiple_pick_img_ctl.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/screen.h"

namespace zorvan {

// The factory sizes the preview to the whole screen and fills it before returning it; the caller
// receives the controller as a plain ViewController.
void scan_pick_img_ctl::installAsPickerPreview() {
    multiple_pick_img_ctl::setPreviewMaker(
        [](std::weak_ptr<scan_picker_delegate> picker,
           const std::vector<gfx::ImagePtr>& pictures) -> std::shared_ptr<ui::ViewController> {
            auto preview = fnd::make<scan_pick_img_ctl>();
            preview->pick_delegate = std::move(picker);
            preview->view()->setFrame(ui::Screen::main().bounds());
            preview->show_picker(pictures);
            return preview;
        });
}

void scan_pick_img_ctl::show_picker(const std::vector<gfx::ImagePtr>& pictures) {
    // Every index from 0 to count−1 starts marked, so marks_ holds exactly one entry per picture
    // and the send count starts at the full total.
    marks_.clear();
    for (int i = 0; i < static_cast<int>(pictures.size()); ++i)
        marks_[i] = true;
    auto root = view();
    auto data = fnd::make<GRTableViewHandlerModel>();
    data->setTableViewFirstShowRow(0);
    data->setPageControlType(2);
    data->setImageCachePathType(1);
    auto me = shared_from_this();
    // Both the table's handler delegate and its idx_delegate are weak pointers to this controller,
    // so the table does not keep the preview alive.
    table_ = scan_pick_img_tbl::create(
        root->bounds(), std::dynamic_pointer_cast<GRTableViewHandlerDelegate>(me), data);
    table_->idx_delegate = std::dynamic_pointer_cast<current_img_idx_change_delegate>(me);
    table_->setPictures(pictures);
    root->addSubview(table_);

    const float sb = chat_parts::statusHeight();
    const float W = ui::Screen::main().bounds().width();
    const float H = ui::Screen::main().bounds().height();
    header_ = scan_pick_header_bar::create(
        {0, sb, W, design_units(88)}, gfx::Image::named("message_back.png"),
        gfx::Image::named("message_back_over.png"), gfx::Image::named("scan_pick_ok.png"),
        gfx::Image::named("scan_pick_ok_over.png"), pageTitle(0));
    header_->setTop_delegate(std::dynamic_pointer_cast<qiv_scan_pick_bar_delegate>(me));
    root->addSubview(header_);
    setBackButton(header_->leftButton());

    // Dividing the screen height by one design unit gives that height in design units, so the send
    // button and its label sit 74 units above the bottom edge.
    const float u = design_units(1);
    sendButton_ = fnd::make<ui::Button>();
    sendButton_->setFrame(chat_parts::units(480, H / u - 74, 130, 60));
    sendButton_->setImage_forState(gfx::Image::named("message_send_pic.png"),
                                   ui::ControlState::Normal);
    sendButton_->setImage_forState(gfx::Image::named("message_send_pic_over.png"),
                                   ui::ControlState::Highlighted);
    sendButton_->addTarget(self<scan_pick_img_ctl>(), &scan_pick_img_ctl::sendImage,
                           ui::ControlEvent::TouchUpInside);
    // The label lies over the button and passes touches through to it; its first text counts every
    // picture, since all start marked.
    sendLabel_ = chat_parts::label(chat_parts::units(490, H / u - 74, 100, 60), 30,
                                   gfx::Color::whiteColor(), gfx::TextAlignment::Center);
    sendLabel_->setFont(gfx::Font::boldSystemFont(design_units(30)));
    sendLabel_->setUserInteractionEnabled(false);
    sendLabel_->setText("发送(" + std::to_string(pictures.size()) + ")");
    root->addSubview(sendButton_);
    root->addSubview(sendLabel_);
}

// Pages count from 1: index 2 of 5 pictures gives "3/5".
std::string scan_pick_img_ctl::pageTitle(int index) const {
    return std::to_string(index + 1) + "/" + std::to_string(marks_.size());
}

// Without a header there is nothing to update. On each page change the header's mark button
// follows that page's mark, and the send controls are brought back above the table.
void scan_pick_img_ctl::img_change_idx(int index) {
    if (!header_) return;
    header_->setTitle(pageTitle(index));
    const auto found = marks_.find(index);
    header_->change_right_state(found != marks_.end() && found->second);
    view()->bringSubviewToFront(sendButton_.get());
    view()->bringSubviewToFront(sendLabel_.get());
}

// Toggles the page on show, then recounts. With three pictures and one unmarked, the label shows
// 2. With none marked, the label drops the count and the button is disabled.
void scan_pick_img_ctl::qiv_scan_pick_bar_select_right(const nlohmann::json&) {
    const int index = table_ ? table_->get_current_idx() : 0;
    auto found = marks_.find(index);
    if (found != marks_.end()) {
        found->second = !found->second;
        header_->change_right_state(found->second);
    }
    int marked = 0;
    for (const auto& [i, on] : marks_)
        marked += on ? 1 : 0;
    sendLabel_->setText(marked > 0 ? "发送(" + std::to_string(marked) + ")" : "发送");
    sendButton_->setEnabled(marked > 0);
}

// std::map iterates in key order, so entry i of the result is the mark of picture i.
std::vector<bool> scan_pick_img_ctl::marks() const {
    std::vector<bool> out;
    out.reserve(marks_.size());
    for (const auto& [i, on] : marks_)
        out.push_back(on);
    return out;
}

// The marks are copied before the call, so the delegate gets a snapshot; a dead delegate gets
// nothing.
void scan_pick_img_ctl::qiv_scan_pick_bar_select_left() {
    const auto handed = marks();
    fnd::withDelegate(pick_delegate,
                      [&](scan_picker_delegate& d) { d.scan_picker_with_pick_array(handed); });
}

// Hands the same snapshot as back, but through scan_picker_send_with_array.
void scan_pick_img_ctl::sendImage() {
    const auto handed = marks();
    fnd::withDelegate(pick_delegate,
                      [&](scan_picker_delegate& d) { d.scan_picker_send_with_array(handed); });
}

}  // namespace zorvan
