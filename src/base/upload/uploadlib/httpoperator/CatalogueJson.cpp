/*
 * Throwing accessors over parsed JSON. any is the base lookup: it rejects a non-object, an absent
 * key and a null member with Missing. value, list and object then check the member's kind, and
 * element does the same for list entries. has is the non-throwing form of the same test, and parse
 * returns null when the body does not parse.
 */
#include "base/upload/uploadlib/httpoperator/CatalogueJson.h"

#include "fnd/json.h"

namespace zorvan {

nlohmann::json CatalogueJson::parse(std::string_view body) {
    // A depth cap keeps a hostile document from costing a deep recursion when it is freed; the
    // size is capped where the body is read.
    return fnd::json::parseBounded(body, body.size(), kMaxDepth).value_or(nullptr);
}

const nlohmann::json& CatalogueJson::value(const nlohmann::json& o, const std::string& key) {
    const auto& v = any(o, key);
    // Objects and arrays throw here; only scalar members pass.
    if (!v.is_string() && !v.is_number() && !v.is_boolean()) throw Missing(key);
    return v;
}

const nlohmann::json& CatalogueJson::any(const nlohmann::json& o, const std::string& key) {
    if (!o.is_object()) throw Missing(key);
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) throw Missing(key);
    return *it;
}

const nlohmann::json& CatalogueJson::list(const nlohmann::json& o, const std::string& key) {
    const auto& v = any(o, key);
    if (!v.is_array()) throw Missing(key);
    return v;
}

const nlohmann::json& CatalogueJson::object(const nlohmann::json& o, const std::string& key) {
    const auto& v = any(o, key);
    if (!v.is_object()) throw Missing(key);
    return v;
}

const nlohmann::json& CatalogueJson::element(const nlohmann::json& l, std::size_t index) {
    // Each failure here carries the index, e.g. "missing member element 3".
    if (!l.is_array() || index >= l.size() || l[index].is_null())
        throw Missing("element " + std::to_string(index));
    return l[index];
}

bool CatalogueJson::has(const nlohmann::json& o, const std::string& key) {
    if (!o.is_object()) return false;
    auto it = o.find(key);
    return it != o.end() && !it->is_null();
}

std::string CatalogueJson::textForm(const nlohmann::json& value) {
    return fnd::json::textValue(value);
}

std::string CatalogueJson::lastPathComponent(const std::string& address) {
    auto slash = address.rfind('/');
    // "a/b/" gives an empty text, and "file" comes back whole.
    return slash == std::string::npos ? address : address.substr(slash + 1);
}

nlohmann::json CatalogueJson::withKeys(std::initializer_list<const char*> lists,
                                       std::initializer_list<const char*> tables) {
    nlohmann::json out = nlohmann::json::object();
    for (const char* k : lists)
        out[k] = nlohmann::json::array();
    // A name given in both lists ends as an empty object, because the tables are written last.
    for (const char* k : tables)
        out[k] = nlohmann::json::object();
    return out;
}

}  // namespace zorvan
