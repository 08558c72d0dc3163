#pragma once

#include <nlohmann/json.hpp>

namespace zorvan {

// The section container as the navigations see it: shows the section of a tag.
class switch_view_delegate {
  public:
    virtual ~switch_view_delegate() = default;
    virtual void switch_view_by_tag_info(int /*tag*/, const nlohmann::json& /*info*/) {}
};

}  // namespace zorvan
