// A process that runs the chat connection for one user until it is killed: the kill tests
// start it, kill it with SIGKILL at random moments and start it again on the same home.
//
//   chat_connection_probe HOME PORT CA_FILE CLIENT_CERT CLIENT_KEY USER MODE [LOG]
//
// MODE "hook" records every delivery as a line "<message id> <notice id>" in LOG (written
// before its acknowledgement is queued) and queues the acknowledgement; MODE "database" leaves
// deliveries to the incoming-message handling.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "fnd/bundle.h"
#include "fnd/sandbox.h"
#include "net/reachability.h"
#include "offline_batch_reader.h"
#include "service/chat/chet_info_db.h"
#include "service/chat/mtqq_fun.h"
#include "service/net_work_fun.h"

using namespace zorvan;

namespace {

int logFd = -1;

void record(const nlohmann::json& message, int id, const incoming_chat_message::ack_queue& ack) {
    if (!message.is_object()) return;
    std::string line =
        std::to_string(id) + " " + std::to_string(message.value("notice_id", 0)) + "\n";
    if (::write(logFd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return;
    ack(id, "kitrel/" + message.value("to_user_id", ""));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 8) return 2;
    std::signal(SIGPIPE, SIG_IGN);  // as the application does
    fnd::Sandbox::setHome(argv[1]);
    fnd::Bundle::setPath(std::string(ZORVAN_SOURCE_DIR) + "/resources");
    nlohmann::json settings = fnd::Bundle::main().settings();
    settings["chat_broker"] = {{"host", {{"normal", "127.0.0.1"}, {"wifi", "127.0.0.1"}}},
                               {"port", std::atoi(argv[2])},
                               {"ca_file", argv[3]},
                               {"client_cert", argv[4]},
                               {"client_key", argv[5]}};
    fnd::Bundle::main().overrideSettings(settings);
    net::Reachability::setOverride(net::NetworkState::Mobile);
    net_work_fun::net_fun_instance()->login_with_id(std::string(argv[6]));

    mtqq_fun::Handlers hooks;  // empty: the incoming handling
    if (std::string(argv[7]) == "hook") {
        if (argc < 9) return 2;
        logFd = ::open(argv[8], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (logFd < 0) return 3;
        hooks.payload = [](const std::uint8_t* p, std::size_t n, int id,
                           const incoming_chat_message::ack_queue& ack) {
            record(nlohmann::json::parse(p, p + n, nullptr, false), id, ack);
        };
        hooks.offline_batch = [](const std::uint8_t* p, std::size_t n,
                                 const incoming_chat_message::ack_queue& ack) {
            testing::readOfflineBatch(p, n,
                                      [&](const nlohmann::json& m, int id) { record(m, id, ack); });
        };
    } else if (!chet_info_db::create_chet_db()) {
        return 4;  // as at launch: the tables exist before the connection starts
    }
    auto connection = mtqq_fun::create_driven([](double seconds) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    });
    connection->set_handlers(hooks);
    for (;;)
        connection->run_pass();
}
