#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace zorvan {

// What a page command calls back on its owner (the web page screen, or a screen that runs a
// command itself). A receiver that does not override a method does not answer it.
class web_obj_temp_delegate {
  public:
    virtual ~web_obj_temp_delegate() = default;
    // Replies to the page's newest call of the command.
    virtual void web_call_obj_with_msg_info(const std::string& /*msg*/,
                                            const nlohmann::json& /*reply*/) {}
    virtual void web_call_obj_with_js(const std::string& /*script*/) {}
    virtual void web_call_show_bar(bool /*show*/) {}
    virtual void switch_to_view_ctl_with_info(int /*kind*/, const nlohmann::json& /*info*/) {}
    virtual void web_call_close() {}
    virtual void web_get_event_tongji(const std::string& /*eventId*/) {}
    virtual void web_get_model_pid_mid_dmid_vid_jid_rm(
        const std::string& /*pid*/, const std::string& /*mid*/, const std::string& /*dmid*/,
        const std::string& /*vid*/, const std::string& /*jid*/, const std::string& /*rm*/) {}
    virtual void web_get_obj_with_url_with_wifi(const std::string& /*url*/,
                                                const std::string& /*wifi*/) {}
};

}  // namespace zorvan
