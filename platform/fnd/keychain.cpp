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

// The items as {service: {account: data}}. A missing file is empty; an unreadable one is
// reported (without its content) and treated as empty so new secrets can still be kept.
nlohmann::json loadItems(const std::string& path) {
    if (!file::exists(path)) return nlohmann::json::object();
    auto bytes = file::read(path);
    auto items = bytes ? plist::parse(*bytes) : std::nullopt;
    if (!items || !items->is_object()) {
        log::warn("keychain: the keychain file is unreadable");
        return nlohmann::json::object();
    }
    return std::move(*items);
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
    nlohmann::json items = loadItems(file);
    nlohmann::json& accounts = items[service];
    if (!accounts.is_object()) accounts = nlohmann::json::object();
    accounts[account] = secret(value);
    return storeItems(file, items);
}

std::optional<std::string> Keychain::get(const std::string& service, const std::string& account) {
    std::lock_guard lock(keychainMutex());
    nlohmann::json items = loadItems(path());
    auto accounts = items.find(service);
    if (accounts == items.end() || !accounts->is_object()) return std::nullopt;
    auto item = accounts->find(account);
    if (item == accounts->end()) return std::nullopt;
    return secretValue(*item);
}

bool Keychain::remove(const std::string& service, const std::string& account) {
    std::lock_guard lock(keychainMutex());
    const std::string file = path();
    nlohmann::json items = loadItems(file);
    auto accounts = items.find(service);
    if (accounts == items.end() || !accounts->is_object() || !accounts->contains(account))
        return true;
    accounts->erase(account);
    if (accounts->empty()) items.erase(accounts);
    return storeItems(file, items);
}

}  // namespace fnd
