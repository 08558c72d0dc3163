// The web bridge's page messages: the queue a page hands over when it signals, read as the
// bridge reads every fetched queue, with handlers registered as the web screens register theirs.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "sections/web/Tamberlo.h"
#include "ui/web/web_view.h"

using namespace zorvan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The view is only built: no page is loaded, so the engine never starts and replies wait in
    // the bridge's start-up queue.
    static const auto view = std::make_shared<ui::WebView>();
    auto bridge = Tamberlo::bridgeForWebView_handler(
        view, [](const nlohmann::json& message, Tamberlo::ReplyCallback reply) {
            reply({{"echo", message}});
        });
    for (const char* name :
         {"drosk.kitrel.info.login", "drosk.kitrel.function.back", "drosk.kitrel.function.chat"})
        bridge->registerHandler_handler(
            name, [](const nlohmann::json& body, Tamberlo::ReplyCallback reply) {
                reply(body.is_object() ? body : nlohmann::json::object());
            });
    bridge->receiveQueue(std::string(reinterpret_cast<const char*>(data), size));
    bridge->call_back_with_data_with_id({{"ok", true}}, "drosk.kitrel.info.login");
    return 0;
}
