/*
 * Opens the sign-in screen and listens for sign-in success for as long as the command lives. Each
 * success answers the page with the current user id and the stored push token. Replies are built
 * on the main thread.
 */
#include "sections/web/web_get_openloginpage.h"

#include "fnd/dispatch.h"
#include "fnd/json.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "fnd/user_defaults.h"
#include "service/net_work_fun.h"

namespace zorvan {

web_get_openloginpage::~web_get_openloginpage() {
    // Unregisters so the center never calls `over_success` on a destroyed command.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void web_get_openloginpage::execute() {
    fnd::NotificationCenter::defaultCenter().observe(self<web_get_openloginpage>(), kLoginSuccess,
                                                     &web_get_openloginpage::over_success);
    navigate(8, info());
}

// Notifications can arrive on any thread. Off the main thread, `sync` blocks the posting thread
// until the reply is sent, and `keep` holds the command alive for that time.
void web_get_openloginpage::over_success(const fnd::Notification&) {
    auto keep = self<web_get_openloginpage>();
    if (fnd::RunLoop::main().isCurrent())
        over_login();
    else
        fnd::dispatch::main()->sync([&] { keep->over_login(); });
}

void web_get_openloginpage::over_login() {
    // With no signed-in id, the reply carries "" as the user id.
    auto id = net_work_fun::net_fun_instance()->_send_client_id();
    reply({{"code", "0000"},
           {"userid", id.value_or("")},
           {"token", fnd::json::textValue(
                         fnd::UserDefaults::standard().object(net_work_fun::kPushTokenKey))}});
}

}  // namespace zorvan
