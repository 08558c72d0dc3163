// The screen-less own-user info model: it rereads the data only for the signed-in user, names
// the share card by the nickname, asks for new icons once per change and delivers the balance.
#include <gtest/gtest.h>

#include "fnd/json.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "kit/general_fun.h"
#include "sections/mine/my_information.h"
#include "sections/mine/my_information_model.h"
#include "src/service/service_test_fixture.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

// Records the model's delegate callbacks: loads counts data reloads, and monies keeps each
// delivered balance in order.
class Owner : public fnd::Object, public my_information_delegate {
  public:
    void get_data_success() override { ++loads; }
    void get_money_success_with_val(const std::string& money) override { monies.push_back(money); }
    int loads = 0;
    std::vector<std::string> monies;
};

class OwnInfoModelTest : public ServiceTest {
  protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // Signing in as the same id the model is built for makes the model's user the signed-in
        // one, which the notification filtering below depends on.
        signIn("1001");
        owner_ = fnd::make<Owner>();
        model_ = fnd::make<my_information_model>();
        model_->init_with_id(std::string("1001"));
        model_->setInfo_delegate(owner_);
    }
    void TearDown() override {
        // The model is dropped before the base teardown, while the service fixture it talks to
        // still exists.
        model_.reset();
        ServiceTest::TearDown();
    }
    static void cacheInfo(const Json& info) {
        // The dictionary is stored under the user id inside the own-info file, the shape the model
        // reads back.
        fnd::plist::archive(Json{{"1001", info}},
                            fnd::Sandbox::documentsPath(net_work_fun::kMyInfoFile));
    }
    static void announce(const char* name, const char* id) {
        fnd::NotificationCenter::defaultCenter().postValue(name, id);
        // Five drains let handlers that queue further main-loop tasks finish before the caller
        // asserts.
        for (int i = 0; i < 5; ++i)
            fnd::RunLoop::main().drainTasks();
    }

    std::shared_ptr<Owner> owner_;
    std::shared_ptr<my_information_model> model_;
};

TEST_F(OwnInfoModelTest, RereadsOnlyForTheSignedInUser) {
    cacheInfo({{"role", "model"}, {"nickname", "小蓝"}, {"bill_url", "https://web.test/bill"}});
    general_fun::syn_info_with_droskid_with_send_id_with_dic(
        "1001", "1001", {{"receivername", "蓝蓝"}, {"city", "上海"}});
    struct Case {
        const char* notification;
        const char* id;
        int loads;
    };
    // The cases run in order and loads accumulates. Both notifications for "2002" leave it at 0,
    // and each notification for "1001" adds one, giving 1 and then 2.
    for (const Case& c : std::vector<Case>{
             {net_word_img_down_load::kMyInfoFinished, "2002", 0},
             {my_information::kIconDone, "2002", 0},
             {net_word_img_down_load::kMyInfoFinished, "1001", 1},
             {my_information::kIconDone, "1001", 2},
         }) {
        SCOPED_TRACE(std::string(c.notification) + " " + c.id);
        announce(c.notification, c.id);
        EXPECT_EQ(owner_->loads, c.loads);
    }
    // After the reloads, the role and link come from the cached dictionary, while the name and
    // city come from the chat-side person record.
    EXPECT_TRUE(model_->is_model());
    EXPECT_EQ(model_->get_url_by_key("bill_url"), "https://web.test/bill");
    EXPECT_EQ(model_->get_name(), "蓝蓝");
    EXPECT_EQ(model_->get_city(), "上海");
}

TEST_F(OwnInfoModelTest, ShareCardIsNamedByTheNicknameElseTheId) {
    struct Case {
        Json info;
        std::optional<std::string> name;
    };
    const std::vector<Case> cases = {
        {{{"nickname", "小蓝"}, {"share", {{"url", "u"}}}}, "小蓝"},
        {{{"share", {{"url", "u"}}}}, "1001"},
    };
    general_fun::syn_info_with_droskid_with_send_id_with_dic("1001", "1001",
                                                             {{"receivername", "蓝蓝"}});
    for (const auto& c : cases) {
        cacheInfo(c.info);
        model_->init_data();
        ASSERT_TRUE(model_->get_share());
        EXPECT_EQ(fnd::json::text(*model_->get_share(), "name"), c.name);
        EXPECT_EQ(fnd::json::text(*model_->get_share(), "url"), "u");
    }
}

TEST_F(OwnInfoModelTest, AsksForNewIconsOnlyWhenNameIconOrCityChange) {
    auto requests = count(my_information::kIconRequest);
    struct Step {
        Json info;
        int requests;
        std::string seen;
    };
    // Nothing has been compared yet, so no previous text is held.
    EXPECT_FALSE(model_->_pre_str());
    // The three are compared as one text: "a" + "j" is the same whether "j" is the icon or the
    // city.
    for (const Step& s : std::vector<Step>{{{{"nickname", "a"}, {"icon", "i"}}, 0, "ai"},
                                           {{{"nickname", "a"}, {"icon", "i"}}, 0, "ai"},
                                           {{{"nickname", "a"}, {"icon", "j"}}, 1, "aj"},
                                           {{{"nickname", "a"}, {"city_name", "j"}}, 1, "aj"}}) {
        SCOPED_TRACE(s.info.dump());
        cacheInfo(s.info);
        model_->init_data();
        // Trace: the first step only records "ai". The repeat matches it. Swapping the icon gives
        // "aj", which differs and makes one request. Moving "j" to the city still joins to "aj",
        // so no second request is made.
        EXPECT_EQ(requests->count, s.requests);
        EXPECT_EQ(model_->_pre_str(), s.seen);
    }
}

TEST_F(OwnInfoModelTest, RefreshFetchesTheDictionaryAndTheBalance) {
    // Lets the service client answer the refresh's own-info fetch, which the my.php count checks.
    net_word_img_down_load::share_instance()->observe_call_notifications();
    // Two failing answers are scripted for the balance. The refresh delivers the failure text
    // exactly once, and the later get_network_money call reads 128 from the stub.
    stub_->script("/mobile_app/user/get_balance.php",
                  {StubAnswer::http(500), StubAnswer::http(500)});
    model_->refresh_data();
    // The balance fetch is still running in the background right after refresh_data returns.
    EXPECT_FALSE(model_->thread_over());
    fnd::dispatch::waitForBackgroundIdle(10);
    for (int i = 0; i < 5; ++i)
        fnd::RunLoop::main().drainTasks();
    EXPECT_EQ(stub_->count("/mobile_app/user/my.php"), 1u);
    EXPECT_EQ(owner_->loads, 1);
    EXPECT_EQ(owner_->monies, std::vector<std::string>{"获取失败"});

    model_->get_network_money();
    fnd::dispatch::waitForBackgroundIdle(10);
    for (int i = 0; i < 5; ++i)
        fnd::RunLoop::main().drainTasks();
    EXPECT_TRUE(model_->thread_over());
    EXPECT_EQ(model_->get_money(), "128");
}

}  // namespace
}  // namespace zorvan::testing
