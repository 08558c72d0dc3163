#pragma once

#include <string>

#include "fnd/object.h"

namespace zorvan {

// The friend-group totals of the signed-in user, from the service or the chat database.
class GRGroupDataObject : public fnd::Object {
  public:
    // The number of shoot partners.
    const std::string& dateTotal() const { return dateTotal_; }
    void setDateTotal(std::string value) { dateTotal_ = std::move(value); }
    // The number of followed users.
    const std::string& followTotal() const { return followTotal_; }
    void setFollowTotal(std::string value) { followTotal_ = std::move(value); }
    // The service's time stamp of the lists; a friend list refetches when it changes.
    const std::string& lastTimeRequest() const { return lastTimeRequest_; }
    void setLastTimeRequest(std::string value) { lastTimeRequest_ = std::move(value); }

  private:
    std::string dateTotal_;
    std::string followTotal_;
    std::string lastTimeRequest_;
};

}  // namespace zorvan
