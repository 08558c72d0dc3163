#include "sections/chat/chet_unit_cell.h"

#include "fnd/file.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "gfx/font.h"
#include "kit/GRLabelTool.h"
#include "kit/general_fun.h"
#include "service/chat/net_work_message_fun.h"
#include "ui/activity_indicator_view.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace zorvan {

namespace {

bool cellAddressPresent(const std::string& address) {
    return fnd::str::length16(address) >= 11;
}

// The bubble pictures' tail is 7 points wide: the bubble reaches that far into the gap before
// it, so the text, 5 points past the tail, lies inside the bubble's body.
constexpr float kTail = 7;

}  // namespace

std::shared_ptr<chet_unit_cell>
chet_unit_cell::initWithStyle_reuseIdentifier_text_pic_url_mp3_url_height(
    ui::TableViewCellStyle style, const std::string& identifier, const std::string& text,
    const std::string& pic, const std::string& mp3, float height) {
    auto cell = fnd::make<chet_unit_cell>();
    cell->initWithStyle_reuseIdentifier(style, identifier);
    cell->height_ = height;
    cell->content_ = text;
    cell->pic_ = pic;
    cell->mp3_url_ = mp3;
    cell->init_view();
    return cell;
}

gfx::ImagePtr chet_unit_cell::storedPicture(const std::string& address) {
    if (address.empty()) return nullptr;
    const std::string name =
        general_fun::stringByReplacingOccurrencesOfString_with_str(address, ".");
    const std::string path =
        fnd::Sandbox::documentsPath(net_work_message_fun::kMediaFolder) + "/" + name;
    if (!fnd::file::exists(path) || fnd::file::isDirectory(path) || fnd::file::isSymlink(path))
        return nullptr;
    return gfx::Image::fromFile(path);
}

void chet_unit_cell::init_view() {
    auto me = self<chet_unit_cell>();
    cellContent_ = fnd::make<ui::View>(gfx::Rect{0, 0, bounds().width(), height_});
    addSubview(cellContent_);
    bubble_ = fnd::make<ui::ImageView>();
    img_ = fnd::make<ui::Button>();
    img_->addTarget(me, &chet_unit_cell::show_img, ui::ControlEvent::TouchUpInside);
    label_ = fnd::make<ui::Label>();
    // Clear, not a solid colour: the label spans the row and would hide its bubble.
    label_->setBackgroundColor(gfx::Color::clearColor());
    label_->setNumberOfLines(0);
    label_->setFont(gfx::Font::systemFont(12));
    mp3_ = fnd::make<ui::Button>(gfx::Rect{height_ / 4, height_ / 4, height_ / 2, height_ / 2});
    mp3_->setBackgroundImage_forState(gfx::Image::named("026.png"), ui::ControlState::Normal);
    mp3_->addTarget(me, &chet_unit_cell::play_mp3, ui::ControlEvent::TouchUpInside);
    act_ = fnd::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
    for (const std::shared_ptr<ui::View>& v :
         {std::static_pointer_cast<ui::View>(act_), std::static_pointer_cast<ui::View>(mp3_),
          std::static_pointer_cast<ui::View>(bubble_), std::static_pointer_cast<ui::View>(label_),
          std::static_pointer_cast<ui::View>(img_)})
        cellContent_->addSubview(v);
    avatar_ = fnd::make<ui::Button>();
    avatar_->setBounds({0, 0, 30, 30});
    avatar_->setBackgroundColor(gfx::Color::lightGrayColor());
    avatar_->addTarget(me, &chet_unit_cell::pressedAvatarButton, ui::ControlEvent::TouchUpInside);
    cellContent_->addSubview(avatar_);
}

void chet_unit_cell::reset_content_pic_with_mp3(const std::string& text, const std::string& pic,
                                                const std::string& mp3) {
    content_ = text;
    pic_ = pic;
    mp3_url_ = mp3;
}

void chet_unit_cell::check_status() {
    mp3_->setHidden(!cellAddressPresent(mp3_url_));
    img_->setHidden(!cellAddressPresent(pic_));
    label_->setHidden(content_.empty());
    bubble_->setHidden(label_->isHidden());
}

void chet_unit_cell::begin(const std::string& text, const std::string& pic,
                           const std::string& mp3) {
    reset_content_pic_with_mp3(text, pic, mp3);
    check_status();
    act_->stopAnimating();
    if (auto head = storedPicture(avatarURLString_))
        avatar_->setBackgroundImage_forState(head, ui::ControlState::Normal);
}

gfx::Size chet_unit_cell::measureText(float width) const {
    // Measured at the system size although the label draws at 12 points.
    return GRLabelTool::contentSizeWithLabelSize_text_font_numberOfLines_alignment(
        {width, 9999}, content_, gfx::Font::systemFont(gfx::Font::systemFontSize()), 0,
        gfx::TextAlignment::Left);
}

void chet_unit_cell::refresh_cell_with_send_text_pic_with_mp3(const std::string& text,
                                                              const std::string& pic,
                                                              const std::string& mp3) {
    begin(text, pic, mp3);
    const float width = bounds().width();
    const float aw = avatar_->bounds().width();
    avatar_->setCenter({aw / 2 + 5, cellContent_->bounds().height() / 2});
    float x = aw + 10;
    if (!mp3_->isHidden()) {
        const gfx::Rect f = mp3_->frame();
        mp3_->setFrame({x, f.y(), f.width(), f.height()});
        x += f.width() + 10;
    }
    if (!img_->isHidden()) {
        if (auto picture = storedPicture(pic_)) {
            const gfx::Size s = picture->size();
            img_->setBackgroundImage_forState(picture, ui::ControlState::Normal);
            img_->setFrame({x, 0, height_ * s.width / s.height, height_});
            x += img_->frame().width() + 10;
            if (auto d = delegate.lock()) d->load_image_with_url_with_height(pic_, s.height);
        } else {
            act_->setFrame({x, 0, height_, height_});
            act_->startAnimating();
            img_->setHidden(true);
            x += height_ + 10;
        }
    }
    if (!label_->isHidden()) {
        const gfx::Size t = measureText(width - x - 10);
        if (auto bg = gfx::Image::named("bubbleSomeone.png"))
            bubble_->setImage(bg->stretchable(21, 14));
        bubble_->setFrame(
            {x - kTail, (height_ - t.height - 16) / 2, t.width + 10 + kTail, t.height + 16});
        label_->setTextAlignment(gfx::TextAlignment::Left);
        label_->setFrame({x + 5, 0, width - x, height_});
        label_->setText(content_);
    }
}

void chet_unit_cell::refresh_cell_with_rec_text_pic_with_mp3(const std::string& text,
                                                             const std::string& pic,
                                                             const std::string& mp3) {
    begin(text, pic, mp3);
    const float width = bounds().width();
    const float aw = avatar_->bounds().width();
    avatar_->setCenter({width - 5 - aw / 2, cellContent_->bounds().height() / 2});
    float r = width - 5 - aw - 5;
    if (!mp3_->isHidden()) {
        const gfx::Rect f = mp3_->frame();
        mp3_->setFrame({r - f.width() - 10, f.y(), f.width(), f.height()});
        r -= f.width() + 10;
    }
    if (!img_->isHidden()) {
        if (auto picture = storedPicture(pic_)) {
            const gfx::Size s = picture->size();
            const float w = height_ * s.width / s.height;
            img_->setBackgroundImage_forState(picture, ui::ControlState::Normal);
            img_->setFrame({r - w - 10, 0, w, height_});
            r -= w + 10;
            if (auto d = delegate.lock()) d->load_image_with_url_with_height(pic_, s.height);
        } else {
            act_->setFrame({r - height_, 0, height_, height_});
            act_->startAnimating();
            img_->setHidden(true);
            r -= height_ + 10;
        }
    }
    if (!label_->isHidden()) {
        const gfx::Size t = measureText(220);
        if (auto bg = gfx::Image::named("bubbleMine.png"))
            bubble_->setImage(bg->stretchable(21, 14));
        // Around the right-aligned text, which ends at r - 10, not under the avatar at the
        // cell's edge; the tail reaches into the gap after it.
        bubble_->setFrame(
            {r - 15 - t.width, (height_ - t.height - 16) / 2, t.width + 10 + kTail, t.height + 16});
        label_->setTextAlignment(gfx::TextAlignment::Right);
        label_->setFrame({0, 0, r - 10, height_});
        label_->setText(content_);
    }
}

void chet_unit_cell::play_mp3() {
    if (auto d = delegate.lock()) d->play_mp3_with_url(mp3_url_);
}

void chet_unit_cell::show_img() {
    if (auto d = delegate.lock()) d->show_image_with_url(pic_);
}

}  // namespace zorvan
