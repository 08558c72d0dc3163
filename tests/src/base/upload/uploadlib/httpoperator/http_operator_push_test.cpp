// Push token, recommendations, content push, cover links and the print game.
#include <chrono>
#include <future>

#include "fnd/log.h"
#include "fnd/notification_center.h"
#include "fnd/plist.h"
#include "maker_service_test.h"

namespace zorvan::testing {
namespace {

// Fixture for the push, recommendation, cover and game tests. m_ and a_ are the mobile and API
// bases that the paths are built on.
class PushTest : public MakerServiceTest {
  protected:
    const std::string m_ = MakerServiceStandin::kMobile;
    const std::string a_ = MakerServiceStandin::kApi;

    // The cover notifications posted from here on.
    const int& countCoverUpdates() {
        // Only notifications posted after this call are counted. The returned reference points at
        // a fixture member, so tests can poll its live value inside runUntil.
        fnd::NotificationCenter::defaultCenter().addObserver(
            coverObserver_, HttpOperator::kCoverUpdateNotification,
            [this](const fnd::Notification&) { ++coverUpdates_; });
        return coverUpdates_;
    }

  private:
    std::shared_ptr<fnd::Object> coverObserver_ = std::make_shared<fnd::Object>();
    int coverUpdates_ = 0;
};

// The push-token call returns 0 at once and reports its code later. Stderr is captured at debug
// level to show that the path is logged while the token is not.
TEST_F(PushTest, PushTokenCodesAndAQuietLog) {
    const std::string path = m_ + "/ApplePush/token_save.php";
    struct Case {
        Reply reply;
        int code;
        std::string text;
    };
    // A success keeps the preset errMsg. A bare refusal gives 4000 with the generic text, and an
    // HTTP error gives its status both as the code and as the text.
    const std::vector<Case> cases = {
        {Reply::text(standin_.fixture("status_ok.xml")), 0, "before"},
        {Reply::text(standin_.fixture("refused_bare.xml")), 4000, "unkonw error"},
        {Reply::text("", 503), 503, "503"},
    };
    fnd::log::Level level = fnd::log::level();
    // Debug level makes the request get logged at all; the old level is restored after the
    // capture.
    fnd::log::setLevel(fnd::log::Level::Debug);
    ::testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        standin_.answer(path, c.reply);
        delegate_->calls.clear();
        op_->setErrMsg("before");
        EXPECT_EQ(op_->drosk_apple_push_tokensave_async_uid_token("cid7", "8023", "dev&tok"), 0);
        ASSERT_TRUE(waitForCalls());
        EXPECT_EQ(delegate_->code, c.code);
        EXPECT_EQ(op_->errMsg(), c.text);
    }
    std::string log = ::testing::internal::GetCapturedStderr();
    fnd::log::setLevel(level);
    EXPECT_NE(log.find("/ApplePush/token_save.php"), std::string::npos);
    // Even escaped, the token would still contain "dev", so this shows that the token is left out
    // of the log entirely.
    EXPECT_EQ(log.find("dev"), std::string::npos);
    // The token comes back whole as one item, so its & was escaped on the wire rather than
    // splitting the query.
    EXPECT_EQ(last(path).queryItems, (std::vector<std::pair<std::string, std::string>>{
                                         {"cid", "cid7"}, {"uid", "8023"}, {"token", "dev&tok"}}));
}

TEST_F(PushTest, Recommendations) {
    const std::string path = m_ + "/Other/get_friend_app.php";
    // A missing cid returns -1 without sending anything.
    EXPECT_EQ(op_->drosk_get_droskrecommend_async(std::nullopt), -1);
    EXPECT_EQ(op_->drosk_get_droskrecommend_async("cid7"), 0);
    ASSERT_TRUE(waitForCalls());
    EXPECT_EQ(delegate_->value["date"], "2026-12-01");
    ASSERT_EQ(delegate_->value["apps"].size(), 2u);
    EXPECT_EQ(delegate_->value["apps"][1],
              (nlohmann::json{{"name", "美图拼贴"},
                              {"image", "https://apps.example/i/2.png"},
                              {"link", "https://apps.example/a/2"}}));
    // Without a date, refused or failing: nothing is reported.
    for (const Reply& reply :
         {Reply::text("<xml><result>0000</result></xml>"),
          Reply::text(standin_.fixture("refused.xml")), Reply::text("", 500)}) {
        // Replies without a date, refusals and status errors all end without a report. Only errMsg
        // changes, so after the loop it holds the "500" of the last case.
        standin_.answer(path, reply);
        delegate_->calls.clear();
        op_->drosk_get_droskrecommend_async("cid7");
        ASSERT_TRUE(waitForIdle());
        EXPECT_TRUE(delegate_->calls.empty());
    }
    EXPECT_EQ(op_->errMsg(), "500");
}

// types.type may be a list or a single string. The following each give a nil report: a numeric
// type with a message instead of a code, a code other than 0000, or a body that is not JSON.
TEST_F(PushTest, ContentPushTypes) {
    const std::string path = a_ + "/drosk_camera/get_share_keyword_list_iphone.php";
    struct Case {
        const char* name;
        std::string body;
        std::optional<nlohmann::json> types;
    };
    const std::vector<Case> cases = {
        {"list", standin_.fixture("content_push.json"), nlohmann::json{"风景", "人像"}},
        {"one text", R"({"xml":{"result":{"code":"0000"},"types":{"type":"街拍"}}})",
         nlohmann::json{"街拍"}},
        {"by message", R"({"xml":{"result":{"msg":"获取成功"},"types":{"type":3}}})", std::nullopt},
        {"refused", R"({"xml":{"result":{"code":"1"},"types":{"type":"x"}}})", std::nullopt},
        {"not JSON", "<xml/>", std::nullopt},
    };
    // lat is a number while long is a string. The form names below show that weibo goes out as
    // account, with appname and version added.
    nlohmann::json dic = {{"weibo", {{"sina", "tok"}}}, {"atwho", {"林"}}, {"content", "西湖"},
                          {"location_name", "杭州"},    {"lat", 30.2},     {"long", "120.1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        standin_.answer(path, Reply::json(c.body));
        delegate_->calls.clear();
        op_->pushContenWithDic_withDelegate(dic, delegate_);
        ASSERT_TRUE(waitForCalls());
        // gotNil must be set exactly when no types are expected.
        EXPECT_EQ(delegate_->gotNil, !c.types);
        if (c.types) {
            EXPECT_EQ(delegate_->value, *c.types);
        }
    }
    EXPECT_EQ(names(last(path)),
              (std::vector<std::string>{"appname", "version", "content", "location_name", "lat",
                                        "long", "atwho", "account"}));
    // Without a "weibo" container nothing is sent.
    standin_.server().clearRequests();
    // Without weibo, nothing is started, and this is checked right away rather than after a wait.
    op_->pushContenWithDic_withDelegate({{"content", "x"}}, delegate_);
    EXPECT_FALSE(op_->formRequestRunning());
    EXPECT_EQ(standin_.server().requestCount(), 0u);
}

// The first cover request fetches the picture and archives it. A second one for the same tag
// reuses the archived bytes without a new fetch.
TEST_F(PushTest, CoverLinksReuseAnArchivedPicture) {
    const int& posted = countCoverUpdates();
    auto pictureRequests = [&] { return standin_.requestsTo("/pictures/cover.jpg").size(); };

    op_->getCoverBtnsLink_withDelegate_tag("home top", delegate_, 3);
    // The cover result arrives only as a notification, so the test waits on the posted count.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return posted == 1; }));
    auto record = fnd::plist::unarchive(HttpOperator::coverArchivePath(3)).value_or(nullptr);
    EXPECT_EQ(record["url"], "https://promo.example/winter");
    EXPECT_EQ(record["img_link"], standin_.url("/pictures/cover.jpg"));
    // The picture is stored as binary in the archive; the served picture is expected to be 10
    // bytes.
    EXPECT_EQ(record["pic"].get_binary().size(), 10u);
    EXPECT_EQ(pictureRequests(), 1u);
    EXPECT_EQ(last(m_ + "/Ad/drosk_camera_ads.php").queryItems,
              (std::vector<std::pair<std::string, std::string>>{{"ctype", "iphone"},
                                                                {"pos", "home top"}}));

    op_->getCoverBtnsLink_withDelegate_tag("home top", delegate_, 3);
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return posted == 2; }));
    EXPECT_EQ(pictureRequests(), 1u);
    EXPECT_EQ(
        fnd::plist::unarchive(HttpOperator::coverArchivePath(3))->value("pic", nlohmann::json()),
        record["pic"]);

    // A picture address that is not a web address is never fetched; a failure still posts.
    standin_.answer(m_ + "/Ad/drosk_camera_ads.php",
                    Reply::text("<adv><pic>file%3A%2F%2F%2Fetc%2Fpasswd</pic></adv>"));
    // Tag 4 gets its own archive, kept apart from the record under tag 3.
    op_->getCoverBtnsLink_withDelegate_tag("x", delegate_, 4);
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return posted == 3; }));
    // The record for tag 4 is archived, but it has no pic entry.
    EXPECT_FALSE(fnd::plist::unarchive(HttpOperator::coverArchivePath(4))->contains("pic"));
    // A dropped answer still posts, which brings the count to 4.
    standin_.answer(m_ + "/Ad/drosk_camera_ads.php", Reply::close());
    op_->getCoverBtnsLink_withDelegate_tag("x", delegate_, 4);
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return posted == 4; }));
}

// The earlier answer's picture is held back until the later answer has been archived. When it
// finally arrives, it must not overwrite the record for tag 3.
TEST_F(PushTest, ALatePictureOfAnEarlierAnswerKeepsTheLaterRecord) {
    const int& posted = countCoverUpdates();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The handler blocks on released for up to ten seconds, holding the first fetch open. wait_for
    // caps the wait if set_value is never reached.
    standin_.answer("/pictures/old.jpg", [released](const RecordedRequest&) {
        released.wait_for(std::chrono::seconds(10));
        return typedReply("OLD", "image/jpeg");
    });
    standin_.answer("/pictures/new.jpg", typedReply("NEW", "image/jpeg"));
    auto answerWith = [&](const std::string& date, const std::string& picture) {
        standin_.answer(m_ + "/Ad/drosk_camera_ads.php",
                        Reply::text("<adv><date>" + date + "</date><pic>" + standin_.url(picture) +
                                    "</pic></adv>"));
    };

    answerWith("1", "/pictures/old.jpg");
    op_->getCoverBtnsLink_withDelegate_tag("top", delegate_, 3);
    // Waiting for the old picture request makes sure the first fetch has started before the second
    // answer is set.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil(
        [&] { return standin_.requestsTo("/pictures/old.jpg").size() == 1; }));
    answerWith("2", "/pictures/new.jpg");
    op_->getCoverBtnsLink_withDelegate_tag("top", delegate_, 3);
    // The first post comes from the second request; releasing only after it makes the old picture
    // finish last.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return posted == 1; }));
    release.set_value();
    // The second post comes from the late old picture, yet the record still carries date "2" and
    // the new picture link.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return posted == 2; }));
    auto record = fnd::plist::unarchive(HttpOperator::coverArchivePath(3)).value_or(nullptr);
    EXPECT_EQ(record["date"], "2");
    EXPECT_EQ(record["img_link"], standin_.url("/pictures/new.jpg"));
}

// status and reslutcode are accepted as numbers or as numeric strings. With status 1, the codes 0,
// 3 and "7" come through, while 8 gives -1. A confirm with status 1 gives 1. Any other status, a
// list as status, or a body that is not JSON gives -1.
TEST_F(PushTest, PrintGameResults) {
    const std::string path =
        std::string(MakerServiceStandin::kTopicWeb) + "/topic/printtest/index.php";
    struct Case {
        std::string body;
        bool confirm;
        int result;
    };
    const std::vector<Case> cases = {
        {R"({"status":1,"reslutcode":3})", false, 3},
        {R"({"status":1,"reslutcode":0})", false, 0},
        {R"({"status":1,"reslutcode":8})", false, -1},
        {R"({"status":2,"reslutcode":3})", false, -1},
        {R"({"status":"1","reslutcode":"7"})", false, 7},
        {R"({"status":[1]})", false, -1},
        {R"({"status":1})", true, 1},
        {R"({"status":2})", true, -1},
        {"not json", false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        standin_.answer(path, Reply::json(c.body));
        delegate_->calls.clear();
        // The call returns 0 right away, and the result arrives through delegate_->code.
        EXPECT_EQ(
            op_->getGameResultWithDic_isConfirm({{"odreNum", "NO2026"}, {"key", "k&1"}}, c.confirm),
            0);
        ASSERT_TRUE(waitForCalls());
        EXPECT_EQ(delegate_->code, c.result);
    }
    auto r = last(path);
    EXPECT_EQ(r.method, "POST");
    // appkey is the last query item: an MD5 of the order number odreNum followed by kGameSuffix.
    EXPECT_EQ(r.queryItems.back(),
              (std::pair<std::string, std::string>{
                  "appkey", HttpOperator::md5Hash(std::string("NO2026") +
                                                  MakerServiceStandin::kGameSuffix)}));
    EXPECT_EQ(r.queryItems[0], (std::pair<std::string, std::string>{"r", "api/game"}));
    EXPECT_EQ(op_->gameDic()["odreNum"], "NO2026");
    // With no network the call fails at once with -1. gameDic still holds "NO2026" afterwards, so
    // the rejected dictionary was not stored.
    net::Reachability::setOverride(net::NetworkState::None);
    EXPECT_EQ(op_->getGameResultWithDic_isConfirm({{"odreNum", "2"}}, false), -1);
    EXPECT_EQ(op_->errMsg(), "没有网络");
    EXPECT_EQ(op_->gameDic()["odreNum"], "NO2026");
}

}  // namespace
}  // namespace zorvan::testing
