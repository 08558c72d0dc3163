#include "fnd/json.h"

#include <nlohmann/json.hpp>

// Parsing alone, apart from the rest of fnd::json: the web engine module, which links none of
// the platform's libraries, builds this file in as well.
namespace fnd::json {

std::optional<Value> parse(std::string_view text) {
    try {
        Value v = Value::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        if (v.is_discarded()) return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<Value> parseBounded(std::string_view text, std::size_t maxBytes, int maxDepth) {
    if (text.size() > maxBytes) return std::nullopt;
    // Counted before parsing: the parser and the value's destructor both recurse per level.
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return std::nullopt;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return parse(text);
}

}  // namespace fnd::json
