// Bad parameters to the endpoints the demo service answers from its store.
#include <gtest/gtest.h>

#include <vector>

#include "demo_service_fixture.h"

namespace zorvan::testing {
namespace {

// Every case gets HTTP 200; the refusal is carried in the body's "code" and, for the account
// pages, in a nested "data.code".
TEST_F(DemoServiceTest, AnswersBadParametersOfItsStoreEndpointsWithTheServicesErrorForm) {
    start();
    Session s = signUp("13900000081", "pass-s");
    ASSERT_FALSE(s.token.empty());
    const Json me = {{"user_id", s.userId}, {"access_token", s.token}};
    // Copies me and lays extra over it, so a case can replace user_id with someone else's id while
    // keeping s's token.
    auto with = [&](Json extra) {
        Json param = me;
        param.update(extra);
        return param;
    };
    // The error form each family gives: "201" with a message for a wrong parameter, "205" for a
    // call that does not act for the token's owner, "216" for a renewal it refuses, and the
    // account pages' {"code": "0", "msg"} (the card save's {"code": 0}) inside a "200".
    struct Case {
        const char* name;
        const char* path;
        Posting posting;
        Json param;
        // An empty dataCode means only the top-level code is checked; "0" marks the families that
        // answer "200" and refuse inside "data".
        std::string code, dataCode = "";
    };
    // The posting differs by family: most endpoints take multipart, the evaluation list takes a
    // form, and the awaiting list takes a plain body.
    const auto M = Posting::Multipart, F = Posting::Form, P = Posting::Plain;
    const std::vector<Case> cases = {
        {"search without a query", "/mobile_app/event/search.php", M, {{"limit", "0,20"}}, "201"},
        {"search with a text query",
         "/mobile_app/event/search.php",
         M,
         {{"query", "x"}, {"limit", "a,b"}},
         "201"},
        {"card of a path",
         "/mobile_app/event/get_detail_info.php",
         M,
         {{"v_id", "../1001"}},
         "201"},
        {"card of nobody", "/mobile_app/event/get_detail_info.php", M, {{"v_id", "99999"}}, "201"},
        {"card without an id", "/mobile_app/event/get_detail_info.php", M, Json::object(), "201"},
        {"follow of nobody", "/mobile_app/user/set_user_follow.php", M, with({{"v_id", "99999"}}),
         "201"},
        {"follow of oneself", "/mobile_app/user/set_user_follow.php", M, with({{"v_id", s.userId}}),
         "201"},
        {"follow without a token",
         "/mobile_app/user/set_user_follow.php",
         M,
         {{"v_id", "1001"}},
         "205"},
        {"follow list of a path",
         "/mobile_app/user/get_user_follow.php",
         M,
         {{"v_id", "../1"}},
         "201"},
        {"fans of nobody named",
         "/mobile_app/user/get_user_by_follow.php",
         M,
         {{"v_id", ""}},
         "201"},
        {"friends of no type", "/mobile_app/user/get_fiend_list.php", M, with({{"type", "x"}}),
         "201"},
        {"friend totals of another", "/mobile_app/user/get_fiend_total.php", M,
         with({{"user_id", "1001"}}), "205"},
        {"balance without a token",
         "/mobile_app/user/get_balance.php",
         M,
         {{"user_id", s.userId}},
         "205"},
        {"editor of another", "/mobile_app/user/edit_user.php", M, with({{"user_id", "1001"}}),
         "205"},
        {"save of no card", "/mobile_app/user/edit_user_post.php", M,
         with({{"pic_arr", "x"}, {"nickname", 5}}), "200", "0"},
        {"mine without a token", "/mobile_app/user/my.php", M, {{"user_id", s.userId}}, "205"},
        {"evaluations of a path",
         "/mobile_app/event/get_comment_list.php",
         F,
         {{"v_id", "../1"}, {"limit", "x"}},
         "201"},
        {"awaiting of another", "/mobile_app/user/get_date_info_list.php", P,
         with({{"user_id", "1001"}}), "205"},
        {"sign-in of no phone",
         "/account-host/app/login.php",
         M,
         {{"phone", "abc"}, {"pwd", ""}},
         "200",
         "0"},
        {"registration of no role",
         "/account-host/app/reg.php",
         M,
         {{"phone", "13900000082"}, {"pwd", "x"}, {"verify_code", "1"}},
         "200",
         "0"},
        {"reset of no phone",
         "/account-host/app/reset.php",
         M,
         {{"phone", ""}, {"pwd", "x"}},
         "200",
         "0"},
        {"renewal of nothing", "/account-host/app/token.php", M, Json::object(), "216"},
        {"code to no phone",
         "/mobile_app/event/sent_verify_code.php",
         M,
         {{"phone", "12"}},
         "200",
         "0"},
        {"code check of no code",
         "/mobile_app/event/verify_phone_code.php",
         M,
         {{"phone", "13900000083"}},
         "200",
         "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case goes through the same envelope the application uses, with its own posting.
        auto response = request_envelope::post(base_ + c.path, *request_envelope::build(c.param),
                                               c.posting, 10);
        EXPECT_EQ(response.status, 200) << response.body;
        const Json answer = fnd::json::parse(response.body).value_or(Json());
        EXPECT_EQ(fnd::json::text(answer, "code"), c.code) << response.body;
        // Only the cases that set a dataCode look inside "data".
        if (!c.dataCode.empty()) {
            EXPECT_EQ(fnd::json::text(fnd::json::member(answer, "data"), "code"), c.dataCode)
                << response.body;
        }
    }
    // Nothing refused changed the store: the user follows nobody and has no card saved.
    EXPECT_EQ(fnd::json::text(data("/mobile_app/user/get_fiend_total.php", me), "follow_total"),
              "0");
    // The zero follow total covers the refused follows of nobody and of oneself. The default
    // nickname, built from the phone's last four digits (0081 for 13900000081), shows that the
    // save with pic_arr "x" and a number as nickname wrote nothing.
    EXPECT_EQ(fnd::json::text(data("/mobile_app/user/edit_user.php", me), "nickname"), "用户0081");
}

}  // namespace
}  // namespace zorvan::testing
