/*
 * Turns the query and the fragment of a return URL into one JSON object. callbackValues cuts the
 * fragment at the first '#' and the query at the first '?' before it. addCallbackPairs merges each
 * part without overwriting a key, so query values win. callbackInt and callbackText then read
 * single values.
 */
#include "sdk/callback_url.h"

#include <nlohmann/json.hpp>
#include <string_view>

#include "fnd/json.h"
#include "fnd/str.h"

namespace sdk {

namespace {

std::string unescapedCallbackPart(std::string_view text) {
    auto plain = fnd::str::percentUnescape(text);
    // Text that does not unescape is kept as given.
    return plain ? *plain : std::string(text);
}

// Splits "a=1&b=%7B%7D" into the object; the first value of a repeated key wins.
void addCallbackPairs(std::string_view text, nlohmann::json& out) {
    if (text.empty()) return;
    // Tried first: a part that unescapes to a JSON object, such as "%7B%22a%22%3A1%7D", supplies
    // its keys directly.
    auto whole = fnd::json::parse(unescapedCallbackPart(text));
    if (whole && whole->is_object()) {
        for (auto& [key, value] : whole->items())
            if (!out.contains(key)) out[key] = value;
        return;
    }
    // Split before unescaping, so an escaped "&" or "=" stays inside its value; a piece without
    // "=" gets an empty value.
    for (const std::string& piece : fnd::str::components(text, "&")) {
        if (piece.empty()) continue;
        std::size_t eq = piece.find('=');
        std::string key = unescapedCallbackPart(std::string_view(piece).substr(0, eq));
        std::string value = eq == std::string::npos
                                ? std::string()
                                : unescapedCallbackPart(std::string_view(piece).substr(eq + 1));
        if (key.empty() || out.contains(key)) continue;
        auto decoded = fnd::json::parse(value);
        // Only objects and arrays are decoded; "42" and "true" stay strings.
        if (decoded && (decoded->is_object() || decoded->is_array()))
            out[key] = *decoded;
        else
            out[key] = value;
    }
}

}  // namespace

nlohmann::json callbackValues(const std::string& url) {
    nlohmann::json out = nlohmann::json::object();
    std::string_view rest = url;
    std::string_view fragment;
    if (std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        fragment = rest.substr(hash + 1);
        rest = rest.substr(0, hash);
    }
    if (std::size_t q = rest.find('?'); q != std::string_view::npos)
        addCallbackPairs(rest.substr(q + 1), out);
    addCallbackPairs(fragment, out);
    return out;
}

std::optional<int> callbackInt(const nlohmann::json& values, const std::string& key) {
    if (!values.is_object()) return std::nullopt;
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    if (it->is_number_integer()) return it->get<int>();
    if (!it->is_string()) return std::nullopt;
    std::string text = fnd::str::trim(it->get<std::string>());
    if (text.empty()) return std::nullopt;
    // After trimming, only an optional sign followed by digits passes: " 42 " gives 42, while
    // "4.2", "-" and "1e3" give nullopt. A JSON float is neither an integer nor a string and also
    // gives nullopt.
    std::size_t start = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (start == text.size()) return std::nullopt;
    for (std::size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    return fnd::str::intValue(text);
}

std::string callbackText(const nlohmann::json& values, const std::string& key) {
    if (!values.is_object()) return "";
    auto it = values.find(key);
    if (it == values.end() || it->is_null()) return "";
    if (it->is_string()) return it->get<std::string>();
    // Objects and arrays come back as their JSON text; null counts as missing.
    if (it->is_object() || it->is_array()) return fnd::json::dump(*it);
    return fnd::json::textValue(*it);
}

}  // namespace sdk
