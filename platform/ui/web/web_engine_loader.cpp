/*
 * Finds, vets and loads the web engine module, then keeps the engine it makes for the life of the
 * process. candidatePaths lists places to look. load walks that list and for each path checks that
 * it exists and passes trustedFile's ownership and permission checks. It then calls dlopen, looks
 * up the factory symbol and hands the factory one static ProgramHost, which connects the engine to
 * the main run loop, sandbox folders, bundle settings, logging and images. shared runs load once
 * and keeps both the engine and the failure text in function statics.
 */
#include "ui/web/web_engine_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <fstream>

#include "fnd/bundle.h"
#include "fnd/log.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"

namespace ui::web_engine_loader {

namespace {

// Every callback lands on the main run loop: watch registers the descriptor as a source, and
// beforeWait adds an observer run before the loop waits.
class ProgramHost final : public WebEngineHost {
  public:
    void watch(int fd, std::function<void()> onReadable) override {
        fnd::RunLoop::main().addSource(fd, std::move(onReadable));
    }
    void beforeWait(std::function<void()> observer) override {
        fnd::RunLoop::main().addBeforeWaitObserver(std::move(observer));
    }
    std::string dataDirectory() override { return fnd::Sandbox::library() + "/WebKit"; }
    std::string cacheDirectory() override { return fnd::Sandbox::caches() + "/WebKit"; }
    // The settings name it as the HTTP client reads it: a relative path is inside the bundle.
    std::string trustedCAFile() override {
        std::string path = fnd::Bundle::main().setting("tls/ca_file");
        // An empty or absolute setting is returned unchanged; "certs/ca.pem" becomes the bundle
        // path plus "/certs/ca.pem".
        if (path.empty() || path.front() == '/') return path;
        return fnd::Bundle::main().path() + "/" + path;
    }
    void warn(const std::string& message) override { fnd::log::warn("web view: %@", message); }
    gfx::ImagePtr imageFromARGB32(int width, int height, std::vector<std::uint8_t> pixels,
                                  int stride) override {
        return gfx::Image::fromARGB32(width, height, std::move(pixels), stride);
    }
};

std::string programFolder() {
    char path[4096];
    // readlink writes no terminating null, so the string is built from the returned length;
    // "/opt/app/bin/prog" gives "/opt/app/bin".
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    std::string program(path, static_cast<std::size_t>(length));
    auto slash = program.rfind('/');
    return slash == std::string::npos ? "" : program.substr(0, slash);
}

}  // namespace

std::vector<std::string> candidatePaths() {
    std::vector<std::string> paths;
    std::string folder = programFolder();
    if (!folder.empty()) {
        // The order sets priority: load takes the first path that passes every check.
        paths.push_back(folder + "/" ZORVAN_WEB_ENGINE_FILE);
        paths.push_back(folder + "/../lib/zorvan/" ZORVAN_WEB_ENGINE_FILE);
    }
    paths.push_back(ZORVAN_WEB_ENGINE_INSTALL_PATH);
    // The build tree may lie under a folder anyone can write to: an installed program never
    // looks there.
    if (std::getenv(kBuildTreeVariable)) paths.push_back(ZORVAN_WEB_ENGINE_BUILD_PATH);
    return paths;
}

namespace {

// Whether someone other than this user (or root) could change what the entry holds.
std::string othersMayWrite(const struct stat& info, const char* what) {
    // Checks run in order and the first failure is returned; a group write bit is tolerated when
    // the group is the user's effective group or root's.
    if (info.st_uid != geteuid() && info.st_uid != 0)
        return std::string(what) + " has another owner";
    if (info.st_mode & S_IWOTH) return std::string(what) + " is writable by others";
    if ((info.st_mode & S_IWGRP) && info.st_gid != getegid() && info.st_gid != 0)
        return std::string(what) + " is writable by another group";
    return "";
}

}  // namespace

bool trustedFile(const std::string& path, std::string* why) {
    struct stat file {};
    // stat follows links, so a link to a regular file passes here, and the folder check below uses
    // the real path.
    if (stat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) {
        if (why) *why = "not a file";
        return false;
    }
    std::string wrong = othersMayWrite(file, "the file");
    if (wrong.empty()) {
        // The folder of the file itself (after links), where a planted file would replace it;
        // a sticky folder lets nobody replace another's file.
        char* real = realpath(path.c_str(), nullptr);
        std::string resolved = real ? real : "";
        std::free(real);
        // For "/lib.so" rfind gives 0, so the folder is "" and "/" is examined instead.
        std::string folder = resolved.substr(0, resolved.rfind('/'));
        struct stat holder {};
        if (resolved.empty() || stat(folder.empty() ? "/" : folder.c_str(), &holder) != 0)
            wrong = "its folder cannot be read";
        else if (!(holder.st_mode & S_ISVTX))
            wrong = othersMayWrite(holder, "its folder");
    }
    if (!wrong.empty() && why) *why = wrong;
    return wrong.empty();
}

WebEngine* load(const std::vector<std::string>& paths, std::string* error) {
    std::string tried;
    for (const auto& path : paths) {
        if (access(path.c_str(), F_OK) != 0) {
            tried += "\n  " + path + ": not there";
            continue;
        }
        if (std::string why; !trustedFile(path, &why)) {
            tried += "\n  " + path + ": refused, " + why;
            continue;
        }
        // RTLD_NOW makes unresolved symbols fail here instead of at first use; RTLD_LOCAL keeps
        // the module's symbols out of later lookups.
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* why = dlerror();
            tried += "\n  " + path + ": " + (why ? why : "cannot be loaded");
            continue;
        }
        auto factory = reinterpret_cast<WebEngineFactory>(dlsym(module, kWebEngineFactorySymbol));
        if (!factory) {
            tried += "\n  " + path + ": not a web engine module";
            dlclose(module);
            continue;
        }
        // A single host for the process, outliving every engine that holds its address.
        static ProgramHost host;
        if (WebEngine* engine = factory(&host)) return engine;
        tried += "\n  " + path + ": the engine could not be made";
    }
    // Each tried path adds an indented line, e.g. "\n  /x/engine.so: refused, the file is writable
    // by others".
    if (error) *error = "the web engine module was not found:" + tried;
    return nullptr;
}

WebEngine* shared(std::string* error) {
    static std::string failure;
    // The lambda runs only on the first call; a failure is logged once, and later calls return the
    // same null and copy the saved text.
    static WebEngine* engine = [] {
        WebEngine* made = load(candidatePaths(), &failure);
        if (!made) fnd::log::error("web view: %@", failure);
        return made;
    }();
    if (!engine && error) *error = failure;
    return engine;
}

bool engineLoaded() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    // Any mapping line containing "libwebkit2gtk" counts.
    while (std::getline(maps, line))
        if (line.find("libwebkit2gtk") != std::string::npos) return true;
    return false;
}

}  // namespace ui::web_engine_loader
