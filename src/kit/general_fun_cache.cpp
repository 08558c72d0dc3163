// General helpers: the per-user cache of chat partners' details.
#include <mutex>

#include "fnd/file.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "kit/general_fun.h"

namespace zorvan {

namespace {

// One mutex, built on first use, serialises reads and writes of every user's cache file, not only
// of a single path.
std::mutex& cacheMutex() {
    static std::mutex mutex;
    return mutex;
}

// Documents/<own id>zorvan_info_plist; "" for an id that would leave the folder.
std::string cachePath(const std::string& ownId) {
    // The own id is prefixed to a fixed suffix, so id "42" gives "42zorvan_info_plist". A name
    // failing isSafeName yields "", which every caller treats as no cache.
    std::string name = ownId + "zorvan_info_plist";
    return fnd::file::isSafeName(name) ? fnd::Sandbox::documentsPath(name) : std::string();
}

// Parsed once per change of the file: the Mine page reads its own entry at every refresh.
std::shared_ptr<const nlohmann::json> sharedCache(const std::string& path) {
    auto cache = fnd::plist::unarchiveShared(path);
    // A missing file and a root that is not an object both read as nullptr, so callers fall back
    // to empty or null.
    return cache && cache->is_object() ? cache : nullptr;
}

nlohmann::json readCache(const std::string& path) {
    auto cache = sharedCache(path);
    // The shared parse is copied, so the caller's edits never touch what other readers see.
    return cache ? *cache : nlohmann::json::object();
}

}  // namespace

void general_fun::syn_info_with_droskid_with_send_id_with_dic(const std::string& partnerId,
                                                              const std::string& ownId,
                                                              const nlohmann::json& details) {
    std::string path = cachePath(ownId);
    if (path.empty()) return;
    // The lock spans the read, the merge and the archive, so two concurrent merges cannot lose
    // each other's keys.
    std::lock_guard lock(cacheMutex());
    nlohmann::json cache = readCache(path);
    // An existing entry that is not an object is replaced by an empty one before merging.
    nlohmann::json entry = cache.contains(partnerId) && cache[partnerId].is_object()
                               ? cache[partnerId]
                               : nlohmann::json::object();
    // Given keys overwrite old ones and others are kept: {"name":"a","age":3} merged with
    // {"name":"b"} becomes {"name":"b","age":3}. Non-object details leave the entry as is, but it
    // is still written back.
    if (details.is_object()) {
        for (const auto& [key, value] : details.items())
            entry[key] = value;
    }
    cache[partnerId] = entry;
    fnd::plist::archive(cache, path);
}

nlohmann::json general_fun::return_info_with_send_id_partner(const std::string& ownId,
                                                             const std::string& partnerId) {
    std::string path = cachePath(ownId);
    // An unsafe id, a missing cache and a missing partner each return JSON null.
    if (path.empty()) return nullptr;
    std::lock_guard lock(cacheMutex());
    auto cache = sharedCache(path);
    if (!cache) return nullptr;
    auto entry = cache->find(partnerId);
    return entry == cache->end() ? nlohmann::json() : *entry;
}

nlohmann::json general_fun::return_info_with_send_id(const std::string& ownId) {
    std::string path = cachePath(ownId);
    // An unsafe id gives the same empty object as a missing cache file.
    if (path.empty()) return nlohmann::json::object();
    std::lock_guard lock(cacheMutex());
    return readCache(path);
}

}  // namespace zorvan
