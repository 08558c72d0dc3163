/*
 * Works out the application's home folder once per process and hands out its standard subfolders,
 * creating them when first asked for. The path sits in a function-local string guarded by a
 * function-local mutex; it is filled lazily from the environment or set by setHome(). Every folder
 * accessor goes through home(), which makes the home with owner-only permissions, then joins and
 * creates the subfolder. homePath() and setHome() touch no files.
 */
#include "fnd/sandbox.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "fnd/file.h"

namespace fnd {

namespace {

// Function-local statics are built on first use, so callers from other static initialisers still
// find a ready mutex and slot.
std::mutex& homeMutex() {
    static std::mutex mutex;
    return mutex;
}

// Empty until first asked for or set.
std::string& homeSlot() {
    static std::string home;
    return home;
}

// Order: the home variable as given, else $HOME, else the password entry's directory, else /tmp.
// The last three get the fixed data subpath appended; the first is used as is.
std::string defaultHome() {
    if (const char* env = std::getenv("ZORVAN_HOME"); env && *env) return env;
    std::string user;
    if (const char* env = std::getenv("HOME"); env && *env) {
        user = env;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
        user = pw->pw_dir;
    } else {
        user = "/tmp";
    }
    return file::join(user, ".local/share/zorvan");
}

// The home holds the keychain and personal data, so it is made readable by its owner only.
void ensureHome(const std::string& home) {
    if (file::isDirectory(home)) return;
    // mkdir makes one level only, so the parents come first; only the last level gets mode 0700,
    // and a umask can only remove bits from it.
    file::createDirectories(file::parent(home));
    ::mkdir(home.c_str(), 0700);
}

// Creates the folder (and the home above it) when missing; cheap when it exists.
std::string ensured(const std::string& relative) {
    std::string home = Sandbox::home();
    std::string path = file::join(home, relative);
    if (!file::isDirectory(path)) {
        ensureHome(home);
        file::createDirectories(path);
    }
    return path;
}

}  // namespace

std::string Sandbox::homePath() {
    std::lock_guard lock(homeMutex());
    // An empty slot means unset, so setHome("") brings the default back on the next read.
    if (homeSlot().empty()) homeSlot() = defaultHome();
    return homeSlot();
}

std::string Sandbox::home() {
    std::string home = homePath();
    ensureHome(home);
    return home;
}

void Sandbox::setHome(const std::string& path) {
    std::string home = path;
    // Trailing slashes go, but a lone "/" stays: "/tmp/h//" becomes "/tmp/h".
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    std::lock_guard lock(homeMutex());
    homeSlot() = home;
}

// Each accessor creates its folder on every call where it is missing; Library/ also appears as a
// side effect of Library/Caches.
std::string Sandbox::documents() {
    return ensured("Documents");
}
std::string Sandbox::caches() {
    return ensured("Library/Caches");
}
std::string Sandbox::preferences() {
    return ensured("Library/Preferences");
}
std::string Sandbox::tmp() {
    return ensured("tmp");
}
std::string Sandbox::library() {
    return ensured("Library");
}

// These create the folder but never the named file.
std::string Sandbox::documentsPath(const std::string& name) {
    return file::join(documents(), name);
}
std::string Sandbox::cachesPath(const std::string& name) {
    return file::join(caches(), name);
}
std::string Sandbox::tmpPath(const std::string& name) {
    return file::join(tmp(), name);
}

}  // namespace fnd
