#pragma once

#include <optional>
#include <string>

#include "fnd/object.h"

namespace zorvan {

// The offline web package manager. So far only the version of the unpacked package is here.
class down_zip_cache : public fnd::Object {
  public:
    // "currentVer" of Documents/app_cache_support_dir/cacheConfig.json, else of the bundle's
    // cacheConfig.json; nullopt when neither file is a JSON object with that member.
    static std::optional<std::string> get_current_version();
};

}  // namespace zorvan
