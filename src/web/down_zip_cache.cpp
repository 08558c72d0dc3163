/*
 * Reads the offline web package's version and counts the package checks it is asked for. One check
 * is made in init and another each time the foreground notification arrives; the destructor stops
 * that observation.
 */
#include "web/down_zip_cache.h"

#include <nlohmann/json.hpp>
#include "fnd/bundle.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/notification_center.h"
#include "fnd/sandbox.h"

namespace zorvan {

namespace {

std::optional<std::string> versionIn(const std::optional<std::string>& path) {
    if (!path) return std::nullopt;
    auto bytes = fnd::file::read(*path);
    if (!bytes) return std::nullopt;
    auto value = fnd::json::parse(*bytes);
    // Each failure along the way, whether no path, an unreadable file, bad JSON, a non-object or
    // no "currentVer", yields nullopt, so the caller falls back.
    if (!value || !value->is_object() || !value->contains("currentVer")) return std::nullopt;
    return fnd::json::textValue((*value)["currentVer"]);
}

}  // namespace

std::optional<std::string> down_zip_cache::get_current_version() {
    std::string local =
        fnd::file::join(fnd::Sandbox::documentsPath("app_cache_support_dir"), "cacheConfig.json");
    // The Documents copy wins; the bundle's file is read only when it gives no version.
    if (auto version = versionIn(local)) return version;
    return versionIn(fnd::Bundle::main().pathForResource("cacheConfig.json"));
}

down_zip_cache::~down_zip_cache() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void down_zip_cache::init() {
    fnd::NotificationCenter::defaultCenter().addObserver(
        self(), "application_enter_fore_notify",
        [weak = weakSelf<down_zip_cache>()](const fnd::Notification&) {
            if (auto cache = weak.lock()) cache->check_package();
        });
    // The first check runs right after observation starts, so checks() is 1 once init returns.
    check_package();
}

void down_zip_cache::check_package() {
    ++checks_;
}

}  // namespace zorvan
