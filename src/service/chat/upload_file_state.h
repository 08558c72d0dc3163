#pragma once

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace zorvan {

// The broker message ids still to be acknowledged, per client id ("kitrel/<user id>"), oldest
// first and without duplicates. Kept in memory and written through to the keyed archive
// Documents/near_collision_support_dir/upload_file_state after every change (atomically, on a
// writer queue), so pending ids survive a restart. Thread safe; a change of application home
// (tests) reads the new home's file.
class upload_file_state {
  public:
    static constexpr const char* kFolder = "near_collision_support_dir";
    static constexpr const char* kFile = "upload_file_state";

    // Client id -> array of ids; an empty object when nothing was ever archived.
    static nlohmann::json all();
    // Appends the id unless it is already pending. Id 0 (a delivery without acknowledgement)
    // is never queued: it would sit first and hold back every later id.
    static void insert(int messageId, const std::string& clientId);
    // The same for several (id, client id) pairs in turn, with one write.
    static void insert(const std::vector<std::pair<int, std::string>>& ids);
    // The oldest pending id, 0 when none.
    static int first(const std::string& clientId);
    // Removes the id when it is still the oldest one (a concurrent insert only appends).
    static void remove_first(const std::string& clientId, int messageId);

    static std::string path();
    // Waits until the changes made so far are in the file.
    static void wait_for_writes();
};

}  // namespace zorvan
