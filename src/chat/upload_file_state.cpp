#include "chat/upload_file_state.h"

#include <algorithm>
#include <mutex>

#include <nlohmann/json.hpp>

#include "fnd/file.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"

namespace zorvan {

namespace {

struct PendingIds {
    std::mutex mutex;
    std::string loadedPath;  // "" before the first read
    nlohmann::json ids = nlohmann::json::object();

    // Reads the file once per home; a missing or corrupt file, or one of the wrong shape, reads
    // as nothing pending.
    void load() {
        std::string file = upload_file_state::path();
        if (file == loadedPath) return;
        loadedPath = file;
        ids = nlohmann::json::object();
        auto archived = fnd::plist::unarchive(file);
        if (!archived || !archived->is_object()) return;
        for (auto& [clientId, list] : archived->items()) {
            if (!list.is_array()) continue;
            nlohmann::json clean = nlohmann::json::array();
            for (auto& id : list)
                if (id.is_number_integer() && id.get<long long>() != 0) clean.push_back(id);
            ids[clientId] = std::move(clean);
        }
    }

    // Atomic but not flushed: an id lost to a power cut only makes the broker offer its
    // message again, which the database recognises; a flush per delivery would cap the rate.
    void save() {
        fnd::file::createDirectories(fnd::file::parent(loadedPath));
        fnd::plist::archive(ids, loadedPath, fnd::file::Durability::cache);
    }
};

PendingIds& pending() {
    static PendingIds state;
    return state;
}

}  // namespace

std::string upload_file_state::path() {
    return fnd::file::join(fnd::Sandbox::documentsPath(kFolder), kFile);
}

nlohmann::json upload_file_state::all() {
    auto& p = pending();
    std::lock_guard lock(p.mutex);
    p.load();
    return p.ids;
}

void upload_file_state::insert(int messageId, const std::string& clientId) {
    if (messageId == 0) return;
    auto& p = pending();
    std::lock_guard lock(p.mutex);
    p.load();
    auto& list = p.ids[clientId];
    if (!list.is_array()) list = nlohmann::json::array();
    if (std::find(list.begin(), list.end(), messageId) != list.end()) return;
    list.push_back(messageId);
    p.save();
}

int upload_file_state::first(const std::string& clientId) {
    auto& p = pending();
    std::lock_guard lock(p.mutex);
    p.load();
    auto it = p.ids.find(clientId);
    if (it == p.ids.end() || !it->is_array() || it->empty()) return 0;
    return it->front().get<int>();
}

void upload_file_state::remove_first(const std::string& clientId, int messageId) {
    auto& p = pending();
    std::lock_guard lock(p.mutex);
    p.load();
    auto it = p.ids.find(clientId);
    if (it == p.ids.end() || !it->is_array() || it->empty()) return;
    if (it->front().get<int>() != messageId) return;
    it->erase(it->begin());
    p.save();
}

}  // namespace zorvan
