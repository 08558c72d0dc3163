/*
 * Reads the lookup body as JSON; a body that does not parse leaves both answered and known false
 * and both links empty.
 */
#include "kit/share/scan_lookup_answer.h"

#include <nlohmann/json.hpp>

#include "fnd/json.h"

namespace zorvan {

scan_lookup_answer scan_lookup_answer::read(const std::string& body) {
    scan_lookup_answer answer;
    auto parsed = fnd::json::parse(body);
    if (!parsed) return answer;
    const nlohmann::json& result = fnd::json::member(*parsed, "result_data");
    answer.answered = result.is_object();
    // A "result_data" object whose "code" is not "1" stays answered but not known, with both links
    // empty.
    if (!answer.answered || fnd::json::text(result, "code") != "1") return answer;
    answer.known = true;
    answer.url = fnd::json::text(result, "url");
    answer.wifi_url = fnd::json::text(result, "wifi_url");
    return answer;
}

}  // namespace zorvan
