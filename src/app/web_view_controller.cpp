/*
 * Runs the section container, which shows one navigation stack at a time and keeps it in preNav_,
 * with its tag in preTag_. switch_view_by_tag_info is the single path that replaces the stack: it
 * tears the old one down, asks makeSection for a new root screen and navigation with the screen's
 * delegates wired to that navigation, and installs it as a child. close_view and goto_login_status
 * reuse that path with a null info, and open_zorvan_url forwards to the current stack.
 * shareInstant hands out the container that last ran init, through a weak pointer guarded by a
 * mutex.
 */
#include "app/web_view_controller.h"

#include <mutex>

#include "fnd/run_loop.h"
#include "kit/base_model_nav_ctl.h"
#include "kit/section_tags.h"
#include "sections/chat/GRMessageFriendController.h"
#include "sections/chat/message_nav.h"
#include "sections/lists/qiv_hot_ctl.h"
#include "sections/lists/qiv_hot_navigation.h"
#include "sections/lists/qiv_list_ctl.h"
#include "sections/lists/qiv_list_nav.h"
#include "sections/mine/my_information.h"
#include "sections/mine/my_navigation.h"
#include "service/net_work_fun.h"
#include "ui/application.h"
#include "ui/view.h"

namespace zorvan {

namespace {
// Guards currentContainer; the pointer is weak, so registering a container does not keep it alive.
std::mutex containerMutex;
std::weak_ptr<web_view_controller> currentContainer;
}  // namespace

// Returns null before any container has run init, or once the last registered one has been
// destroyed.
std::shared_ptr<web_view_controller> web_view_controller::shareInstant() {
    std::lock_guard lock(containerMutex);
    return currentContainer.lock();
}

// A later init on another container replaces the registered one.
void web_view_controller::init() {
    preNav_.reset();
    std::lock_guard lock(containerMutex);
    currentContainer = self<web_view_controller>();
}

// List, messages and mine each get their own screen and navigation, and every other tag falls
// through to the hot screen at the end. In each case the screen's delegates are pointed at the
// navigation that owns it.
std::shared_ptr<base_model_nav_ctl> web_view_controller::makeSection(
    int tag, const nlohmann::json& info, const std::optional<std::string>& userId) {
    if (tag == kSectionList) {
        auto screen = std::make_shared<qiv_list_ctl>();
        std::optional<std::string> keyword;
        // info is null when the call comes from close_view or goto_login_status, so the type
        // checks keep operator[] away from a non-object and from a non-text value; the keyword
        // then stays empty.
        if (info.is_object() && info.contains("keyword_query") && info["keyword_query"].is_string())
            keyword = info["keyword_query"].get<std::string>();
        screen->init_with_id_keyword("", keyword);
        auto nav = base_model_nav_ctl::createWithRoot<qiv_list_nav>(screen);
        screen->setWeb_call_delegate(nav);
        screen->setChet_delegate(nav);
        screen->setLogin_delegate(nav);
        return nav;
    }
    if (tag == kSectionMessages) {
        auto data = std::make_shared<GRMessageFriendData>();
        auto screen = std::make_shared<GRMessageFriendController>();
        // An absent user id becomes the empty string here, but switch_view_by_tag_info redirects
        // messages and mine to home when there is no id.
        screen->initWithData_qiv_id(data, userId.value_or(""));
        auto nav = base_model_nav_ctl::createWithRoot<message_nav>(screen);
        // The data and the screen are both wired to the navigation before initMessageList runs.
        data->setDelegate(nav);
        screen->setGrp_delegate(nav);
        screen->initMessageList();
        return nav;
    }
    if (tag == kSectionMine) {
        auto screen = std::make_shared<my_information>();
        screen->init_with_qiv_id(userId.value_or(""));
        auto nav = base_model_nav_ctl::createWithRoot<my_navigation>(screen);
        screen->setWeb_delegate(nav);
        screen->setMy_bar_delegate(nav);
        return nav;
    }
    auto screen = std::make_shared<qiv_hot_ctl>();
    screen->init();
    auto nav = base_model_nav_ctl::createWithRoot<qiv_hot_navigation>(screen);
    screen->setWeb_call_delegate(nav);
    screen->setChet_delegate(nav);
    screen->setLogin_delegate(nav);
    screen->setCity_delegate(nav);
    screen->setSearch_delegate(nav);
    return nav;
}

void web_view_controller::switch_view_by_tag_info(int tag, const nlohmann::json& info) {
    // Empty (std::nullopt) when no user is signed in.
    auto userId = net_work_fun::net_fun_instance()->_send_client_id();
    // The messages and mine screens need the user's id: without one, home and the sign-in.
    bool needsSignIn = (tag == kSectionMessages || tag == kSectionMine) && !userId;
    if (needsSignIn) tag = kSectionHome;
    // Records the tag actually shown, so after that redirect close_view rebuilds home rather than
    // messages.
    preTag_ = tag;

    // Moving preNav_ out leaves it empty while the old stack is detached.
    if (auto old = std::move(preNav_)) {
        // The caller may be a screen of this stack (a bar tap, a sign-out alert).
        fnd::RunLoop::releaseLater(old);
        // Standard child removal order: announce the removal, take the view out, then detach the
        // controller. viewIfLoaded avoids loading a view only to remove it.
        old->willMoveToParentViewController(nullptr);
        if (auto v = old->viewIfLoaded()) v->removeFromSuperview();
        old->removeFromParentViewController();
    }

    auto nav = makeSection(tag, info, userId);
    addChildViewController(nav);
    // The new stack fills the container's current bounds.
    nav->view()->setFrame({{0, 0}, view()->bounds().size});
    // Lets the section ask this container for the next switch.
    nav->setSwitch_delegate(std::dynamic_pointer_cast<switch_view_delegate>(shared_from_this()));
    preNav_ = nav;
    view()->addSubview(nav->view());
    // Only called after the view is in place, completing the child-controller sequence begun by
    // addChildViewController.
    nav->didMoveToParentViewController(this);
    // Sign-in is opened on the home stack only after that stack is fully installed.
    if (needsSignIn) nav->login_view();
}

void web_view_controller::close_view() {
    // A null info drops any list keyword the section was first built with.
    switch_view_by_tag_info(preTag_, nullptr);
}

void web_view_controller::goto_login_status() {
    switch_view_by_tag_info(kSectionHome, nullptr);
}

void web_view_controller::open_zorvan_url(const std::string& url) {
    // Does nothing while no section has been built.
    if (preNav_) preNav_->open_new_web_view_with_url(url);
}

void web_view_controller::show_status() {
    ui::Application::shared().setStatusBarHidden(false, ui::StatusBarAnimation::Fade);
}

}  // namespace zorvan
