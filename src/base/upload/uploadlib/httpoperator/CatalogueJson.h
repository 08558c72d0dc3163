#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zorvan {

// Member access for the catalogue readers. A member that is missing, null or of the wrong kind
// throws Missing, which a reader catches to stop its walk and return what it filled; nothing
// escapes a reader.
class CatalogueJson {
  public:
    struct Missing : std::runtime_error {
        explicit Missing(const std::string& key) : std::runtime_error("missing member " + key) {}
    };

    // Parses a body; null when it does not parse. Nesting deeper than kMaxDepth does not parse.
    static nlohmann::json parse(std::string_view body);
    // A text, number or boolean member.
    static const nlohmann::json& value(const nlohmann::json& object, const std::string& key);
    // Any member but null.
    static const nlohmann::json& any(const nlohmann::json& object, const std::string& key);
    static const nlohmann::json& list(const nlohmann::json& object, const std::string& key);
    static const nlohmann::json& object(const nlohmann::json& object, const std::string& key);
    // Element `index` of a list member.
    static const nlohmann::json& element(const nlohmann::json& list, std::size_t index);
    static bool has(const nlohmann::json& object, const std::string& key);
    // "%@" of a value: texts as they are, numbers as text.
    static std::string textForm(const nlohmann::json& value);
    // The part after the last "/" (the whole text when it has none).
    static std::string lastPathComponent(const std::string& address);
    // A dictionary with each name mapped to an empty list, and each table name to an empty object.
    static nlohmann::json withKeys(std::initializer_list<const char*> lists,
                                   std::initializer_list<const char*> tables = {});

    static constexpr int kMaxDepth = 256;
};

}  // namespace zorvan
