/*
 * Keeps settings as a JSON object mirrored in a binary property list at a per-app path under the
 * sandbox home, plus a second in-memory object of registered fallbacks. A process-wide registry
 * hands out the standard instance and builds a new one whenever the home path changes or after
 * resetStandard, while keeping every older instance alive. An instance loads its file lazily,
 * under its recursive mutex, on the first read, set or remove. Reads look in stored values before
 * registered ones, and the typed getters convert whatever kind they find. Each write round-trips
 * the value through the property-list encoder, then rewrites the whole file at once; an unreadable
 * file is moved aside before that first write.
 */
#include "fnd/user_defaults.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "fnd/bundle.h"
#include "fnd/file.h"
#include "fnd/log.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"

namespace fnd {

namespace {

using nlohmann::json;

// Used when the bundle identifier is empty or would not make a safe file name.
constexpr const char* kDefaultIdentifier = "app.zorvan.linux";

struct Registry {
    // Guards both members below; standard() and resetStandard() take it.
    std::mutex mutex;
    // Every instance handed out stays alive until exit, so a reference taken before a reset or
    // a change of home never dangles; only `current` moves.
    std::vector<std::unique_ptr<UserDefaults>> instances;
    // The instance standard() returns, or null after resetStandard() so that the next call builds
    // a fresh one.
    UserDefaults* current = nullptr;
};

Registry& registry() {
    static Registry* r = new Registry;  // never destroyed: used until the very end of the process
    return *r;
}

// Recomputed on every standard() call, so a changed home or bundle identifier yields a different
// path, which standard() compares against the current instance.
std::string standardPath() {
    std::string name = Bundle::main().infoString("CFBundleIdentifier");
    // The name is checked with the .plist suffix because that is the actual file name joined
    // below.
    if (name.empty() || !file::isSafeName(name + ".plist")) name = kDefaultIdentifier;
    // Named without touching the disk (it is asked for all the time); writing makes the folder.
    return file::join(Sandbox::homePath(), "Library/Preferences/" + name + ".plist");
}

std::int64_t saturate(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

}  // namespace

// The path is computed before the lock is taken. A new instance is built when there is none, or
// when the path differs from the current one's (for example after the home changes). The replaced
// instance stays in instances, so references handed out earlier remain usable.
UserDefaults& UserDefaults::standard() {
    std::string path = standardPath();
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (!r.current || r.current->path() != path) {
        r.instances.push_back(std::make_unique<UserDefaults>(path));
        r.current = r.instances.back().get();
    }
    return *r.current;
}

// Only the pointer is dropped; the instance and its loaded values stay alive for anyone holding a
// reference.
void UserDefaults::resetStandard() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.current = nullptr;
}

// Starts with empty objects and loaded_ false; nothing touches the disk until the first access.
UserDefaults::UserDefaults(std::string path)
    : path_(std::move(path)),
      values_(std::make_unique<nlohmann::json>(nlohmann::json::object())),
      registered_(std::make_unique<nlohmann::json>(nlohmann::json::object())) {}

UserDefaults::~UserDefaults() = default;

// The caller holds mutex_. The body runs once per instance: loaded_ is set before any I/O, so a
// missing or failing file is not retried. A missing file leaves values empty and unreadable_
// false. A read or parse failure, or a top-level value that is not a dictionary, sets unreadable_
// so that synchronize() moves the file aside instead of overwriting it.
void UserDefaults::loadLocked() const {
    if (loaded_) return;
    loaded_ = true;
    if (!file::exists(path_)) return;
    auto stored = file::read(path_);
    auto parsed = stored ? plist::parse(*stored) : std::nullopt;
    if (parsed && parsed->is_object()) {
        *values_ = std::move(*parsed);
    } else {
        unreadable_ = true;
        log::warn("user defaults: %@ is unreadable; starting empty", file::lastComponent(path_));
    }
}

// True for a key present in either layer, whatever kind of value it holds.
bool UserDefaults::has(const std::string& key) const {
    std::lock_guard lock(mutex_);
    loadLocked();
    return values_->contains(key) || registered_->contains(key);
}

// Stored values shadow registered ones. The result is returned by value, so callers cannot change
// the held objects. An absent key gives json null, which every typed getter below maps to its
// empty result.
json UserDefaults::object(const std::string& key) const {
    std::lock_guard lock(mutex_);
    loadLocked();
    if (auto it = values_->find(key); it != values_->end()) return *it;
    if (auto it = registered_->find(key); it != registered_->end()) return *it;
    return nullptr;
}

// Only text counts; a number stored under the key gives nullopt rather than its digits.
std::optional<std::string> UserDefaults::string(const std::string& key) const {
    json value = object(key);
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

// Converts by kind: integers as stored, floats through saturate(), true to 1 and false to 0, and
// text through str::intValue. Arrays, objects, binary data and absent keys give 0.
std::int64_t UserDefaults::integer(const std::string& key) const {
    json value = object(key);
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) return saturate(value.get<double>());
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_string()) return str::intValue(value.get_ref<const std::string&>());
    return 0;
}

// Same ladder as integer() but without clamping. Integer kinds convert to double, so an int64
// above 2^53 can lose its low digits.
double UserDefaults::doubleValue(const std::string& key) const {
    json value = object(key);
    if (value.is_number()) return value.get<double>();
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_string()) return str::doubleValue(value.get_ref<const std::string&>());
    return 0;
}

// Any nonzero number is true, so 0.5 gives true; text goes through str::boolValue.
bool UserDefaults::boolean(const std::string& key) const {
    json value = object(key);
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() != 0;
    if (value.is_string()) return str::boolValue(value.get_ref<const std::string&>());
    return false;
}

// A null value means removal. The value is encoded to a binary plist and parsed back before the
// lock is taken, so memory holds exactly what a later load would read. If either step fails,
// nothing changes and a warning is logged.
void UserDefaults::set(const std::string& key, json value) {
    if (value.is_null()) {
        remove(key);
        return;
    }
    // Kept in memory exactly as the file will give it back (nulls inside objects dropped,
    // numbers in their stored kind), and refused whole when a property list cannot hold it.
    auto bytes = plist::toBinary(value);
    auto stored = bytes ? plist::parse(*bytes) : std::nullopt;
    if (!stored) {
        log::warn("user defaults: the value for %@ cannot be stored", key);
        return;
    }
    std::lock_guard lock(mutex_);
    // Loading first matters: a lazy load done afterwards would replace this change with the file's
    // older contents.
    loadLocked();
    (*values_)[key] = std::move(*stored);
    dirty_ = true;
    // The result is ignored. On failure dirty_ stays true, so the next synchronize() retries the
    // write; the recursive mutex allows this nested lock.
    synchronize();
}

void UserDefaults::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    loadLocked();
    // Removing an absent key neither marks the instance dirty nor writes the file.
    if (values_->erase(key) == 0) return;
    dirty_ = true;
    synchronize();
}

// Non-object input is ignored, and the file is not loaded. Registered values live only in memory
// and are never written. A null in the dictionary unregisters that key, and later registrations
// overwrite earlier ones key by key.
void UserDefaults::registerDefaults(const json& defaults) {
    if (!defaults.is_object()) return;
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : defaults.items()) {
        if (value.is_null()) {
            registered_->erase(key);
        } else {
            (*registered_)[key] = value;
        }
    }
}

// Returns true with no I/O when nothing has changed. Otherwise the steps run in order: encode,
// ensure the folder exists, move an unreadable file aside, then write atomically with owner-only
// permissions. dirty_ clears only after a successful write, so a failure leaves the change
// pending.
bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    if (!dirty_) return true;
    auto bytes = plist::toBinary(*values_);
    if (!bytes) return false;
    // The current home's folder is made as the sandbox makes it (the home owner-only).
    if (file::parent(path_) != Sandbox::preferences()) file::createDirectories(file::parent(path_));
    // What could not be read (a passing I/O error, a damaged file) is kept, never written over.
    if (unreadable_ && file::exists(path_)) {
        // If the move fails, the write is refused, so the unreadable file is never replaced.
        auto aside = file::setAsideUnreadable(path_);
        if (!aside) {
            log::error("user defaults: %@ is unreadable and cannot be moved aside",
                       file::lastComponent(path_));
            return false;
        }
        log::warn("user defaults: the unreadable file is kept as %@", file::lastComponent(*aside));
    }
    // Reached only when the unreadable file was moved aside or is gone, so nothing at path_ still
    // needs protecting.
    unreadable_ = false;
    if (!file::writeAtomic(path_, *bytes, 0600)) {
        log::warn("user defaults: cannot write %@", file::lastComponent(path_));
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace fnd
