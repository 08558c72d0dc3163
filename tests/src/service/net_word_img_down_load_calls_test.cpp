/*
 * Exercises the service calls of the net_word_img_down_load singleton against the fixture's stub:
 * balance, cities, my-page data, setting and fetching the blacklist, the awaiting-check messages,
 * evaluations and the share report. Each test scripts answers per path, makes the call, then
 * inspects the recorded calls: the host role chosen, the parameters, the posting form and the
 * number of attempts. Several calls are shown to try twice on failure, to renew the token once on
 * "205" and repeat, and to send nothing when signed out or offline. Background calls are awaited
 * by running the main run loop until a notice arrives, or by waiting for background work to go
 * idle.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fnd/file.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "service/net_word_img_down_load.h"
#include "service_test_fixture.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

class ClientCallsTest : public ServiceTest {
  protected:
    // Every test talks to the same shared object, so state it keeps, such as the awaiting-check
    // list, is set explicitly before it is checked.
    std::shared_ptr<net_word_img_down_load> client() {
        return net_word_img_down_load::share_instance();
    }
    // The blacklist is archived in the sandbox documents directory under the client's own file
    // name.
    static std::string blackListFile() {
        return fnd::Sandbox::documentsPath(net_word_img_down_load::kBlackListFile);
    }
};

// A signed-in balance request goes to the "web" role with the user id, the current token and type
// "follow".
TEST_F(ClientCallsTest, BalanceAttemptsAndRenewal) {
    signIn();
    EXPECT_EQ(client()->get_my_money(), "128");  // the fixture's number, as text
    auto call = stub_->calls("/mobile_app/user/get_balance.php").at(0);
    EXPECT_EQ(call.role, "web");
    EXPECT_EQ(call.param,
              (Json{{"user_id", "1001"}, {"access_token", "token-0"}, {"type", "follow"}}));

    // clear() resets the recorded calls. Two scripted "500" codes show two attempts, followed by
    // the failure text.
    stub_->clear();
    stub_->script("/mobile_app/user/get_balance.php",
                  {StubAnswer::code("500"), StubAnswer::code("500")});
    EXPECT_EQ(client()->get_my_money(), "获取失败");
    EXPECT_EQ(stub_->count("/mobile_app/user/get_balance.php"), 2u);

    // The service forgets the token: one renewal, then the repeat with the new one.
    stub_->clear();
    // With token-0 no longer accepted, the client renews exactly once and repeats. That makes two
    // balance calls, the second carrying token-1.
    stub_->expireToken();
    EXPECT_EQ(client()->get_my_money(), "128");
    auto calls = stub_->calls("/mobile_app/user/get_balance.php");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].text("access_token"), "token-1");
    EXPECT_EQ(stub_->renewals(), 1u);
}

// On Wi-Fi the same call is sent to the "wifi_api" role instead of "web".
TEST_F(ClientCallsTest, BalanceOnWifiGoesToTheWifiApiHost) {
    signIn();
    net::Reachability::setOverride(net::NetworkState::WiFi);
    EXPECT_EQ(client()->get_my_money(), "128");
    EXPECT_EQ(stub_->calls("/mobile_app/user/get_balance.php").at(0).role, "wifi_api");
}

// Without signIn there is no user or token, so no request is sent and the failure text is returned
// directly.
TEST_F(ClientCallsTest, SignedOutBalanceFailsWithoutRequest) {
    EXPECT_EQ(client()->get_my_money(), "获取失败");
    EXPECT_EQ(stub_->count("/mobile_app/user/get_balance.php"), 0u);
}

// The city list needs no sign-in, and its parameter is the array [1]. In the table, a "200" answer
// with empty, wrong-typed or null data gives an empty list. An HTTP failure, another code or text
// that is not JSON gives no list.
TEST_F(ClientCallsTest, Cities) {
    const char* path = "/mobile_app/event/get_location.php";
    auto cities = client()->get_my_city_info();
    ASSERT_TRUE(cities);
    EXPECT_EQ(cities->size(), 2u);
    EXPECT_EQ(stub_->calls(path).at(0).param, Json::array({1}));

    struct Case {
        const char* name;
        StubAnswer answer;
        std::optional<std::size_t> size;
    };
    const std::vector<Case> cases = {
        {"empty list", StubAnswer::code("200", Json::array()), 0},
        {"data of the wrong type", StubAnswer::code("200", "x"), 0},
        {"null data", StubAnswer::json({{"code", "200"}, {"data", nullptr}}), 0},
        {"HTTP 500", StubAnswer::http(500), std::nullopt},
        {"other code", StubAnswer::code("300", Json::array({1})), std::nullopt},
        {"not JSON", StubAnswer::raw("{"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stub_->script(path, {c.answer});
        auto result = client()->get_my_city_info();
        // Presence is asserted first, so result is dereferenced only when a list is expected.
        ASSERT_EQ(result.has_value(), c.size.has_value());
        if (c.size) {
            EXPECT_EQ(result->size(), *c.size);
        }
    }
}

// A successful download posts kMyInfoFinished with the user id as its value and caches the answer
// under that id, where role "model" is read back.
TEST_F(ClientCallsTest, MyPageDataIsCachedAndAnnounced) {
    signIn();
    auto finished = count(net_word_img_down_load::kMyInfoFinished);
    auto failed = count(net_word_img_down_load::kMyInfoFailed);
    client()->down_my_info();
    EXPECT_EQ(finished->count, 1);
    EXPECT_EQ(finished->lastValue, "1001");
    auto entry = net_work_fun::net_fun_instance()->get_my_info_by_id("1001");
    EXPECT_EQ(entry["role"], "model");

    // Two failures: the error notice, and the cache keeps its entry.
    stub_->script("/mobile_app/user/my.php", {StubAnswer::http(500), StubAnswer::code("500")});
    // Two failing attempts produce only one error notice, and the cached entry is left untouched.
    client()->down_my_info();
    EXPECT_EQ(failed->count, 1);
    EXPECT_EQ(net_work_fun::net_fun_instance()->get_my_info_by_id("1001")["role"], "model");

    // Offline: the error notice without a request.
    stub_->clear();
    net::Reachability::setOverride(net::NetworkState::None);
    // Offline, the error notice count goes to 2 without any request being made.
    client()->down_my_info();
    EXPECT_EQ(failed->count, 2);
    EXPECT_EQ(stub_->count("/mobile_app/user/my.php"), 0u);
}

TEST_F(ClientCallsTest, MyPageDataStartedByItsNotification) {
    signIn();
    auto finished = count(net_word_img_down_load::kMyInfoFinished);
    // The "DOWN_LOAD_MY_INFO" notification starts the download only after this registration.
    client()->observe_call_notifications();
    fnd::NotificationCenter::defaultCenter().post("DOWN_LOAD_MY_INFO");
    EXPECT_TRUE(fnd::RunLoop::main().runUntil([&] { return finished->count == 1; }, 10));
}

// The block call is posted as a plain body to the "api" role even on Wi-Fi, carrying blacklist_id
// and set.
TEST_F(ClientCallsTest, BlockingIsPostedAsPlainBodyToTheApiHost) {
    signIn();
    net::Reachability::setOverride(net::NetworkState::WiFi);  // never the Wi-Fi twin
    EXPECT_TRUE(client()->set_black_list_by_user_id_with_on_off("1007", "on"));
    auto call = stub_->calls("/mobile_app/user/set_blacklist.php").at(0);
    EXPECT_EQ(call.posting, EnvelopeForm::Plain);
    EXPECT_EQ(call.role, "api");
    EXPECT_EQ(call.text("blacklist_id"), "1007");
    EXPECT_EQ(call.text("set"), "on");
    stub_->script("/mobile_app/user/set_blacklist.php",
                  {StubAnswer::code("205"), StubAnswer::code("1")});
    // "205" causes one renewal and a repeat. The repeat's code "1" makes the call return false.
    EXPECT_FALSE(client()->set_black_list_by_user_id_with_on_off("1007", "off"));
    EXPECT_EQ(stub_->renewals(), 1u);
}

// Fetching the list archives it to the file and posts kBlackListLoaded with the array as its
// value. An empty list deletes the file and posts null. Failures leave the file as it was and post
// nothing.
TEST_F(ClientCallsTest, BlockListFile) {
    signIn();
    auto loaded = count(net_word_img_down_load::kBlackListLoaded);
    client()->get_black_list();
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return loaded->count == 1; }, 10));
    auto archived = fnd::plist::unarchive(blackListFile());
    ASSERT_TRUE(archived);
    EXPECT_EQ((*archived)[0]["user_id"], "1007");
    EXPECT_TRUE(loaded->lastValue.is_array());

    // An answer without a list deletes the file and posts no list.
    stub_->script("/mobile_app/user/get_blacklist.php", {StubAnswer::code("200", Json::array())});
    client()->get_black_list();
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return loaded->count == 2; }, 10));
    EXPECT_FALSE(fnd::file::exists(blackListFile()));
    EXPECT_TRUE(loaded->lastValue.is_null());

    // Failures keep the file as it was and post nothing.
    fnd::plist::archive(Json::array({"x"}), blackListFile());
    stub_->script("/mobile_app/user/get_blacklist.php",
                  {StubAnswer::http(500), StubAnswer::code("9")});
    client()->get_black_list();
    // No notice is expected here, so the test waits for background work to go idle rather than for
    // a count.
    fnd::dispatch::waitForBackgroundIdle(10);
    EXPECT_EQ(loaded->count, 2);
    EXPECT_TRUE(fnd::file::exists(blackListFile()));
}

// The answer's array of {user, msg_list} entries becomes an object keyed by the user id as text.
// In the table, any code but "205" counts as the answer, even "500" or no code at all. Missing
// data empties the list. HTTP failures keep it and post nothing. "205" twice empties it and posts
// nothing.
TEST_F(ClientCallsTest, AwaitingCheckTakesEveryCodeBut205AsTheAnswer) {
    signIn();
    auto loaded = count(net_word_img_down_load::kWaitForCheckLoaded);
    client()->get_card_check();
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return loaded->count == 1; }, 10));
    const Json dic = client()->_wait_for_check_msg_dic();
    EXPECT_EQ(dic["1007"][0]["msg"], "约拍确认");  // the number 1007 read as text
    EXPECT_TRUE(dic.contains("1010"));

    // oneMessage is the answer's shape, and filled is the object it should turn into: "2002" maps
    // to its msg_list.
    const Json oneMessage =
        Json::array({{{"user", "2002"}, {"msg_list", {{{"msg", "到场确认"}}}}}});
    const Json filled = {{"2002", {{{"msg", "到场确认"}}}}};
    struct Case {
        const char* name;
        std::vector<StubAnswer> answers;
        bool posted;
        Json after;  // the list afterwards (the loaded one when it stays)
    };
    const std::vector<Case> cases = {
        {"another code fills the list", {StubAnswer::code("500", oneMessage)}, true, filled},
        {"another code without data empties it", {StubAnswer::code("500")}, true, Json::object()},
        {"no code at all", {StubAnswer::json({{"data", oneMessage}})}, true, filled},
        {"205 then 216: one renewal, then the answer",
         {StubAnswer::code("205"), StubAnswer::code("216")},
         true,
         Json::object()},
        {"HTTP failures keep the loaded list",
         {StubAnswer::http(500), StubAnswer::http(502)},
         false,
         dic},
        {"205 twice empties the list and posts nothing",
         {StubAnswer::code("205"), StubAnswer::code("205")},
         false,
         Json::object()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the loaded list, because the previous case may have replaced or
        // emptied it.
        client()->set_wait_for_check_msg_dic(dic);
        int before = loaded->count;
        stub_->script("/mobile_app/user/get_date_info_list.php", c.answers);
        client()->get_card_check();
        // Some cases post nothing, so the test waits for background work to go idle instead of
        // waiting on the notice count.
        ASSERT_TRUE(fnd::dispatch::waitForBackgroundIdle(10));
        EXPECT_EQ(loaded->count - before, c.posted ? 1 : 0);
        EXPECT_EQ(client()->_wait_for_check_msg_dic(), c.after);
    }
}

// Evaluations are fetched by a static call posted as a form. Page 2 gives limit "20,10", that is
// page times 10 and then 10. The code is not examined: data that is a list is returned, any other
// shape or no data gives an empty list, and only an HTTP failure gives no result.
TEST_F(ClientCallsTest, Evaluations) {
    const char* path = "/mobile_app/event/get_comment_list.php";
    auto list = net_word_img_down_load::get_pj_data_by_id_page("9", 2);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 1u);
    auto call = stub_->calls(path).at(0);
    EXPECT_EQ(call.posting, EnvelopeForm::Form);
    EXPECT_EQ(call.text("limit"), "20,10");

    struct Case {
        const char* name;
        StubAnswer answer;
        std::optional<Json> result;
    };
    const std::vector<Case> cases = {
        {"code not examined", StubAnswer::code("500", {{"data", {1}}}), Json::array({1})},
        {"another shape", StubAnswer::code("200", {{"data", "x"}}), Json::array()},
        {"no data", StubAnswer::code("200"), Json::array()},
        {"HTTP 500", StubAnswer::http(500), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stub_->script(path, {c.answer});
        EXPECT_EQ(net_word_img_down_load::get_pj_data_by_id_page("9", 0), c.result);
    }
}

// The report is sent in the background, so the test runs the main loop until one call is recorded.
// The nullopt dmid is left out of the parameters, while the nullopt callback data is sent as "".
TEST_F(ClientCallsTest, ShareReportIsSentInTheBackground) {
    net_word_img_down_load::
        upload_share_success_with_userid_src_id_dmid_share_link_share_type_share_back_data(
            "1001", "src", std::nullopt, "https://x", "wx", std::nullopt);
    const char* path = "/mobile_app/share/share_callback.php";
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return stub_->count(path) == 1; }, 10));
    auto call = stub_->calls(path).at(0);
    EXPECT_EQ(call.param, (Json{{"user_id", "1001"},
                                {"soure_id", "src"},
                                {"share_link", "https://x"},
                                {"share_type", "wx"},
                                {"share_callback_data", ""}}));
    // The stub recorded no malformed envelope.
    EXPECT_TRUE(stub_->envelopeErrors().empty());
}

}  // namespace
}  // namespace zorvan::testing
