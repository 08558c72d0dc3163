/*
 * Empty defaults: no crash check, and every cache lookup yields nullptr.
 */
#include "app/app_hooks.h"

namespace zorvan {

void app_crash_check() {}

std::shared_ptr<fnd::Object> app_main_cache_object(const std::string&) {
    return nullptr;
}

}  // namespace zorvan
