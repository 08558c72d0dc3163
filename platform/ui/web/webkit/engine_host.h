#pragma once

#include "ui/web/web_page_backend.h"

namespace ui::engine_host {

// The program that loaded the engine module; set once by the module's factory.
void set(WebEngineHost* host);
WebEngineHost& get();

}  // namespace ui::engine_host
