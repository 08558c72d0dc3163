// The web bridge's page messages: the queue a page hands over when it signals, read as the
// bridge reads every fetched queue, with the page command table registered as the web page
// view registers it. Each command is made from the table, given its message and run as the
// web page screen runs it; its replies go back through the bridge. The screen itself is not
// built: loading its page starts the web engine, which needs a display. Commands that show
// views over the screen are given none, as on a screen already gone.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fnd/run_loop.h"
#include "kit/web_obj_temp.h"
#include "kit/web_obj_temp_delegate.h"
#include "loopback_answer_server.h"
#include "sections/web/Tamberlo.h"
#include "sections/web/web_command_table.h"
#include "ui/web/web_view.h"

using namespace zorvan;

namespace {

// Answers the commands as the web page screen does: replies and scripts go to the page.
class PageScreen : public web_obj_temp_delegate {
  public:
    std::weak_ptr<Tamberlo> bridge;
    void web_call_obj_with_msg_info(const std::string& msg, const nlohmann::json& reply) override {
        if (auto b = bridge.lock()) b->call_back_with_data_with_id(reply, msg);
    }
};

// The commands that wait for an answer stay alive as the screen keeps them, until the next run.
std::vector<std::shared_ptr<web_obj_temp>>& pending() {
    static std::vector<std::shared_ptr<web_obj_temp>> commands;
    return commands;
}

void registerTable(Tamberlo& bridge, const std::shared_ptr<PageScreen>& screen) {
    for (const auto& row : web_command_table::rows()) {
        const std::string name = row.name;
        const std::string className = row.className;
        const bool waits = row.kind != web_command_table::Kind::Call;
        bridge.registerHandler_handler(
            name,
            [screen, name, className, waits](const nlohmann::json& data, Tamberlo::ReplyCallback) {
                auto command = web_command_table::make(className);
                if (!command) return;
                if (auto view = std::dynamic_pointer_cast<web_get_obj_view_ctl_temp>(command))
                    view->init_with_info_with_msg_with_root_view(data, name, {});
                else
                    command->init_with_info_with_msg(data, name);
                if (waits) pending().push_back(command);
                command->setWeb_temp_delegate(screen);
                command->execute();
            });
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The service hosts the commands reach (statistics, sign-in) answer on the loopback server.
    static const bool pointed = [] {
        fnd::RunLoop::main();  // the loop of this thread, the one that runs the commands
        fuzz::pointHostsAtServer("hosts", {});
        return true;
    }();
    (void)pointed;
    // The view is only built: no page is loaded, so the engine never starts and replies wait in
    // the bridge's start-up queue.
    static const auto view = std::make_shared<ui::WebView>();
    auto screen = std::make_shared<PageScreen>();
    auto bridge = Tamberlo::bridgeForWebView_handler(
        view, [](const nlohmann::json& message, Tamberlo::ReplyCallback reply) {
            reply({{"echo", message}});
        });
    screen->bridge = bridge;
    registerTable(*bridge, screen);
    bridge->receiveQueue(std::string(reinterpret_cast<const char*>(data), size));
    bridge->call_back_with_data_with_id({{"ok", true}}, "drosk.kitrel.info.login");
    // What the commands left for the main loop runs once, as the next turn of the loop would.
    fnd::RunLoop::main().drainTasks();
    fnd::RunLoop::main().reset();
    pending().clear();
    return 0;
}
