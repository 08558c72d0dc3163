/*
 * Finds the resources folder once, and loads Info.json and settings lazily into shared immutable
 * JSON objects held in one process-wide state behind a mutex. Repointing the bundle or overriding
 * settings retires the old objects instead of freeing them, so references returned by info() and
 * settings() stay valid. Setting lookups walk a slash-separated path through objects and array
 * indices.
 */
#include "fnd/bundle.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>
#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/log.h"
#include "fnd/str.h"

namespace fnd {

namespace {

using Json = nlohmann::json;
using Shared = std::shared_ptr<const Json>;

struct State {
    std::mutex mutex;
    std::string path;          // resolved on first use
    std::string settingsPath;  // set by setSettingsPath; else $ZORVAN_SETTINGS, else the bundle's
    Shared info;
    Shared settings;
    // info() and settings() hand out references; values they replace are kept so a reference
    // taken before a test repointed the bundle stays valid.
    std::vector<Shared> retired;
};

State& state() {
    static State* s = new State;  // never destroyed: read until the very end of the process
    return *s;
}

std::string executableFolder() {
    char buffer[PATH_MAX];
    // readlink does not end the text with a terminator, so the string is built from the length n;
    // a failure falls back to ".".
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    return file::parent(std::string(buffer, static_cast<std::size_t>(n)));
}

// $ZORVAN_BUNDLE, else the first resources/ holding Info.json next to the program or above it
// (a build tree inside the source tree finds the source's resources/).
std::string locateBundle() {
    if (const char* env = std::getenv("ZORVAN_BUNDLE"); env && *env) return env;
    std::string start = executableFolder();
    // Each turn checks folder/resources and then moves to the parent; the loop ends after the
    // root, an empty folder, or a folder that is its own parent has been checked.
    for (std::string folder = start;; folder = file::parent(folder)) {
        std::string candidate = file::join(folder, "resources");
        if (file::exists(file::join(candidate, "Info.json"))) return candidate;
        if (folder.empty() || folder == "/" || file::parent(folder) == folder) break;
    }
    // With nothing found, the path next to the program is used anyway, so later loads warn and
    // give empty objects.
    return file::join(start, "resources");
}

const std::string& pathLocked(State& s) {
    if (s.path.empty()) s.path = locateBundle();
    return s.path;
}

Shared loadObject(const std::string& path, const char* what) {
    auto text = file::read(path);
    auto value = text ? fnd::json::parse(*text) : std::nullopt;
    if (!value || !value->is_object()) {
        log::warn("bundle: %@ missing or unreadable at %@", what, path);
        // An absent, unparsable or non-object file becomes an empty object, so callers always get
        // an object.
        return std::make_shared<const Json>(Json::object());
    }
    return std::make_shared<const Json>(std::move(*value));
}

void retire(State& s, Shared& slot) {
    // The old object moves into retired and is never freed, so each repoint adds at most one entry
    // per slot.
    if (slot) s.retired.push_back(std::move(slot));
    slot.reset();
}

}  // namespace

Bundle& Bundle::main() {
    static Bundle bundle;
    return bundle;
}

void Bundle::setPath(const std::string& path) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.path = path;
    retire(s, s.info);
    retire(s, s.settings);
}

void Bundle::setSettingsPath(const std::string& path) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.settingsPath = path;
    retire(s, s.settings);
}

std::string Bundle::path() const {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return pathLocked(s);
}

std::optional<std::string> Bundle::pathForResource(const std::string& name) const {
    // Names that are not safe relative paths are refused before any file system access.
    if (!file::isSafeRelativePath(name)) return std::nullopt;
    std::string full = file::join(path(), name);
    if (!file::exists(full)) return std::nullopt;
    return full;
}

const Json& Bundle::info() const {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Loaded on the first call after start-up or setPath.
    if (!s.info) s.info = loadObject(file::join(pathLocked(s), "Info.json"), "Info.json");
    return *s.info;
}

std::string Bundle::infoString(const std::string& key) const {
    const Json& values = info();
    auto it = values.find(key);
    return it == values.end() ? "" : fnd::json::textValue(*it);
}

std::string Bundle::localizedString(const std::string& key) const {
    auto path = pathForResource("Localizable.json");
    if (!path) return key;
    auto text = fnd::file::read(*path);
    if (!text) return key;
    // Read and parsed on every call, unlike Info and settings; parsing without exceptions turns
    // malformed text into a discarded value, which fails the object check and returns the key.
    auto table = Json::parse(*text, nullptr, false);
    if (!table.is_object()) return key;
    auto it = table.find(key);
    // Looked up with an empty default value: a missing translation shows the key.
    if (it == table.end() || !it->is_string()) return key;
    return it->get<std::string>();
}

const Json& Bundle::settings() const {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.settings) {
        std::string file = s.settingsPath;
        if (file.empty()) {
            const char* env = std::getenv("ZORVAN_SETTINGS");
            // Order: the path from setSettingsPath, then $ZORVAN_SETTINGS, then settings.json in
            // the bundle; the choice is made on the next load.
            file = env && *env ? env : file::join(pathLocked(s), "settings.json");
        }
        s.settings = loadObject(file, "settings");
    }
    return *s.settings;
}

std::string Bundle::setting(const std::string& keyPath) const {
    if (keyPath.empty()) return "";
    const Json* node = &settings();
    for (const std::string& part : str::components(keyPath, "/")) {
        if (node->is_object()) {
            auto it = node->find(part);
            if (it == node->end()) return "";
            node = &*it;
        } else if (node->is_array() && !part.empty() &&
                   part.find_first_not_of("0123456789") == std::string::npos && part.size() < 10) {
            std::size_t index = std::stoul(part);
            if (index >= node->size()) return "";
            node = &(*node)[index];
        } else {
            // A path that runs into a string or number, or a non-numeric step into an array, gives
            // "".
            return "";
        }
    }
    return fnd::json::textValue(*node);
}

void Bundle::overrideSettings(Json settings) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    retire(s, s.settings);
    // Takes effect at once and stays until the next override, setPath or setSettingsPath.
    s.settings = std::make_shared<const Json>(std::move(settings));
}

}  // namespace fnd
