#include "fnd/keychain.h"

#include <sys/stat.h>

#include <mutex>
#include <nlohmann/json.hpp>

#include "fnd/file.h"
#include "fnd/log.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"

namespace fnd {

namespace {

// One lock for the file: every call reads it, and a change writes it back whole.
std::mutex& keychainMutex() {
    static std::mutex mutex;
    return mutex;
}

// What the file held: nothing yet, items, or bytes that are not a keychain.
struct Loaded {
    enum class State { missing, read, unreadable } state = State::missing;
    nlohmann::json items = nlohmann::json::object();
};

Loaded loadItems(const std::string& path) {
    if (!file::exists(path)) return {};
    auto bytes = file::read(path);
    auto items = bytes ? plist::parse(*bytes) : std::nullopt;
    if (!items || !items->is_object()) return {Loaded::State::unreadable, nlohmann::json::object()};
    return {Loaded::State::read, std::move(*items)};
}

// Moves an unreadable file out of the way, so the secrets it may still hold are never written
// over. False when it cannot be moved.
bool setAside(const std::string& path) {
    if (auto aside = file::setAsideUnreadable(path)) {
        log::warn("keychain: the keychain file is unreadable; kept as %@",
                  file::lastComponent(*aside));
        return true;
    }
    log::error("keychain: the keychain file is unreadable and cannot be moved aside");
    return false;
}

// The items a change starts from; nullopt when an unreadable file could not be set aside.
// Items that cannot be written back (a text holding a NUL, which another writer's file may
// have) would make this and every later change fail: that file is set aside as unreadable.
std::optional<nlohmann::json> itemsToChange(const std::string& path) {
    Loaded loaded = loadItems(path);
    if (loaded.state == Loaded::State::read && !plist::toBinary(loaded.items))
        loaded = {Loaded::State::unreadable, nlohmann::json::object()};
    if (loaded.state == Loaded::State::unreadable && !setAside(path)) return std::nullopt;
    return std::move(loaded.items);
}

bool storeItems(const std::string& path, const nlohmann::json& items) {
    auto bytes = plist::toBinary(items);
    if (!bytes) return false;
    // The file is created 0600 by writeAtomic from its first byte; the folder is the owner's.
    std::string folder = file::parent(path);
    if (!file::isDirectory(folder) && ::mkdir(folder.c_str(), 0700) != 0 &&
        !file::isDirectory(folder))
        return false;
    return file::writeAtomic(path, *bytes, 0600);
}

nlohmann::json secret(const std::string& value) {
    return nlohmann::json::binary(std::vector<std::uint8_t>(value.begin(), value.end()));
}

std::optional<std::string> secretValue(const nlohmann::json& item) {
    if (item.is_binary()) return std::string(item.get_binary().begin(), item.get_binary().end());
    if (item.is_string()) return item.get<std::string>();
    return std::nullopt;
}

}  // namespace

std::string Keychain::path() {
    return file::join(Sandbox::library(), "Keychains/keychain.plist");
}

bool Keychain::set(const std::string& service, const std::string& account,
                   const std::string& value) {
    std::lock_guard lock(keychainMutex());
    const std::string file = path();
    auto items = itemsToChange(file);
    if (!items) return false;
    nlohmann::json& accounts = (*items)[service];
    if (!accounts.is_object()) accounts = nlohmann::json::object();
    accounts[account] = secret(value);
    return storeItems(file, *items);
}

std::optional<std::string> Keychain::get(const std::string& service, const std::string& account) {
    std::lock_guard lock(keychainMutex());
    // Reading leaves an unreadable file where it is; the next change sets it aside.
    nlohmann::json items = loadItems(path()).items;
    auto accounts = items.find(service);
    if (accounts == items.end() || !accounts->is_object()) return std::nullopt;
    auto item = accounts->find(account);
    if (item == accounts->end()) return std::nullopt;
    return secretValue(*item);
}

bool Keychain::remove(const std::string& service, const std::string& account) {
    std::lock_guard lock(keychainMutex());
    const std::string file = path();
    auto changed = itemsToChange(file);
    if (!changed) return false;
    nlohmann::json& items = *changed;
    auto accounts = items.find(service);
    if (accounts == items.end() || !accounts->is_object() || !accounts->contains(account))
        return true;
    accounts->erase(account);
    if (accounts->empty()) items.erase(accounts);
    return storeItems(file, items);
}

}  // namespace fnd
