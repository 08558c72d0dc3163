#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "fnd/file.h"

// Property lists (libplist) to and from JSON values: dictionaries, arrays, texts, integers,
// reals, booleans, dates (as seconds since 1970, reals) and data (json binary).
namespace fnd::plist {

std::optional<std::string> toBinary(const nlohmann::json& value);
std::optional<std::string> toXml(const nlohmann::json& value);
// Reads binary or XML property lists; nullopt for anything else.
std::optional<nlohmann::json> parse(std::string_view bytes);

// Keyed archives: a record's named fields as a binary property list, written atomically.
// Any value but null can be archived (a dictionary, an array, a text); it is kept under a small
// envelope naming the archiver, so a missing, corrupt or foreign file reads as nullopt. Null
// members of dictionaries are left out; a null array element makes archive() fail.
// `durability` as for file::writeAtomic: a record that can be rebuilt may skip the flush.
bool archive(const nlohmann::json& fields, const std::string& path,
             file::Durability durability = file::Durability::durable);
std::optional<nlohmann::json> unarchive(const std::string& path);
// The same, shared: the last archives read stay parsed while their file is unchanged (the
// same file, size and modification time; an atomic write always makes a new file), so a
// caller that reads a large archive again and again parses it once. nullptr as unarchive's
// nullopt. Thread safe.
std::shared_ptr<const nlohmann::json> unarchiveShared(const std::string& path);

}  // namespace fnd::plist
