#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace zorvan {

// The messages awaiting confirmation between two users, asked of the service directly.
class message_net_work {
  public:
    static constexpr const char* kPath = "/mobile_app/event/get_date_info.php";
    // Synchronous on the caller's thread; an empty array for any failure.
    static nlohmann::json req_confirm_message_by_send_rec(const std::string& sendId,
                                                          const std::string& recId);
};

}  // namespace zorvan
