/*
 * Asks the API service, by a form POST carrying both user ids, for the entries awaiting
 * confirmation between them and returns the reply's "data.value" array. Every failure (empty URL,
 * transport error, non-200 status, bad body, missing or mistyped fields) returns an empty array,
 * so callers cannot tell failure from no entries.
 */
#include "service/chat/message_net_work.h"

#include "net/http_client.h"
#include "service/request_envelope.h"
#include "service/service_host.h"

namespace zorvan {

nlohmann::json message_net_work::req_confirm_message_by_send_rec(const std::string& sendId,
                                                                 const std::string& recId) {
    auto result = nlohmann::json::array();
    const std::string url = service_host::url(service_host::Role::Api, kPath);
    if (url.empty()) return result;
    auto request = net::Request::postForm(url, {{"from_send_id", sendId}, {"to_send_id", recId}});
    request.timeoutSeconds = request_envelope::effective_timeout(15);
    const net::Response response = net::HttpClient::shared().send(request);
    if (!response.ok() || response.status != 200) return result;
    // Parsing without exceptions turns malformed JSON into a discarded value, which the object
    // check below rejects instead of throwing.
    const auto body = nlohmann::json::parse(response.body, nullptr, false);
    if (!body.is_object()) return result;
    const auto data = body.find("data");
    if (data == body.end() || !data->is_object()) return result;
    const auto value = data->find("value");
    if (value == data->end() || !value->is_array()) return result;
    for (const auto& entry : *value)
        result.push_back(entry);
    return result;
}

}  // namespace zorvan
