#include "web/js_web_view.h"

#include <mutex>

#include "web/individual_cache.h"

namespace zorvan {

// Builds the shared cache on the first call; std::call_once keeps concurrent first calls from
// building two, and every later call returns the same one.
std::shared_ptr<individual_cache> js_web_view::return_share_instance_cache() {
    static std::once_flag once;
    static std::shared_ptr<individual_cache> cache;
    std::call_once(once, [] { cache = std::make_shared<individual_cache>(); });
    return cache;
}

}  // namespace zorvan
