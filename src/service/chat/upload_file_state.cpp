#include "service/chat/upload_file_state.h"

#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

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
    // Client id -> ids oldest first, and the same ids as a set, so that neither a long backlog's
    // removals from the front nor its duplicate checks walk the whole list.
    std::map<std::string, std::deque<int>> lists;
    std::unordered_map<std::string, std::unordered_set<int>> known;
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
        lists.clear();
        known.clear();
        auto archived = fnd::plist::unarchive(file);
        if (!archived || !archived->is_object()) return lock;
        for (auto& [clientId, list] : archived->items()) {
            if (!list.is_array()) continue;
            lists.try_emplace(clientId);
            for (auto& id : list)
                if (id.is_number_integer() && id.get<long long>() != 0)
                    add(clientId, id.get<int>());
        }
        return lock;
    }

    // With the lock held.
    bool add(const std::string& clientId, int messageId) {
        if (messageId == 0 || !known[clientId].insert(messageId).second) return false;
        lists[clientId].push_back(messageId);
        return true;
    }
    nlohmann::json json() const {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [clientId, ids] : lists)
            out[clientId] = ids;
        return out;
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
                snapshot = json();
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
    // Never destroyed: the chat connection's thread may still read it while the process exits.
    static auto* state = new PendingIds;
    return *state;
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
    return p.json();
}

void upload_file_state::insert(int messageId, const std::string& clientId) {
    insert({{messageId, clientId}});
}

void upload_file_state::insert(const std::vector<std::pair<int, std::string>>& ids) {
    if (ids.empty()) return;
    auto& p = pending();
    auto lock = p.loaded();
    bool changed = false;
    for (const auto& [messageId, clientId] : ids)
        changed = p.add(clientId, messageId) || changed;
    if (changed) p.save();
}

int upload_file_state::first(const std::string& clientId) {
    auto& p = pending();
    auto lock = p.loaded();
    auto it = p.lists.find(clientId);
    return it == p.lists.end() || it->second.empty() ? 0 : it->second.front();
}

void upload_file_state::remove_first(const std::string& clientId, int messageId) {
    auto& p = pending();
    auto lock = p.loaded();
    auto it = p.lists.find(clientId);
    if (it == p.lists.end() || it->second.empty() || it->second.front() != messageId) return;
    it->second.pop_front();
    p.known[clientId].erase(messageId);
    p.save();
}

}  // namespace zorvan
