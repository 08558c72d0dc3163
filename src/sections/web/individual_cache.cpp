/*
 * Serves the service's own web pages from files of an installed web package instead of the
 * network. A request's address, cut at its query and fragment, is looked up in the manifest of the
 * downloaded package folder and then in the manifest shipped in the application bundle. The file
 * it names is read, wrapped in a cached response and kept in memory under its file name. Each
 * manifest is read again only when its file's modification time or size changes. The kept
 * responses are dropped on a memory warning or when a new package is installed, and a request that
 * finds nothing falls back to the base URL cache.
 */
#include "sections/web/individual_cache.h"

#include <sys/stat.h>

#include "fnd/bundle.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/notification_center.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "kit/down_zip_cache.h"
#include "service/web_package_installer.h"
#include "service/web_service_origin.h"

namespace zorvan {

namespace {

std::string localFolder() {
    return fnd::Sandbox::documentsPath(down_zip_cache::kPackageFolder);
}

std::string bundleFolder() {
    return fnd::Bundle::main().path();
}

// Reads the manifest again only when its file changed; a missing or unreadable one is empty.
void refresh(const std::string& path, long long& stamp, long long& size,
             std::map<std::string, std::string>& table, bool& valid) {
    // A manifest that cannot be statted is marked invalid with stamp -1, so the next call that
    // finds the file reads it.
    struct stat s {};
    if (::stat(path.c_str(), &s) != 0) {
        stamp = size = -1;
        table.clear();
        valid = false;
        return;
    }
    // The stamp is the modification time in nanoseconds; together with the size it decides whether
    // the cached table is still current.
    long long now = static_cast<long long>(s.st_mtim.tv_sec) * 1000000000LL + s.st_mtim.tv_nsec;
    if (valid && now == stamp && static_cast<long long>(s.st_size) == size) return;
    stamp = now;
    size = static_cast<long long>(s.st_size);
    table.clear();
    // valid stays false when the file cannot be read or is not a JSON object, so the next call
    // reads it again even if it is unchanged.
    valid = false;
    auto bytes = fnd::file::read(path);
    auto manifest = bytes ? fnd::json::parse(*bytes) : std::nullopt;
    if (!manifest || !manifest->is_object()) return;
    // A manifest object without a cacheTable object still counts as valid but maps nothing.
    valid = true;
    auto found = manifest->find("cacheTable");
    if (found == manifest->end() || !found->is_object()) return;
    for (const auto& [address, name] : found->items()) {
        if (!name.is_string()) continue;
        // A name that would leave the package folder names nothing.
        if (auto safe = web_package_installer::safe_file_name(name.get<std::string>()))
            table[address] = *safe;
    }
}

bool readableFile(const std::string& path) {
    struct stat s {};
    // Only regular files are served; a directory carrying the listed name is not.
    return ::stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

}  // namespace

// The base cache gets zero capacities and a folder of its own under the caches path.
individual_cache::individual_cache()
    : net::URLCache(0, 0, fnd::Sandbox::cachesPath("individual_cache")),
      observer_(std::make_shared<fnd::Object>()) {
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Both notifications empty the memory cache: a memory warning frees it, and a new package
    // stops old file contents from being served.
    for (const char* name : {kMemoryWarning, web_package_installer::kInstalledNotification})
        center.addObserver(observer_, name,
                           [this](const fnd::Notification&) { remove_mem_cache(); });
}

individual_cache::~individual_cache() {
    // The handlers capture this, so the observer must be removed before the object goes away.
    fnd::NotificationCenter::defaultCenter().removeObserver(observer_.get());
}

std::string individual_cache::key_for(const std::string& url) {
    std::string key = url.substr(0, url.find('?'));
    return key.substr(0, key.find('#'));
}

std::string individual_cache::content_type_for(const std::string& url,
                                               const std::string& fileName) {
    // The address is searched anywhere, not only at its end, and it takes precedence over the file
    // name: a URL containing ".png" is image/png even if the file is style.css.
    if (url.find(".jpg") != std::string::npos) return "image/jpeg";
    if (url.find(".png") != std::string::npos) return "image/png";
    if (url.find(".gif") != std::string::npos) return "image/gif";
    static const std::pair<const char*, const char*> byName[] = {{".css", "text/css"},
                                                                 {".js", "text/javascript"},
                                                                 {".json", "application/json"},
                                                                 {".svg", "image/svg+xml"}};
    for (const auto& [suffix, type] : byName)
        if (fnd::str::hasSuffix(fileName, suffix)) return type;
    // A file name with none of the listed suffixes is served as HTML.
    return "text/html";
}

std::optional<std::string> individual_cache::fileNameIn(Manifest& manifest, const std::string& path,
                                                        const std::string& key) {
    refresh(path, manifest.stamp, manifest.size, manifest.table, manifest.valid);
    auto found = manifest.table.find(key);
    if (found == manifest.table.end()) return std::nullopt;
    return found->second;
}

std::shared_ptr<const net::CachedResponse> individual_cache::built(const std::string& name) {
    auto found = cacheDic_.find(name);
    return found == cacheDic_.end() ? nullptr : found->second;
}

std::shared_ptr<const net::CachedResponse> individual_cache::build(const std::string& name,
                                                                   const std::string& file,
                                                                   const net::Request& request) {
    auto data = fnd::file::read(file);
    if (!data) return nullptr;
    auto response = std::make_shared<net::CachedResponse>();
    response->url = request.url;
    response->mimeType = content_type_for(request.url, name);
    response->expectedContentLength = static_cast<long long>(data->size());
    response->data = std::move(*data);
    // Kept under the file name alone, not the folder, so a response built from the package folder
    // also answers later lookups that resolve to the bundle with the same name, until
    // remove_mem_cache runs.
    cacheDic_[name] = response;
    return response;
}

std::shared_ptr<const net::CachedResponse> individual_cache::cachedResponseForRequest(
    const net::Request& request) {
    const std::string key = key_for(request.url);
    // The package stands in for the service's own pages only, whatever its manifest lists.
    if (web_service_origin::is_service_address(key)) {
        // The lock covers the manifest records and cacheDic_ for the whole lookup.
        std::lock_guard lock(mutex_);
        const std::string local = localFolder();
        auto name =
            fileNameIn(local_, fnd::file::join(local, web_package_installer::kManifestName), key);
        if (name) {
            if (auto response = built(*name)) return response;
            const std::string file = fnd::file::join(local, *name);
            if (readableFile(file))
                if (auto response = build(*name, file, request)) return response;
        }
        const std::string bundle = bundleFolder();
        // The bundle's name replaces the local one only when the bundle lists the key; otherwise
        // the local name is tried again in the bundle folder.
        if (auto bundled = fileNameIn(
                bundled_, fnd::file::join(bundle, web_package_installer::kManifestName), key))
            name = bundled;
        if (name) {
            if (auto response = built(*name)) return response;
            const std::string file = fnd::file::join(bundle, *name);
            if (readableFile(file))
                if (auto response = build(*name, file, request)) return response;
        }
    }
    // Addresses outside the service, and service addresses no manifest file answers, go to the
    // base cache.
    return net::URLCache::cachedResponseForRequest(request);
}

// Keeps nothing the network returns; responses come only from package files or the base class.
void individual_cache::storeCachedResponse(const net::CachedResponse&, const net::Request&) {}

void individual_cache::remove_mem_cache() {
    std::lock_guard lock(mutex_);
    cacheDic_.clear();
}

}  // namespace zorvan
