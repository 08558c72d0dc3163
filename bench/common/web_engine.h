#pragma once

// The web engine as the benches find it: they run from the build tree, as the tests do, so the
// engine module (and the web-process module beside it) is taken from where this build put it.
#include <stdlib.h>

#include <cstdio>
#include <string>

#include "ui/web/web_engine_loader.h"

namespace bench_common {

// Lets this process and the programs it starts load the build tree's engine module. Call first
// in main, before anything makes a web view.
inline void findWebEngineInBuildTree() {
    setenv(ui::web_engine_loader::kBuildTreeVariable, "1", 0);
}

// The process's web engine, ready to load pages; nullptr, having printed why under `bench`'s
// name, when it cannot run here (no module, no display).
inline ui::WebEngine* webEngineOrSay(const char* bench) {
    findWebEngineInBuildTree();
    std::string error;
    ui::WebEngine* engine = ui::web_engine_loader::shared(&error);
    if (!engine) {
        std::printf("%s: FAILED: no web engine (%s)\n", bench, error.c_str());
        return nullptr;
    }
    if (!engine->available()) {
        std::printf("%s: FAILED: the web engine has no display (no X display and no Xvfb)\n",
                    bench);
        return nullptr;
    }
    engine->setEphemeral(true);
    return engine;
}

}  // namespace bench_common
