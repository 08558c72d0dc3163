#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace zorvan {

// What a page command calls back on its owner. A receiver that does not override a method does
// not answer it.
class web_obj_temp_delegate {
  public:
    virtual ~web_obj_temp_delegate() = default;
    virtual void switch_to_view_ctl_with_info(int /*kind*/, const nlohmann::json& /*info*/) {}
    virtual void web_call_obj_with_js(const std::string& /*script*/) {}
};

}  // namespace zorvan
