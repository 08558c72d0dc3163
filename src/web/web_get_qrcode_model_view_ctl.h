#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "fnd/object.h"
#include "web/web_obj_temp_delegate.h"

namespace ui {
class ViewController;
}

namespace zorvan {

// The share-my-card command the Mine page runs with its share data ("content", "title", "url",
// "img", "qrcodeurl", "name") and the word "drosk_share_model". It keeps what it was given and
// the screen it opens over; for now `execute` records the click, and the share-my-card page
// joins it with the web pages. The caller keeps it alive while that page is shown.
class web_get_qrcode_model_view_ctl : public fnd::Object {
  public:
    static constexpr int kShareCardClickEvent = 1220065;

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

    // Posts the share-card click event.
    void execute();

  private:
    nlohmann::json info_ = nlohmann::json::object();
    std::string msg_;
    std::weak_ptr<ui::ViewController> root_;
    std::weak_ptr<web_obj_temp_delegate> web_temp_delegate_;
};

}  // namespace zorvan
