// Partner binding, one-step partner registration and the wap entry.
#include "fnd/file.h"
#include "fnd/notification_center.h"
#include "fnd/plist.h"
#include "fnd/str.h"
#include "maker_service_test.h"

namespace zorvan::testing {
namespace {

// Counts the posts of kWapFinishNotification through an observer registered for each test.
class PartnerTest : public MakerServiceTest {
  protected:
    void SetUp() override {
        MakerServiceTest::SetUp();
        // Keeping the observer object as a member holds it alive for the whole test.
        observer_ = std::make_shared<fnd::Object>();
        fnd::NotificationCenter::defaultCenter().addObserver(
            observer_, HttpOperator::kWapFinishNotification,
            [this](const fnd::Notification&) { ++posted_; });
    }
    // Reads the plist written at wapArchivePath, giving null when nothing can be read.
    nlohmann::json archive() {
        return fnd::plist::unarchive(HttpOperator::wapArchivePath()).value_or(nullptr);
    }
    const std::string wap_ = std::string(MakerServiceStandin::kTopicWeb) +
                             "/topic/interface/vozerarorad_topic_list_iphone_v2.php";
    std::shared_ptr<fnd::Object> observer_;
    int posted_ = 0;
};

TEST_F(PartnerTest, WapEntryArchivesTheEntryAndPosts) {
    const nlohmann::json bound = {{"droskweibo", {{"uid", "5521"}, {"token", "t&1"}}}};
    // Each case gives the account, the reply, the archive it expects (null means not checked) and
    // whether a psid item is sent.
    struct Case {
        const char* name;
        nlohmann::json account;
        Reply reply;
        nlohmann::json archived;
        bool sendsPayload;
    };
    // An account without droskweibo sends only v, and the unreadable reply archives an empty
    // object.
    const std::vector<Case> cases = {
        {"bound",
         bound,
         Reply::text(standin_.fixture("wap.xml")),
         {{"result", "0000"},
          {"URL", "https://topic.example/wap?is_wifi=1&framename=droskcamera&p=1"},
          {"notice", "新话题上线"},
          {"name", "话题广场"},
          {"img", "https://topic.example/i/entry.png"}},
         true},
        {"not bound", {{"qq", "1"}}, Reply::text(standin_.fixture("wap.xml")), nullptr, false},
        {"refused",
         bound,
         Reply::text("<root><wap_enter><result>1001</result><link>x</link></wap_enter></root>"),
         {{"result", "1001"}},
         true},
        {"unreadable", bound, Reply::text("<root><wap"), nlohmann::json::object(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int before = posted_;
        standin_.answer(wap_, c.reply);
        op_->wap_enter_withDelegate(c.account, delegate_);
        // The post arrives later on the main run loop, so the loop runs until the count rises.
        ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return posted_ > before; }));
        auto r = last(wap_);
        EXPECT_EQ(r.queryItems.front(), (std::pair<std::string, std::string>{"v", "320"}));
        EXPECT_EQ(r.queryItems.size(), c.sendsPayload ? 2u : 1u);
        EXPECT_FALSE(op_->user_wap_enterString().empty());
        EXPECT_EQ(op_->is_bind_drosk(), c.account.contains("droskweibo"));
        // The stored enter string is "psid=" followed by the escaped value of the second query
        // item.
        if (c.sendsPayload) {
            EXPECT_EQ("psid=" + fnd::str::percentEscape(r.queryItems[1].second),
                      op_->user_wap_enterString());
        }
        if (!c.archived.is_null()) {
            EXPECT_EQ(archive(), c.archived);
        }
    }
    // With the network off nothing is sent and only the text tells.
    net::Reachability::setOverride(net::NetworkState::None);
    standin_.server().clearRequests();
    // With the network off, the error text is set at once and no form request starts.
    op_->wap_enter_withDelegate(bound, delegate_);
    EXPECT_EQ(op_->errMsg(), "没有网络");
    EXPECT_FALSE(op_->formRequestRunning());
    EXPECT_EQ(standin_.server().requestCount(), 0u);
}

TEST_F(PartnerTest, OneStepRegistrationKeepsEveryValueWhole) {
    // The token holds "&sid=" so the test can check that it stays one value and adds no second
    // sid.
    nlohmann::json account = {{"access_token", "ab&sid=evil"},
                              {"uid", "5521"},
                              {"access_token_secret", "s=1"},
                              {"partner", "sina"},
                              {"atype", "2"}};
    op_->droskOneReg_partner_withDelegate(account, delegate_);
    ASSERT_TRUE(waitForCalls());
    auto r =
        last(std::string(MakerServiceStandin::kApi) + "/partner_login/create_bind_account.php");
    EXPECT_EQ(r.method, "POST");
    // ctype comes first, then the account values under partner, sid, token, secret and atype.
    EXPECT_EQ(r.queryItems,
              (std::vector<std::pair<std::string, std::string>>{{"ctype", "drosk_lumivo_iphone"},
                                                                {"partner", "sina"},
                                                                {"sid", "5521"},
                                                                {"token", "ab&sid=evil"},
                                                                {"secret", "s=1"},
                                                                {"atype", "2"}}));
    // The delegate gets the answer fields as a JSON object.
    EXPECT_EQ(delegate_->value, (nlohmann::json{{"result", "0000"},
                                                {"password", "k29xq"},
                                                {"message", "ok"},
                                                {"drosk_id", "80232001"},
                                                {"nickname", "周一舟"}}));
    standin_.answer(
        std::string(MakerServiceStandin::kApi) + "/partner_login/create_bind_account.php",
        Reply::close());
    // A closed connection makes the delegate get nil. waitForCalls(2) counts this call along with
    // the first, because calls are not cleared here.
    op_->droskOneReg_partner_withDelegate(account, delegate_);
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_TRUE(delegate_->gotNil);
}

TEST_F(PartnerTest, BindingSendsThePayloadAndReadsItsJsonAnswer) {
    // The double slash in the path is part of what the binding request uses.
    const std::string path =
        std::string(MakerServiceStandin::kApi) + "//drosk_camera/sns/bind_drosk.php";
    nlohmann::json account = {{"uid", "5521"}, {"partner", "sina"}};
    op_->DroskReg_partner_withDelegate(account, delegate_);
    ASSERT_TRUE(waitForCalls());
    auto r = last(path);
    ASSERT_EQ(r.queryItems.size(), 3u);
    EXPECT_EQ(r.queryItems[0],
              (std::pair<std::string, std::string>{"appname", "drosk_lumivo_iphone"}));
    EXPECT_EQ(r.queryItems[2].first, "psid");
    EXPECT_EQ(delegate_->value["drosk_id"], "80232002");
    EXPECT_EQ(delegate_->value["tips"], "绑定成功");
    // A good answer gives seven keys, including drosk_id and tips.
    EXPECT_EQ(delegate_->value.size(), 7u);

    struct Case {
        const char* name;
        Reply reply;
        nlohmann::json value;
    };
    // Wrong value types keep only result, text that is not JSON gives an empty object, and a
    // dropped connection gives null.
    const std::vector<Case> cases = {
        {"wrong types",
         Reply::text("{\"drosk-id\":[1],\"result\":\"0001\"}"),
         {{"result", "0001"}}},
        {"not JSON", Reply::text("<html>"), nlohmann::json::object()},
        {"dropped", Reply::close(), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        standin_.answer(path, c.reply);
        // Clearing calls makes waitForCalls wait for this case's call alone.
        delegate_->calls.clear();
        op_->DroskReg_partner_withDelegate(account, delegate_);
        ASSERT_TRUE(waitForCalls());
        EXPECT_EQ(delegate_->value, c.value);
    }
}

}  // namespace
}  // namespace zorvan::testing
