#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// Property lists (libplist) to and from JSON values: dictionaries, arrays, texts, integers,
// reals, booleans, dates (as seconds since 1970, reals) and data (json binary).
namespace fnd::plist {

std::optional<std::string> toBinary(const nlohmann::json& value);
std::optional<std::string> toXml(const nlohmann::json& value);
// Reads binary or XML property lists; nullopt for anything else.
std::optional<nlohmann::json> parse(std::string_view bytes);

// Keyed archives: a record's named fields as a binary property list, written atomically.
// A missing or corrupt file reads as nullopt.
bool archive(const nlohmann::json& fields, const std::string& path);
std::optional<nlohmann::json> unarchive(const std::string& path);

}  // namespace fnd::plist
