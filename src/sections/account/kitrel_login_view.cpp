/*
 * Hosts the account flow in a login_navigation, which also acts as the delegate of its root
 * screen, and tears it down when the flow ends. Type 0 or 2 starts at sign-in; every other type
 * starts at the password screen in the change role. The end callbacks keep this object alive,
 * notify the owner, then detach the navigation and defer its release to the run loop.
 */
#include "sections/account/kitrel_login_view.h"

#include "fnd/run_loop.h"
#include "sections/account/kitrel_login.h"
#include "sections/account/kitrel_login_forget_password.h"
#include "sections/account/login_navigation.h"
#include "service/net_work_fun.h"
#include "ui/screen.h"
#include "ui/view.h"

namespace zorvan {

void kitrel_login_view::init_type_phone(int type, const std::optional<std::string>& phone) {
    type_ = type;
    phone_ = phone;
    view()->setFrame(ui::Screen::main().bounds());
    init_view_phone(type, phone);
}

void kitrel_login_view::init_view_phone(int type, const std::optional<std::string>& phone) {
    const gfx::Rect bounds{{0, 0}, view()->frame().size};
    std::shared_ptr<ui::ViewController> root;
    nav_ = std::make_shared<login_navigation>();
    if (type == 0 || type == 2) {
        auto login = fnd::make<kitrel_login>();
        login->view()->setFrame(bounds);
        login->setDelegate(nav_);
        login->setNav_delegate(nav_);
        login->setWeb_delegate(nav_);
        root = login;
    } else {
        auto password = fnd::make<kitrel_login_forget_password>();
        // init_phone is called before any view access, because the screen's viewDidLoad reads the
        // phone and keyboard flag it sets.
        password->init_phone(phone);
        password->view()->setFrame(bounds);
        password->setNav_delegate(nav_);
        password->setDelegate(nav_);
        root = password;
    }
    nav_->initWithRootViewController(root);
    nav_->view()->setFrame(bounds);
    nav_->setLogin_over_delegate(self<kitrel_login_view>());
    addChildViewController(nav_);
    view()->addSubview(nav_->view());
}

void kitrel_login_view::release_nav() {
    // After a release nav_ is null, so a second call does nothing.
    if (!nav_) return;
    // The navigation is on the call stack (it asked for this): let the event finish first.
    nav_->removeFromParentViewController();
    fnd::RunLoop::releaseLater(nav_);
    nav_.reset();
}

void kitrel_login_view::kitrel_login_over() {
    auto keep = shared_from_this();
    fnd::withDelegate(nav_delegate_, [](nav_request_delegate& d) { d.close_view(); });
    release_nav();
}

void kitrel_login_view::kitrel_login_cancel() {
    auto keep = shared_from_this();
    // When the relogin owner is still alive, it takes the cancel instead of this view being
    // closed.
    if (auto login = login_delegate_.lock())
        login->qiv_relogin_cancel();
    else
        fnd::withDelegate(nav_delegate_, [](nav_request_delegate& d) { d.close_view(); });
    release_nav();
}

void kitrel_login_view::sign_in_succeeded(const std::string& userId) {
    net_work_fun::net_fun_instance()->login_with_id(userId);
    // The local copy keeps the navigation alive for this call even if it ends the flow and
    // release_nav resets nav_. Without a navigation, the flow is ended here directly.
    if (auto nav = nav_)
        nav->login_success();
    else
        kitrel_login_over();
}

}  // namespace zorvan
