#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zorvan {

// The service's answer about chat partners ("code" "0", a "result" array), read as the partner
// refresh reads it.
struct contacts_answer {
    struct contact {
        std::string id;       // plain digits: it names the head picture's Documents file
        nlohmann::json info;  // the peer info cache entry
        std::string icon;     // the head picture's address; "" when the answer has none usable
    };

    // The contacts answered with a usable id, in the answer's order; nullopt when the answer is
    // not a successful one.
    static std::optional<std::vector<contact>> read(const std::string& body);
};

}  // namespace zorvan
