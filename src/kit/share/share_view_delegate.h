#pragma once

#include <string>

namespace zorvan {

// The owner of a share panel. Both operations are required: the panel calls them unasked.
class share_view_delegate {
  public:
    virtual ~share_view_delegate() = default;
    // A share through a channel ended: code "0000" sent, "1000" failed or cancelled.
    virtual void over_share_code(const std::string& channelCode, const std::string& code) = 0;
    // The user tapped the report tile.
    virtual void switch_complain() = 0;
};

}  // namespace zorvan
