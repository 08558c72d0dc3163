// The chat connection against the real mosquitto broker: a published message is delivered
// and acknowledged by its "$DELDOWN" subscription, which the broker logs.
#include <spawn.h>
#include <sys/wait.h>

#include "chat_connection_fixture.h"
#include "support/mosquitto_daemon.h"

// Declared so that posix_spawn hands the test process's own environment to the child.
extern char** environ;

namespace zorvan::testing {
namespace {

// Builds a null-terminated argv whose pointers point into the by-value args strings, which stay
// alive for the whole call. posix_spawn does not search PATH, so args[0] must be a full path.
// Returns the child's exit code, or -1 when spawning fails or the child did not exit normally.
int runProgram(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ChatConnectionTest, RealMosquittoDeliversAndLogsTheAcknowledgement) {
    MosquittoDaemon broker;
    ASSERT_TRUE(broker.running()) << broker.log();
    useBroker(broker.port());
    signIn("1001");
    // Waits for the subscription to be answered, so that the message published next arrives as a
    // live delivery.
    ASSERT_TRUE(passUntil([] { return mtqq_fun::offline_batch_received(); })) << broker.log();
    const TestCA& ca = TestCA::shared();
    // Publishes at QoS 1 to the user's topic with the shared CA's client certificate; exit code 0
    // means the broker accepted it.
    ASSERT_EQ(runProgram({"/usr/bin/mosquitto_pub", "-h", "127.0.0.1", "-p",
                          std::to_string(broker.port()), "--cafile", ca.caFile(), "--cert",
                          ca.clientCertFile(), "--key", ca.clientKeyFile(), "-q", "1", "-t",
                          "kitrel/1001", "-m", chatMessage("1001", "2002", 42, "你好")}),
              0);
    ASSERT_TRUE(passUntil([&] { return !deliveries_.empty(); }));
    EXPECT_EQ(deliveries_[0].message["content"], "你好");
    EXPECT_NE(deliveries_[0].messageId, 0);
    // With a message id of 7, for example, the broker must log a subscription to
    // "$DELDOWN/kitrel/1001:7".
    std::string acknowledgement =
        "$DELDOWN/kitrel/1001:" + std::to_string(deliveries_[0].messageId);
    ASSERT_TRUE(
        passUntil([&] { return broker.log().find(acknowledgement) != std::string::npos; }, 40))
        << broker.log();
    // In mosquitto's connect line, p1 is MQTT 3.1, c1 a clean session and k10 a keep-alive of 10
    // seconds.
    EXPECT_NE(broker.log().find("kitrel/1001 (p1, c1, k10)"), std::string::npos) << broker.log();
    // Once its acknowledgement has gone out, the id no longer waits in the user's pending list.
    EXPECT_TRUE(pending("1001").empty());
}

}  // namespace
}  // namespace zorvan::testing
