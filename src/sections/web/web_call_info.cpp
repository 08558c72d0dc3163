/*
 * Answers the device dictionary after checking the first-use flag and the stored push value.
 */
#include "sections/web/web_call_info.h"

#include "fnd/notification_center.h"
#include "fnd/user_defaults.h"
#include "kit/general_fun.h"

namespace zorvan {

void web_call_info::execute() {
    auto& defaults = fnd::UserDefaults::standard();
    // Only the flag's presence counts: the call that sets it never posts the ask.
    if (!defaults.has(kFirstUseKey)) {
        defaults.set(kFirstUseKey, "1");
    } else {
        nlohmann::json stored = defaults.object(kPushStoredKey);
        // The stored value counts as set when it is true, a non-zero number or the text "1";
        // anything else, including no value, posts the ask.
        bool pushStored = (stored.is_boolean() && stored.get<bool>()) ||
                          (stored.is_number() && stored.get<double>() != 0) ||
                          (stored.is_string() && stored.get<std::string>() == "1");
        if (!pushStored) fnd::NotificationCenter::defaultCenter().post(kAskNotifications);
    }
    // The reply is sent on every call, whichever branch ran.
    reply(general_fun::get_device_general_info());
}

}  // namespace zorvan
