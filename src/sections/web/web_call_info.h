#pragma once

#include "base/notification_names.h"
#include "kit/web_obj_temp.h"

namespace zorvan {

// "drosk.kitrel.info.device": answers the device dictionary. The first call after installation
// marks the tool as used; later ones, while no push token was ever stored, ask the root screen
// to have the user allow notifications ("UNDEFINE_NOTIFY_MSG").
class web_call_info : public web_call_obj_temp {
  public:
    void execute() override;
    static constexpr const char* kFirstUseKey = "com_tool_first";
    static constexpr const char* kPushStoredKey = "kitrel_token_key_static";
    static constexpr const char* kAskNotifications = notification_names::kUndefineNotifyMsg;
};

}  // namespace zorvan
