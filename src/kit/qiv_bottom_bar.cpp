#include "kit/qiv_bottom_bar.h"

#include <nlohmann/json.hpp>

#include <map>

#include "fnd/dispatch.h"
#include "fnd/json.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "fnd/str.h"
#include "gfx/font.h"
#include "gfx/image.h"
#include "kit/create_active_factory.h"
#include "kit/nav_request_delegate.h"
#include "service/net_work_fun.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

struct BottomBarButton {
    int index;
    const char* normal;
    const char* over;
    float centreEighths;
};

// Left to right; added to the bar in home, messages, mine, list order.
const BottomBarButton kBottomBarButtons[] = {
    {qiv_bottom_bar::List, "wai_bar_btn_new.png", "wai_bar_btn_over_new.png", 1},
    {qiv_bottom_bar::Home, "qiv_bar_btn_new.png", "qiv_bar_btn_over_new.png", 3},
    {qiv_bottom_bar::Messages, "message_bar_btn_new.png", "message_bar_btn_over_new.png", 5},
    {qiv_bottom_bar::Mine, "my_bar_btn_new.png", "my_bar_btn_over_new.png", 7},
};

const BottomBarButton* bottomBarButtonFor(int index) {
    for (const auto& b : kBottomBarButtons)
        if (b.index == index) return &b;
    return nullptr;
}

}  // namespace

std::shared_ptr<qiv_bottom_bar> qiv_bottom_bar::create(const gfx::Rect& frame, int num) {
    auto bar = std::make_shared<qiv_bottom_bar>();
    bar->initWithFrame_with_num(frame, num);
    return bar;
}

gfx::Rect qiv_bottom_bar::frameAtBottomOf(gfx::Size size) {
    float w = ui::Screen::main().bounds().width();
    float h = w * 98 / 640;
    return {0, size.height - h, size.width, h};
}

qiv_bottom_bar::~qiv_bottom_bar() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void qiv_bottom_bar::initWithFrame_with_num(const gfx::Rect& frame, int num) {
    setFrame(frame);
    fnd::NotificationCenter::defaultCenter().addObserver(
        self(), kSetNumNotification,
        fnd::bindWeak(self<qiv_bottom_bar>(), &qiv_bottom_bar::set_new_num));
    setClipsToBounds(false);

    const float w = ui::Screen::main().bounds().width();
    bottomBar_ = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, w, w * 98 / 640});
    if (auto bg = gfx::Image::named("common_bottom_bar_bg.png"))
        bottomBar_->setImage(bg->stretchable(bg->size().width / 2, bg->size().height / 2));
    bottomBar_->setUserInteractionEnabled(true);
    bottomBar_->setAlpha(0.97f);

    std::map<int, std::shared_ptr<ui::Button>> buttons;
    for (const auto& b : kBottomBarButtons) {
        auto over = gfx::Image::named(b.over);
        auto button =
            create_active_factory::create_sub_button_with_frame_with_normal_img_with_highlight_img(
                {0, 0, 160, 98}, gfx::Image::named(b.normal), over);
        button->setImage_forState(over, ui::ControlState::Selected);
        button->setImage_forState(over, ui::ControlState::Selected | ui::ControlState::Highlighted);
        button->setTag(b.index);
        button->setCenter({w * b.centreEighths / 8, button->center().y});
        button->addTarget(self<qiv_bottom_bar>(), &qiv_bottom_bar::buttonTapped,
                          ui::ControlEvent::TouchUpInside);
        buttons[b.index] = button;
    }
    buttons[Home]->setSelected(true);

    gfx::Rect messages = buttons[Messages]->frame();
    const float unit = w / 640;
    badge_ = std::make_shared<ui::ImageView>(gfx::Rect{messages.origin.x + messages.size.width / 2,
                                                       messages.origin.y, 40 * unit, 40 * unit});
    badge_->setImage(gfx::Image::named("chat_list_badge_36x36.png"));
    badge_->setTag(kBadgeTag);
    badgeLabel_ = std::make_shared<ui::Label>(gfx::Rect{badge_->frame().origin.x + 5 * unit,
                                                        badge_->frame().origin.y + 5 * unit,
                                                        30 * unit, 30 * unit});
    badgeLabel_->setFont(gfx::Font::systemFont(15 * unit));
    badgeLabel_->setTextAlignment(gfx::TextAlignment::Center);
    badgeLabel_->setTextColor(gfx::Color::whiteColor());
    badgeLabel_->setBackgroundColor(gfx::Color::clearColor());
    badgeLabel_->setTag(kBadgeLabelTag);

    for (int index : {Home, Messages, Mine, List})
        bottomBar_->addSubview(buttons[index]);
    bottomBar_->addSubview(badge_);
    bottomBar_->addSubview(badgeLabel_);
    addSubview(bottomBar_);
    set_num(num);
}

void qiv_bottom_bar::set_num(int num) {
    if (fnd::RunLoop::main().isCurrent()) {
        set_unread_num(num);
        return;
    }
    // Posted from a worker (the chat connection): the poster goes on at once.
    fnd::dispatch::async_main(
        fnd::bindWeak(weakSelf<qiv_bottom_bar>(), &qiv_bottom_bar::set_unread_num, num));
}

void qiv_bottom_bar::set_new_num(const fnd::Notification& notification) {
    set_num(int(fnd::str::intValue(fnd::json::textValue(notification.value))));
}

void qiv_bottom_bar::set_unread_num(int num) {
    bool none = num == 0;
    badge_->setHidden(none);
    badgeLabel_->setHidden(none);
    if (!none) badgeLabel_->setText(num >= 100 ? "99+" : std::to_string(num));
}

std::shared_ptr<ui::Button> qiv_bottom_bar::buttonAtIndex(int index) const {
    if (!bottomBar_ || !bottomBarButtonFor(index)) return nullptr;
    for (const auto& v : bottomBar_->subviews())
        if (v->tag() == index)
            if (auto b = std::dynamic_pointer_cast<ui::Button>(v)) return b;
    return nullptr;
}

void qiv_bottom_bar::set_highlighted(int index) {
    for (const auto& b : kBottomBarButtons)
        if (auto button = buttonAtIndex(b.index)) button->setSelected(b.index == index);
}

void qiv_bottom_bar::select_bottom_bar_idx(int index) {
    set_highlighted(index);
    // The delegate may switch sections and so release this bar's screen: stay alive meanwhile.
    auto keep = self<qiv_bottom_bar>();
    fnd::withDelegate(delegate_,
                      [index](qiv_bottom_bar_delegate& d) { d.qiv_bottom_bar_select_idx(index); });
}

void qiv_bottom_bar::buttonTapped(ui::Button& button) {
    select_bottom_bar_idx(button.tag());
}

bool bottom_bar_wants_sign_in(int index) {
    return (index == qiv_bottom_bar::Messages || index == qiv_bottom_bar::Mine) &&
           !net_work_fun::net_fun_instance()->_send_client_id();
}

void show_bottom_bar_section(nav_request_delegate& navigation, int index) {
    switch (index) {
        case qiv_bottom_bar::Home:
            navigation.show_qiv_web_view();
            break;
        case qiv_bottom_bar::Messages:
            navigation.show_list_view();
            break;
        case qiv_bottom_bar::Mine:
            navigation.show_mine_web_view();
            break;
        case qiv_bottom_bar::List:
            navigation.show_wai_web_view();
            break;
        default:
            break;
    }
}

}  // namespace zorvan
