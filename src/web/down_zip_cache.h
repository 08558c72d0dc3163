#pragma once

#include <atomic>

#include <optional>
#include <string>

#include "fnd/object.h"

namespace zorvan {

// The offline web package manager. It checks for a newer package when created and again on
// every return to the foreground; the check and the download come with the web subsystem, so
// far it counts the checks it was asked for.
class down_zip_cache : public fnd::Object {
  public:
    ~down_zip_cache() override;
    // Starts observing the foreground and asks for the first check.
    void init();
    int checks() const { return checks_; }

    // "currentVer" of Documents/app_cache_support_dir/cacheConfig.json, else of the bundle's
    // cacheConfig.json; nullopt when neither file is a JSON object with that member.
    static std::optional<std::string> get_current_version();

  private:
    void check_package();

    std::atomic<int> checks_{0};
};

}  // namespace zorvan
