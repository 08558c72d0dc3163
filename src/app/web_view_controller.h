#pragma once

#include <memory>
#include <string>

#include "kit/nav_request_delegate.h"
#include "kit/switch_view_delegate.h"
#include "ui/view_controller.h"

namespace zorvan {

class base_model_nav_ctl;

// The section container: shows one section at a time, each as a fresh navigation stack whose
// root is the section's first screen (10001 list, 10002 home, 10003 messages, 10004 mine; any
// other tag home). Messages and mine need a signed-in user: asked for them while nobody is
// signed in, it shows home and opens the sign-in screen there. Main thread.
class web_view_controller : public ui::ViewController,
                            public switch_view_delegate,
                            public nav_request_delegate {
  public:
    static std::shared_ptr<web_view_controller> shareInstant();

    // Makes this container the one shareInstant returns.
    void init();

    // Throws the current stack away (keeping it alive until the current event has ended, as
    // its own screen may be the caller) and builds the section of the tag.
    void switch_view_by_tag_info(int tag, const nlohmann::json& info) override;
    // Rebuilds the current section.
    void close_view() override;
    // Shows home.
    void goto_login_status();
    // Hands an application link to the current section's navigation.
    void open_zorvan_url(const std::string& url);
    void show_status();

    int pre_tag() const { return preTag_; }
    const std::shared_ptr<base_model_nav_ctl>& pre_nav() const { return preNav_; }

  private:
    std::shared_ptr<base_model_nav_ctl> makeSection(int tag, const nlohmann::json& info,
                                                    const std::optional<std::string>& userId);

    std::shared_ptr<base_model_nav_ctl> preNav_;
    int preTag_ = 0;
};

}  // namespace zorvan
