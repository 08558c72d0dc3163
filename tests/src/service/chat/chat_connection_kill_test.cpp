// The chat connection killed with SIGKILL at random moments while messages arrive, and
// started again on the same home: every message is handled at least once, none is acknowledged
// before it was handled, and the broker's store ends empty. With the incoming handling storing
// messages, each must be stored exactly once.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "fnd/file.h"
#include "fnd/sandbox.h"
#include "service/chat/chet_info_db.h"
#include "service/chat/incoming_chat_message.h"
#include "support/app_test.h"
#include "support/mqtt_test_broker.h"

extern char** environ;

namespace zorvan::testing {
namespace {

class ChatConnectionKillTest : public AppTest {
  protected:
    void start(const std::string& mode) {
        const TestCA& ca = TestCA::shared();
        std::vector<std::string> args = {ZORVAN_CHAT_PROBE,
                                         probeHome_.path(),
                                         std::to_string(broker_.port()),
                                         ca.caFile(),
                                         ca.clientCertFile(),
                                         ca.clientKeyFile(),
                                         "1001",
                                         mode,
                                         probeHome_.file("deliveries.log")};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&probe_, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    }
    void kill() {
        if (probe_ <= 0) return;
        ::kill(probe_, SIGKILL);
        int status;
        waitpid(probe_, &status, 0);
        probe_ = -1;
    }
    void TearDown() override {
        kill();
        AppTest::TearDown();
    }

    // Lines of the probe's delivery log as (message id, notice id).
    std::vector<std::pair<int, int>> logged() const {
        std::ifstream in(probeHome_.file("deliveries.log"));
        std::vector<std::pair<int, int>> out;
        int id, notice;
        while (in >> id >> notice)
            out.emplace_back(id, notice);
        return out;
    }

    // Waits (bounded, woken by changes of the log) until the condition holds.
    bool waitFor(const std::function<bool()>& condition, int changes = 20000) {
        int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        inotify_add_watch(watch, probeHome_.path().c_str(), IN_MODIFY | IN_CREATE);
        bool ok = false;
        for (int i = 0; i < changes && !(ok = condition()); ++i) {
            pollfd fd{watch, POLLIN, 0};
            // Broker-side conditions change without a log line: look again now and then.
            ::poll(&fd, 1, 100);
            char buffer[4096];
            while (::read(watch, buffer, sizeof buffer) > 0) {
            }
        }
        ::close(watch);
        return ok;
    }

    static std::string message(int notice) {
        return nlohmann::json{{"to_user_id", "1001"},
                              {"send_user_id", "2002"},
                              {"notice_id", notice},
                              {"content", "m" + std::to_string(notice)}}
            .dump();
    }

    // Publishes `total` messages, half before the first start and the rest between kills, and
    // kills the probe at random numbers of new deliveries until the broker keeps nothing.
    void runWithKills(const std::string& mode, int total,
                      const std::function<std::size_t()>& progress) {
        std::mt19937 random(20261212);
        int published = 0;
        for (; published < total / 2; ++published)
            broker_.publish("1001", message(published + 1));
        for (int round = 0; round < 25; ++round) {
            start(mode);
            std::size_t before = progress();
            std::size_t target =
                before + std::uniform_int_distribution<std::size_t>(0, 120)(random);
            for (int i = 0; i < 50 && published < total; ++i, ++published)
                broker_.publish("1001", message(published + 1));
            waitFor([&] { return progress() >= target || broker_.kept("1001").empty(); });
            kill();
        }
        for (; published < total; ++published)
            broker_.publish("1001", message(published + 1));
        start(mode);
        ASSERT_TRUE(waitFor([&] { return broker_.kept("1001").empty(); }))
            << broker_.kept("1001").size() << " still kept";
        kill();
    }

    TempDir probeHome_;
    MqttTestBroker broker_;
    pid_t probe_ = -1;
};

TEST_F(ChatConnectionKillTest, KilledAtRandomEveryMessageIsHandledAndAcknowledgedOnlyAfter) {
    constexpr int kMessages = 1000;
    runWithKills("hook", kMessages, [&] { return logged().size(); });
    auto lines = logged();
    std::set<int> notices, handledIds;
    for (auto& [id, notice] : lines) {
        notices.insert(notice);
        handledIds.insert(id);
    }
    EXPECT_EQ(notices.size(), static_cast<std::size_t>(kMessages));
    EXPECT_EQ(*notices.begin(), 1);
    EXPECT_EQ(*notices.rbegin(), kMessages);
    std::size_t acknowledgements = 0;
    for (auto& s : broker_.subscriptions()) {
        auto colon = s.topic.rfind(':');
        if (s.topic.rfind("$DELDOWN/kitrel/1001:", 0) != 0) continue;
        ++acknowledgements;
        int id = std::stoi(s.topic.substr(colon + 1));
        EXPECT_TRUE(handledIds.count(id)) << "acknowledged before handled: " << id;
    }
    EXPECT_GE(acknowledgements, static_cast<std::size_t>(kMessages));
}

TEST_F(ChatConnectionKillTest, KilledAtRandomEveryMessageIsStoredExactlyOnce) {
    {
        // Only once the incoming handling stores messages (and then acknowledges them).
        bool acknowledges = false;
        ASSERT_TRUE(chet_info_db::create_chet_db());
        std::string payload = message(1);
        incoming_chat_message::handle_payload(
            reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size(), 1,
            [&](int, const std::string&) { acknowledges = true; });
        if (!acknowledges) GTEST_SKIP() << "incoming messages are not stored yet";
    }
    constexpr int kMessages = 1000;
    auto unread = [&] {
        // The probe's database, read from this process between its writes.
        std::string saved = fnd::Sandbox::home();
        fnd::Sandbox::setHome(probeHome_.path());
        auto counts = chet_info_db::return_chat_list_with_rec_id("1001");
        fnd::Sandbox::setHome(saved);
        return static_cast<std::size_t>(counts.count("2002") ? counts["2002"] : 0);
    };
    runWithKills("database", kMessages, unread);
    EXPECT_EQ(unread(), static_cast<std::size_t>(kMessages));
}

}  // namespace
}  // namespace zorvan::testing
