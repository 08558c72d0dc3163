/*
 * Implements the page command bases: storing the parameters, reading them, and passing replies,
 * navigations and scripts to the owner.
 */
#include "kit/web_obj_temp.h"

#include "fnd/json.h"

namespace zorvan {

void web_obj_temp::init_with_info_with_msg(const nlohmann::json& info, std::string msg) {
    msg_ = std::move(msg);
    // Any non-object value, such as null or an array, is replaced by an empty object.
    hasParameters_ = info.is_object();
    info_ = hasParameters_ ? info : nlohmann::json::object();
}

std::string web_obj_temp::param(const std::string& key) const {
    return fnd::json::text(info_, key);
}

bool web_obj_temp::has(const std::string& key) const {
    auto found = info_.find(key);
    // A key with a null value counts as absent: {"a": null} gives false.
    return found != info_.end() && !found->is_null();
}

void web_obj_temp::reply(const nlohmann::json& object) {
    // Holds the command while the owner runs, since the owner may drop it during the call.
    auto keep = self<web_obj_temp>();
    fnd::withDelegate(delegate_, [&](auto& d) { d.web_call_obj_with_msg_info(msg_, object); });
}

void web_obj_temp::navigate(int code, const nlohmann::json& info) {
    auto keep = self<web_obj_temp>();
    fnd::withDelegate(delegate_, [&](auto& d) { d.switch_to_view_ctl_with_info(code, info); });
}

void web_obj_temp::runScript(const std::string& script) {
    auto keep = self<web_obj_temp>();
    fnd::withDelegate(delegate_, [&](auto& d) { d.web_call_obj_with_js(script); });
}

void web_get_obj_temp::execute() {
    reply(nlohmann::json());
    // Clearing the owner after the empty reply stops any later answer reaching it.
    setWeb_temp_delegate({});
}

void web_get_obj_view_ctl_temp::init_with_info_with_msg_with_root_view(
    const nlohmann::json& info, std::string msg, std::weak_ptr<ui::ViewController> root) {
    init_with_info_with_msg(info, std::move(msg));
    root_ = std::move(root);
}

}  // namespace zorvan
