#pragma once

#include "base/notification_names.h"
#include "kit/web_obj_temp.h"

namespace zorvan {

// "drosk.kitrel.function.login": the page has signed the user in at the service; the
// application signs the same "droskid" in, keeps "username", and keeps "token" with
// "token_expirein" in the keychain. A new id tells the application its user changed; a user
// without conversations gets the welcome message. Only an id of digits is taken.
class web_get_login : public web_get_obj_temp {
  public:
    static constexpr const char* kSwitchUserNotification = notification_names::kSwitchQivIdNotify;
    static constexpr const char* kDownloadMyInfo = notification_names::kDownLoadMyInfo;
    static constexpr const char* kMessageCount = notification_names::kMsgCountChange;

    void execute() override;
    // Forgets that a page signed someone in during this run (tests).
    static void reset_once();
};

}  // namespace zorvan
