/*
 * Tests GRStatisticsUtility's reports: page records and UI or click events are appended as lines
 * to the first reporting file, and chat statistics are posted as a form to a local TLS server.
 * SetUp fixes the clock at 1.7e9 seconds, so every add_time and event_time reads 1700000000. It
 * also releases the shared instances so each test starts from new ones, and points the
 * reply_statistics hosts at the server, whose CA the HTTP client is told to accept. TearDown waits
 * for background work, then restores the saved settings and releases the instances again.
 */
#include "kit/GRStatisticsUtility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/upload/uploadlib/drosk/CLReporting.h"
#include "fnd/bundle.h"
#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/plist.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "kit/QVStatisticsDataCenter.h"
#include "net/http_client.h"
#include "service/net_work_fun.h"
#include "support/app_test.h"
#include "support/http_server.h"

namespace zorvan::testing {
namespace {

class StatisticsUtilityTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        useVirtualClock(1.7e9);
        CLReporting::release_instance();
        QVStatisticsDataCenter::release_instance();
        GRStatisticsUtility::release_instance();
        net_work_fun::release_instance();
        savedSettings_ = fnd::Bundle::main().settings();
        nlohmann::json settings =
            savedSettings_.is_object() ? savedSettings_ : nlohmann::json::object();
        // Both host keys lead to the test server, so the chat post reaches it under either one.
        settings["hosts"]["reply_statistics"] = {{"normal", server_.baseUrl()},
                                                 {"wifi", server_.baseUrl()}};
        fnd::Bundle::main().overrideSettings(settings);
        net::HttpClient::shared().setCAFile(TestCA::shared().caFile());
        // Every chat post receives a success reply with code "0".
        server_.route("POST", "/sendserver.css", Reply::json("{\"code\":\"0\"}"));
    }
    void TearDown() override {
        // Waits up to 10 seconds for background work before the settings and instances below are
        // reset.
        fnd::dispatch::waitForBackgroundIdle(10);
        net::HttpClient::shared().setCAFile(std::nullopt);
        fnd::Bundle::main().overrideSettings(savedSettings_);
        CLReporting::release_instance();
        QVStatisticsDataCenter::release_instance();
        GRStatisticsUtility::release_instance();
        net_work_fun::release_instance();
        AppTest::TearDown();
    }

    // Splits the first reporting file on CRLF. A missing file reads as empty, and text after the
    // last CRLF is dropped, so only finished lines count.
    static std::vector<std::string> lines() {
        std::string text = fnd::file::read(CLReporting::reportingFilePath(0)).value_or("");
        std::vector<std::string> out;
        for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
             start = end + 2)
            out.push_back(text.substr(start, end - start));
        return out;
    }
    // Every record uses page id 1220005, while mid and dmid vary per call.
    static std::shared_ptr<GRStatisticsObject> record(const std::string& mid,
                                                      const std::string& dmid) {
        auto r = fnd::make<GRStatisticsObject>();
        r->setPageId("1220005");
        r->setTemplateId(mid);
        r->setDmId(dmid);
        return r;
    }

    HttpServer server_{HttpServer::Mode::TLS};
    nlohmann::json savedSettings_;
};

TEST_F(StatisticsUtilityTest, ARecordWithoutDmidReusesTheLastOne) {
    QVStatisticsDataCenter::shareInstance()->setRmid("122OT01001");
    // The rmid set on the data center appears in every line. The first record has no dmid yet, so
    // its did is empty, and 122C, also without one, reuses dm1 from 122B.
    EXPECT_TRUE(GRStatisticsUtility::postStatisticsWithInfo(record("122A", "")));
    EXPECT_TRUE(GRStatisticsUtility::postStatisticsWithInfo(record("122B", "dm1")));
    EXPECT_TRUE(GRStatisticsUtility::postStatisticsWithInfo(record("122C", "")));
    const std::vector<std::string> expected = {
        "mid=122A&rmid=122OT01001&did=&pid=1220005&uid=&vid=&jid=&add_time=1700000000&rm=",
        "mid=122B&rmid=122OT01001&did=dm1&pid=1220005&uid=&vid=&jid=&add_time=1700000000&rm=",
        "mid=122C&rmid=122OT01001&did=dm1&pid=1220005&uid=&vid=&jid=&add_time=1700000000&rm=",
    };
    EXPECT_EQ(lines(), expected);
}

TEST_F(StatisticsUtilityTest, TheUserFieldNamesTheSignedInUserByIdentity) {
    struct Case {
        std::string name;
        std::optional<std::string> userId;
        nlohmann::json myInfo;  // the my-page cache
        std::string expected;
    };
    // uid is the user id prefixed with M for the role model and P for photographer, read from the
    // my-page cache under that id. No user, no cache or no role leaves it empty.
    const std::vector<Case> cases = {
        {"nobody signed in", std::nullopt, {{"42", {{"role", "model"}}}}, ""},
        {"no my-page data", "42", nullptr, ""},
        {"no role", "42", {{"42", {{"nick", "x"}}}}, ""},
        {"model", "42", {{"42", {{"role", "model"}}}}, "M42"},
        {"photographer", "42", {{"42", {{"role", "photographer"}}}}, "P42"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh instance per case, with the cache file removed, keeps an earlier case's user and
        // cache from carrying over.
        net_work_fun::release_instance();
        fnd::file::removeAll(fnd::Sandbox::documentsPath(net_work_fun::kMyInfoFile));
        if (!c.myInfo.is_null()) {
            ASSERT_TRUE(fnd::plist::archive(
                c.myInfo, fnd::Sandbox::documentsPath(net_work_fun::kMyInfoFile)));
        }
        // The wait lets any background work from signing in finish before the uid is read.
        if (c.userId) net_work_fun::net_fun_instance()->login_with_id(c.userId);
        fnd::dispatch::waitForBackgroundIdle(10);
        EXPECT_EQ(GRStatisticsUtility::statisticsUserText(), c.expected);
        // Clearing the reports leaves exactly the one line written next.
        fnd::file::removeAll(CLReporting::reportingFolder());
        GRStatisticsUtility::postStatisticsWithInfo(record("122A", ""));
        ASSERT_EQ(lines().size(), 1u);
        EXPECT_NE(lines()[0].find("&uid=" + c.expected + "&vid="), std::string::npos) << lines()[0];
    }
}

TEST_F(StatisticsUtilityTest, EventsGoStraightToTheFile) {
    // Events carry no user fields, and a null info dictionary adds nothing after event_time. Extra
    // pairs are percent-encoded as UTF-8, so & becomes %26 and a space becomes %20.
    EXPECT_TRUE(GRStatisticsUtility::postStatisticsWithUIEvent_withInfoDic(1220005, nullptr));
    EXPECT_TRUE(GRStatisticsUtility::postStatisticsWithClickEvent_withInfoDic(
        1220007, {{"style", "旅拍 & 街拍"}}));
    const std::vector<std::string> expected = {
        "event_id=1220005&event_time=1700000000",
        "event_id=1220007&event_time=1700000000&style=%E6%97%85%E6%8B%8D%20%26%20%E8%A1%97%E6%8B%"
        "8D",
    };
    EXPECT_EQ(lines(), expected);
}

TEST_F(StatisticsUtilityTest, ChatStatisticsArePostedOnlyWhenComplete) {
    struct Case {
        std::string name;
        std::string from, to;
        int type;
        std::string expectedType;  // "" when nothing is sent
    };
    // Only types 0 (open) and 1 (reply) with both ids present are posted; type 2 or a missing id
    // sends nothing. A recipient id holding &, = and a quote must survive the form encoding.
    const std::vector<Case> cases = {
        {"type 2", "42", "77", 2, ""},           {"no partner", "42", "", 1, ""},
        {"no sender", "", "77", 0, ""},          {"opened", "42", "77", 0, "open"},
        {"replied", "42", "7&7=\"", 1, "reply"},
    };
    // A null reply must be ignored without posting.
    GRStatisticsUtility::postStaticsticsReply(nullptr);
    std::size_t sent = 0;
    for (const auto& c : cases) {
        auto reply = fnd::make<GRStatisticsReplyDTO>();
        reply->setSendUserId(c.from);
        reply->setRecUserId(c.to);
        reply->setStatisticsReplyType(c.type);
        reply->setIntervalTime(35);
        GRStatisticsUtility::postStaticsticsReply(reply);
        if (!c.expectedType.empty()) ++sent;
    }
    // Waits up to 10 seconds until the server has counted at least the expected posts and the
    // client has none in flight.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil(
        [&] { return server_.requestCount() >= sent && net::HttpClient::shared().inFlight() == 0; },
        10))
        << server_.requestCount() << " in flight " << net::HttpClient::shared().inFlight();
    // The posts may arrive in any order.
    std::vector<nlohmann::json> received, expected;
    for (const auto& request : server_.requests()) {
        EXPECT_EQ(request.path, "/sendserver.css");
        EXPECT_TRUE(fnd::str::hasPrefix(request.header("Content-Type"),
                                        "application/x-www-form-urlencoded"));
        // The JSON body travels in the req field of the form.
        auto req = request.formValue("req");
        ASSERT_TRUE(req);
        auto json = fnd::json::parse(*req);
        ASSERT_TRUE(json) << *req;
        received.push_back(*json);
    }
    for (const auto& c : cases)
        if (!c.expectedType.empty())
            expected.push_back({{"type", c.expectedType},
                                {"uid", c.from},
                                {"vid", c.to},
                                {"add_time", "1700000000"},
                                {"interval_time", "35"}});
    // Sorting both lists by their dumped text lines them up for an element-wise comparison.
    auto byText = [](const nlohmann::json& a, const nlohmann::json& b) {
        return a.dump() < b.dump();
    };
    std::sort(received.begin(), received.end(), byText);
    std::sort(expected.begin(), expected.end(), byText);
    EXPECT_EQ(received, expected);
}

}  // namespace
}  // namespace zorvan::testing
