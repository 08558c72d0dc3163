#include "kit/contacts_answer.h"

#include <algorithm>

#include "fnd/json.h"

namespace zorvan {

namespace {

// Shorter addresses are placeholders of the service, not pictures.
constexpr std::size_t kMinIconAddressLength = 6;
// Longer ids are not user ids; they would only make odd file names.
constexpr std::size_t kMaxIdLength = 20;

// Head pictures are Documents files named by the id, so only plain digit ids may name one.
bool isUserId(const std::string& id) {
    return !id.empty() && id.size() <= kMaxIdLength &&
           std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::string> member(const nlohmann::json& element, const char* key) {
    auto it = element.find(key);
    if (it == element.end() || it->is_null()) return std::nullopt;
    return fnd::json::textValue(*it);
}

// The peer info cache entry of one answered contact. The three names come in order and the
// entry stops at the first one missing; the rest are added when present.
nlohmann::json contactInfo(const nlohmann::json& element) {
    nlohmann::json info = nlohmann::json::object();
    const std::pair<const char*, const char*> required[] = {
        {"receivername", "nickname"}, {"receivericon", "user_icon"}, {"receiverid", "drosk_id"}};
    for (const auto& [to, from] : required) {
        auto value = member(element, from);
        if (!value) return info;
        info[to] = *value;
    }
    const std::pair<const char*, const char*> optional[] = {
        {"url", "url"}, {"wifi_url", "wifi_url"}, {"level", "user_level"}, {"city", "city_name"}};
    for (const auto& [to, from] : optional) {
        if (auto value = member(element, from)) info[to] = *value;
    }
    return info;
}

}  // namespace

std::optional<std::vector<contacts_answer::contact>> contacts_answer::read(
    const std::string& body) {
    auto parsed = fnd::json::parse(body);
    if (!parsed || !parsed->is_object() || fnd::json::text(*parsed, "code") != "0")
        return std::nullopt;
    const auto& result = fnd::json::member(*parsed, "result");
    if (!result.is_array()) return std::nullopt;
    std::vector<contact> contacts;
    for (const auto& element : result) {
        if (!element.is_object()) continue;
        contact c;
        c.id = fnd::json::text(element, "drosk_id");
        if (!isUserId(c.id)) continue;
        c.info = contactInfo(element);
        c.icon = fnd::json::text(element, "user_icon");
        if (c.icon.size() < kMinIconAddressLength) c.icon.clear();
        contacts.push_back(std::move(c));
    }
    return contacts;
}

}  // namespace zorvan
