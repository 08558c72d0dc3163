#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "fnd/object.h"
#include "share/share_view_delegate.h"
#include "web/web_obj_temp_delegate.h"

namespace ui {
class ViewController;
}

namespace zorvan {

// The share-my-card command the Mine page runs with its share data ("content", "title", "url",
// "img", "qrcodeurl", "name") and the word "drosk_share_model": it lays the share-my-card page
// over the root screen and owns it, reporting a successful share to the service. The caller
// keeps it alive while that page is shown.
class web_get_qrcode_model_view_ctl : public fnd::Object, public share_view_delegate {
  public:
    static constexpr int kShareCardClickEvent = 1220065;
    static constexpr const char* kDefaultSourceId = "1220004";

    void init_with_info_with_msg_with_root_view(nlohmann::json info, std::string msg,
                                                std::weak_ptr<ui::ViewController> root);
    void setWeb_temp_delegate(std::weak_ptr<web_obj_temp_delegate> delegate) {
        web_temp_delegate_ = std::move(delegate);
    }
    const std::weak_ptr<web_obj_temp_delegate>& web_temp_delegate() const {
        return web_temp_delegate_;
    }
    const nlohmann::json& info() const { return info_; }
    const std::string& msg() const { return msg_; }
    std::shared_ptr<ui::ViewController> root_view() const { return root_.lock(); }

    // Posts the share-card click event and shows the share-my-card page over the root screen.
    void execute();

    // Only a sent share ("0000") is reported: own id, "sourceid" (else 1220004), the statistics
    // dmid, "url" and the channel code.
    void over_share_code(const std::string& channelCode, const std::string& code) override;
    void switch_complain() override {}

  private:
    nlohmann::json info_ = nlohmann::json::object();
    std::string msg_;
    std::weak_ptr<ui::ViewController> root_;
    std::weak_ptr<web_obj_temp_delegate> web_temp_delegate_;
};

}  // namespace zorvan
