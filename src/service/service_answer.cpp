/*
 * Turns a network response into a service_answer. The status is kept even when the answer is
 * unread; the object, its text "code" and the read flag are set only for a 200 answer whose body
 * is a JSON object.
 */
#include "service/service_answer.h"

#include "fnd/json.h"

namespace zorvan {

service_answer service_answer::read(const net::Response& response) {
    service_answer answer;
    // A failed transport reports status 0, whatever status the response holds.
    answer.status_ = response.ok() ? response.status : 0;
    if (answer.status_ != 200) return answer;
    auto parsed = fnd::json::parse(response.body);
    if (!parsed || !parsed->is_object()) return answer;
    answer.object_ = std::move(*parsed);
    answer.code_ = fnd::json::text(answer.object_, "code");
    answer.read_ = true;
    return answer;
}

const nlohmann::json& service_answer::data() const {
    return fnd::json::member(object_, "data");
}

}  // namespace zorvan
