#pragma once

#include <memory>
#include <string>

#include "fnd/object.h"

// Call sites of start-up parts that live elsewhere: the crash capture and the process-wide
// dictionary of live share and payment objects. Their default bodies (app_hooks.cpp) do
// nothing; the parts replace them when they are wired in.
namespace zorvan {

// Last step of the launch preparation: create the crash controller (installing its handlers)
// and let it check for a report left by the previous run.
void app_crash_check();

// The live share or payment object kept under the key ("kShareDelegateSinaWeibo",
// "kShareDelegateWeChat", "kShareDelegateAlipay"), or nullptr.
std::shared_ptr<fnd::Object> app_main_cache_object(const std::string& key);

}  // namespace zorvan
