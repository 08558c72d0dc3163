#include "ui/web/web_engine_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <fstream>

#include "fnd/bundle.h"
#include "fnd/log.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"

namespace ui::web_engine_loader {

namespace {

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
        paths.push_back(folder + "/" ZORVAN_WEB_ENGINE_FILE);
        paths.push_back(folder + "/../lib/zorvan/" ZORVAN_WEB_ENGINE_FILE);
    }
    paths.push_back(ZORVAN_WEB_ENGINE_BUILD_PATH);
    paths.push_back(ZORVAN_WEB_ENGINE_INSTALL_PATH);
    return paths;
}

WebEngine* load(const std::vector<std::string>& paths, std::string* error) {
    std::string tried;
    for (const auto& path : paths) {
        if (access(path.c_str(), F_OK) != 0) {
            tried += "\n  " + path + ": not there";
            continue;
        }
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
        static ProgramHost host;
        if (WebEngine* engine = factory(&host)) return engine;
        tried += "\n  " + path + ": the engine could not be made";
    }
    if (error) *error = "the web engine module was not found:" + tried;
    return nullptr;
}

WebEngine* shared(std::string* error) {
    static std::string failure;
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
    while (std::getline(maps, line))
        if (line.find("libwebkit2gtk") != std::string::npos) return true;
    return false;
}

}  // namespace ui::web_engine_loader
