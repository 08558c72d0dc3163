#include "chat/upload_file_state.h"

#include <algorithm>
#include <mutex>

#include <nlohmann/json.hpp>

#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"

namespace zorvan {

namespace {

// Writes of the archive run on a queue of their own, each writing the latest state, so a
// delivery never waits for one (a long backlog makes each write a few milliseconds) and a burst
// of changes costs one write. A write lost to a kill or power cut only makes the broker offer
// its message again, which the database recognises, or acknowledges an id a second time.
std::shared_ptr<fnd::dispatch::Queue> archiveWriter() {
    static const auto queue = fnd::dispatch::serial("upload_file_state");
    return queue;
}

struct PendingIds {
    std::mutex mutex;
    std::string loadedPath;  // "" before the first read
    nlohmann::json ids = nlohmann::json::object();
    bool writeQueued = false;

    // Reads the file once per home; a missing or corrupt file, or one of the wrong shape, reads
    // as nothing pending. Takes the lock; a change of home first lets queued writes land.
    std::unique_lock<std::mutex> loaded() {
        std::string file = upload_file_state::path();
        std::unique_lock lock(mutex);
        if (file == loadedPath) return lock;
        lock.unlock();
        upload_file_state::wait_for_writes();
        lock.lock();
        loadedPath = file;
        ids = nlohmann::json::object();
        auto archived = fnd::plist::unarchive(file);
        if (!archived || !archived->is_object()) return lock;
        for (auto& [clientId, list] : archived->items()) {
            if (!list.is_array()) continue;
            nlohmann::json clean = nlohmann::json::array();
            for (auto& id : list)
                if (id.is_number_integer() && id.get<long long>() != 0) clean.push_back(id);
            ids[clientId] = std::move(clean);
        }
        return lock;
    }

    // With the lock held: queues a write of the state as it will be when the write runs.
    void save() {
        if (writeQueued) return;
        writeQueued = true;
        archiveWriter()->async([this] {
            nlohmann::json snapshot;
            std::string file;
            {
                std::lock_guard lock(mutex);
                writeQueued = false;
                snapshot = ids;
                file = loadedPath;
            }
            // A home removed meanwhile (tests) is not made again.
            std::string folder = fnd::file::parent(file);
            if (!fnd::file::isDirectory(fnd::file::parent(folder))) return;
            fnd::file::createDirectories(folder);
            fnd::plist::archive(snapshot, file, fnd::file::Durability::cache);
        });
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

void upload_file_state::wait_for_writes() {
    archiveWriter()->sync([] {});
}

nlohmann::json upload_file_state::all() {
    auto& p = pending();
    auto lock = p.loaded();
    return p.ids;
}

void upload_file_state::insert(int messageId, const std::string& clientId) {
    if (messageId == 0) return;
    auto& p = pending();
    auto lock = p.loaded();
    auto& list = p.ids[clientId];
    if (!list.is_array()) list = nlohmann::json::array();
    if (std::find(list.begin(), list.end(), messageId) != list.end()) return;
    list.push_back(messageId);
    p.save();
}

int upload_file_state::first(const std::string& clientId) {
    auto& p = pending();
    auto lock = p.loaded();
    auto it = p.ids.find(clientId);
    if (it == p.ids.end() || !it->is_array() || it->empty()) return 0;
    return it->front().get<int>();
}

void upload_file_state::remove_first(const std::string& clientId, int messageId) {
    auto& p = pending();
    auto lock = p.loaded();
    auto it = p.ids.find(clientId);
    if (it == p.ids.end() || !it->is_array() || it->empty()) return;
    if (it->front().get<int>() != messageId) return;
    it->erase(it->begin());
    p.save();
}

}  // namespace zorvan
