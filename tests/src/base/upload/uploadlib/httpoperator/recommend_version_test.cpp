// Recommended applications with their change check, the version check and the push token.
#include <atomic>
#include <thread>

#include "fnd/file.h"
#include "fnd/user_defaults.h"
#include "maker_service_test.h"

namespace zorvan::testing {
namespace {

class RecommendVersionTest : public MakerServiceTest {
  protected:
    // Runs the version check on a worker thread while the main loop answers its hand-over.
    std::vector<nlohmann::json> checkVersion() {
        // Written by the worker through the callback; the main thread reads it only after join, so
        // no locking is needed.
        std::vector<nlohmann::json> reports;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            HttpOperator::check_new_version_lumivo_information_selector_object(
                [&](const nlohmann::json& report) { reports.push_back(report); }, "320");
            // Waking the loop after setting done lets runUntil see the flag at once instead of
            // waiting out its bound.
            done = true;
            fnd::RunLoop::main().wake();
        });
        fnd::RunLoop::main().runUntil([&] { return done.load(); }, 10);
        // Join runs even when runUntil gave up, so the worker never outlives reports.
        worker.join();
        return reports;
    }
    const std::string update_ =
        std::string(MakerServiceStandin::kMobile) + "/Other/update_check.php";
};

TEST_F(RecommendVersionTest, RecommendationsAreReadOncePerChange) {
    const std::string url = standin_.url("/catalogue/recommend_apps.xml");
    // The digest of the very list the server hands out, so the check file written below matches
    // what the operator computes from the download.
    const std::string digest = HttpOperator::md5Hash(standin_.fixture("recommend_apps.xml"));
    // A matching check file from before is not trusted on the very first read.
    ASSERT_TRUE(
        fnd::file::createDirectories(fnd::file::parent(HttpOperator::recommendCheckFilePath(2))));
    ASSERT_TRUE(fnd::file::writeAtomic(HttpOperator::recommendCheckFilePath(2), digest));
    auto first = op_->translateRecommendAPPXML_class(url, 2);
    EXPECT_EQ(first["md5"], "net");
    EXPECT_EQ(first["name"], (nlohmann::json{"轻拍相机", "美图拼贴"}));
    EXPECT_EQ(first["itemid"], (nlohmann::json{"301", "302"}));
    EXPECT_EQ(first["downloadurl"].size(), 2u);
    // ITEMNUM holds the number of items of the last list read: two here.
    EXPECT_EQ(fnd::UserDefaults::standard().integer("ITEMNUM"), 2);
    // The same list a second time: only "md5" set to "local" comes back, with no lists, and the
    // check file still holds the digest.
    EXPECT_EQ(op_->translateRecommendAPPXML_class(url, 2), (nlohmann::json{{"md5", "local"}}));
    EXPECT_EQ(fnd::file::read(HttpOperator::recommendCheckFilePath(2)), digest);
    // Another class has its own file; a failure leaves the file alone.
    EXPECT_EQ(op_->translateRecommendAPPXML_class(url, 3)["md5"], "net");
    standin_.answer("/catalogue/recommend_apps.xml", Reply::text("", 500));
    // A status of 500 gives "md5" as an empty string, and the check below shows the class 2 file
    // was not rewritten.
    EXPECT_EQ(op_->translateRecommendAPPXML_class(url, 2), (nlohmann::json{{"md5", ""}}));
    EXPECT_EQ(fnd::file::read(HttpOperator::recommendCheckFilePath(2)), digest);
    // A changed list is read again; one that does not parse gives empty lists.
    standin_.answer("/catalogue/recommend_apps.xml", Reply::text("<apps"));
    auto broken = op_->translateRecommendAPPXML_class(url, 2);
    EXPECT_EQ(broken["md5"], "net");
    EXPECT_TRUE(broken["name"].empty());
    EXPECT_EQ(fnd::UserDefaults::standard().integer("ITEMNUM"), 0);
}

TEST_F(RecommendVersionTest, VersionReports) {
    struct Case {
        const char* name;
        Reply reply;
        bool networkOff;
        nlohmann::json report;
        // Only the time-out case lowers the scale, to 0.02, so a reply held back 0.5 arrives after
        // the shortened time-out.
        double scale = 1;
    };
    const std::vector<Case> cases = {
        {"update",
         Reply::text(standin_.fixture("version_update.xml")),
         false,
         {{"title", "版本更新"},
          {"content", "新增拍摄日历\n修复已知问题"},
          {"open_url", "https://apps.example/zorvan"},
          {"version", "3.4.0"}}},
        {"up to date",
         Reply::text("<xml><info><update>0</update><version>3.4</version><app_url>u</app_url>"
                     "<detail>d</detail></info></xml>"),
         false,
         {{"title", "版本更新"}, {"content", "已是新版本"}, {"version", "3.4"}}},
        {"no detail",
         Reply::text("<xml><info><update>1</update><version>3.4</version><app_url>u</app_url></"
                     "info></xml>"),
         false,
         {{"title", "版本更新"}, {"content", "已是新版本"}}},
        {"status",
         Reply::text("", 500),
         false,
         {{"title", "版本更新"}, {"content", "版本更新请求错误"}}},
        {"time-out",
         delayedReply("<xml/>", 0.5),
         false,
         {{"title", "版本更新"}, {"content", "版本更新请求超时"}},
         0.02},
        {"network off",
         Reply::text(""),
         true,
         {{"title", "版本更新"}, {"content", "当前网络不可用"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        standin_.answer(update_, c.reply);
        HttpOperator::setTimeoutScale(c.scale);
        // With no network the check reports at once and sends nothing, which the request count of
        // 0 below confirms.
        net::Reachability::setOverride(c.networkOff ? net::NetworkState::None
                                                    : net::NetworkState::Mobile);
        // Cleared per case so requestCount counts only this case's requests.
        standin_.server().clearRequests();
        auto reports = checkVersion();
        // Every case, failures included, reports exactly once.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], c.report);
        EXPECT_EQ(standin_.server().requestCount(), c.networkOff ? 0u : 1u);
        if (!c.networkOff) {
            // cid is fixed and vid is the version argument "320" passed by checkVersion.
            EXPECT_EQ(last(update_).queryItems, (std::vector<std::pair<std::string, std::string>>{
                                                    {"cid", "lumivo_iphone"}, {"vid", "320"}}));
        }
    }
    // Puts back the defaults before the main-thread call below, which needs a network and normal
    // time-outs.
    net::Reachability::setOverride(net::NetworkState::Mobile);
    HttpOperator::setTimeoutScale(1);
    // On the main thread the target runs inline, before the call returns.
    int calls = 0;
    HttpOperator::check_new_version_lumivo_information_selector_object(
        [&](const nlohmann::json&) { ++calls; }, "320");
    EXPECT_EQ(calls, 1);
}

TEST_F(RecommendVersionTest, PushTokenByQuery) {
    const std::string path =
        std::string(MakerServiceStandin::kMobile) + "/ApplePush/token_save.php";
    standin_.answer(path, Reply::text("anything"));
    // The argument travels as the query string of a POST; any successful reply, whatever its body,
    // gives true.
    EXPECT_TRUE(HttpOperator::push_token_with_back_url("cid=1&token=ab"));
    auto r = last(path);
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.query, "cid=1&token=ab");
    // The token request does not carry kUserAgent.
    EXPECT_NE(r.header("User-Agent"), MakerServiceStandin::kUserAgent);
    standin_.answer(path, Reply::text("", 404));
    // A 404 status gives false.
    EXPECT_FALSE(HttpOperator::push_token_with_back_url("cid=1"));
    net::Reachability::setOverride(net::NetworkState::None);
    standin_.server().clearRequests();
    // No network also gives false, and no request reaches the server.
    EXPECT_FALSE(HttpOperator::push_token_with_back_url("cid=1"));
    EXPECT_EQ(standin_.server().requestCount(), 0u);
}

}  // namespace
}  // namespace zorvan::testing
