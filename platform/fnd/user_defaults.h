#pragma once

#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace fnd {

// Persistent key/value settings in a property list in Library/Preferences/ (libplist). Values
// are JSON values (text, numbers, booleans, arrays, objects; binary data as json binary).
// Registered defaults answer for keys that were never set and are not stored. A file that cannot
// be read or parsed reads as empty, and the first write moves it aside as "NAME.unreadable-N"
// (a warning names it) before writing a new one; a write that cannot move it fails. Thread safe.
class UserDefaults {
public:
    static UserDefaults& standard();
    // Forgets the in-memory state so the next access reads the file of the current home.
    static void resetStandard();

    explicit UserDefaults(std::string path);
    ~UserDefaults();

    bool has(const std::string& key) const;  // stored or registered
    nlohmann::json object(const std::string& key) const;  // null when absent
    std::optional<std::string> string(const std::string& key) const;  // text values only
    std::int64_t integer(const std::string& key) const;  // numbers, texts as intValue, else 0
    double doubleValue(const std::string& key) const;
    bool boolean(const std::string& key) const;

    void set(const std::string& key, nlohmann::json value);  // null removes
    void remove(const std::string& key);
    void registerDefaults(const nlohmann::json& defaults);
    // Writes pending changes now; true when the file is up to date.
    bool synchronize();
    const std::string& path() const { return path_; }

private:
    void loadLocked() const;
    std::string path_;
    mutable std::recursive_mutex mutex_;
    mutable bool loaded_ = false;
    // The file was there but could not be read: the first write sets it aside.
    mutable bool unreadable_ = false;
    // Objects, held apart so this header stays light.
    std::unique_ptr<nlohmann::json> values_;
    std::unique_ptr<nlohmann::json> registered_;
    bool dirty_ = false;
};

}  // namespace fnd
