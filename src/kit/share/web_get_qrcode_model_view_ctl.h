#pragma once

#include <string>

#include "kit/share/share_view_delegate.h"
#include "kit/web_obj_temp.h"

namespace zorvan {

// The share-my-card command the Mine page runs with its share data ("content", "title", "url",
// "img", "qrcodeurl", "name") and the word "drosk_share_model": it lays the share-my-card page
// over the root screen and reports a successful share to the service. The caller keeps it
// alive while that page is shown.
class web_get_qrcode_model_view_ctl : public web_get_obj_view_ctl_temp, public share_view_delegate {
  public:
    static constexpr int kShareCardClickEvent = 1220065;
    static constexpr const char* kDefaultSourceId = "1220004";

    // Posts the share-card click event and shows the share-my-card page over the root screen.
    void execute() override;
    // Only a sent share ("0000") is reported: own id, "sourceid" (else 1220004), the statistics
    // dmid, "url" and the channel code.
    void over_share_code(const std::string& channelCode, const std::string& code) override;
    void switch_complain() override {}
};

}  // namespace zorvan
