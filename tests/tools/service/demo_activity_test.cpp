// Outdoor events, evaluations, bookings and the hot lists as the demo service keeps them.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "demo/demo_people.h"
#include "demo_service_fixture.h"
#include "fnd/str.h"

namespace zorvan::testing {
namespace {

// Adds helpers over the shared service fixture that read the event, evaluation, order and awaiting
// lists and place bookings, so each test below can check the store before and after a restart.
class DemoActivityTest : public DemoServiceTest {
  protected:
    // Posts an envelope as a URL-encoded form, as the event and evaluation lists are asked.
    Json formData(const std::string& path, const Json& param) {
        // The envelope from request_envelope::build is dereferenced without a check; a non-200
        // answer is recorded as a failure, but the body is still parsed.
        auto response = request_envelope::post(base_ + path, *request_envelope::build(param),
                                               Posting::Form, 10);
        EXPECT_EQ(response.status, 200) << path << " " << response.body;
        // An unparsable body falls back to an empty Json, so the caller sees an empty "data"
        // rather than the test stopping here.
        return fnd::json::member(fnd::json::parse(response.body).value_or(Json()), "data");
    }
    // The "limit" parameter is "offset,count", so events(10) asks for "10,10", the second page of
    // ten.
    Json events(int offset) {
        return fnd::json::member(formData("/mobile_app/event/get_waipai_list.php",
                                          {{"limit", std::to_string(offset) + ",10"}}),
                                 "list");
    }
    // Scans ten pages of ten, at offsets 0 to 90, and returns the "event_join" text from the first
    // page that holds the id; an id beyond the first hundred events, or not listed at all, gives
    // "".
    std::string joined(const std::string& eventId) {
        for (int offset = 0; offset < 100; offset += 10)
            for (const auto& e : events(offset))
                if (fnd::json::text(e, "id") == eventId) return fnd::json::text(e, "event_join");
        return "";
    }
    // Uses the same "offset,10" paging as events(); the list sits one level deeper, under "data"
    // inside the envelope's "data".
    Json evaluations(const std::string& who, int offset = 0) {
        return fnd::json::member(
            formData("/mobile_app/event/get_comment_list.php",
                     {{"v_id", who}, {"limit", std::to_string(offset) + ",10"}}),
            "data");
    }
    Json orders(const std::string& a, const std::string& b) {
        // Unlike the other helpers, this posts a plain form through the shared client without the
        // envelope and checks no status; a failed answer shows up as an empty list.
        auto response = net::HttpClient::shared().send(
            net::Request::postForm(base_ + "/mobile_app/event/get_date_info.php",
                                   {{"from_send_id", a}, {"to_send_id", b}}));
        Json answer = fnd::json::parse(response.body).value_or(Json());
        return fnd::json::member(fnd::json::member(answer, "data"), "value");
    }
    // The signed-in user's messages awaiting their check, as the service client asks for them
    // (a plain body): {"code", "data"}.
    Json awaiting(const Json& param) {
        // Unlike formData, this returns the whole answer, so callers can read its "code" as well
        // as its groups.
        auto response = request_envelope::post(base_ + "/mobile_app/user/get_date_info_list.php",
                                               *request_envelope::build(param), Posting::Plain, 10);
        EXPECT_EQ(response.status, 200) << response.body;
        return fnd::json::parse(response.body).value_or(Json());
    }
    // The other person of each group, with its messages.
    static std::vector<std::pair<std::string, std::vector<std::string>>> groups(
        const Json& answer) {
        // Keeps the service's group order, which the tests rely on: the newest booking's group
        // comes first.
        std::vector<std::pair<std::string, std::vector<std::string>>> out;
        for (const auto& group : fnd::json::member(answer, "data")) {
            std::vector<std::string> messages;
            for (const auto& m : fnd::json::member(group, "msg_list"))
                messages.push_back(fnd::json::text(m, "msg"));
            out.emplace_back(fnd::json::text(group, "user"), messages);
        }
        return out;
    }
    // Books with the WeChat way, so the number it issues can be confirmed through weChatPays.
    Json book(const Session& s, const std::string& whom) {
        return page(
            "/web-host/pay/order",
            {{"book_id", whom}, {"way", "wxpay"}, {"user_id", s.userId}, {"token", s.token}});
    }
};

TEST_F(DemoActivityTest, ListsEventsFromTheStoreAndCountsEachUsersSignUpOnceAcrossARestart) {
    start();
    // The first page must be full at ten and the second non-empty, and offset 1000, past the end,
    // must give an empty list.
    Json first = events(0), second = events(10);
    ASSERT_EQ(first.size(), 10u);
    EXPECT_FALSE(second.empty());
    EXPECT_TRUE(events(1000).empty());
    EXPECT_EQ(fnd::json::text(first[0], "id"), "600");
    EXPECT_EQ(fnd::json::text(first[0], "url"), base_ + "/web-host/e/600");
    EXPECT_TRUE(fnd::str::hasPrefix(fnd::json::text(first[0], "cover_image"), base_ + "/demo/"));
    // The data dates the third event a day before it was written: a new store has it over.
    EXPECT_EQ(fnd::json::text(first[0], "is_finish"), "0");
    EXPECT_EQ(fnd::json::text(first[0], "icon_text"), "报名中");
    EXPECT_EQ(fnd::json::text(first[2], "is_finish"), "1");
    EXPECT_EQ(fnd::json::text(first[2], "icon_text"), "") << "no 推荐 on an event over";
    // Seeded count for event 600, taken before any sign-up so that the resetting restart at the
    // end can be compared with it.
    const std::string before = joined("600");
    ASSERT_EQ(before, "3人报名");

    Session a = signUp("13900000021", "pass-a");
    Session b = signUp("13900000022", "pass-b");
    // The session supplies user_id while the token is passed separately, so a case can pair a's id
    // with b's token or with none.
    auto signUpFor = [&](const Session& s, const std::string& token, const std::string& event) {
        return fnd::json::text(page("/web-host/signup",
                                    {{"event_id", event}, {"user_id", s.userId}, {"token", token}}),
                               "code");
    };
    struct Case {
        const char* name;
        std::string code, token, event;
    };
    // Order matters: "a again" gives the duplicate code 1004 only because the first case signed a
    // up; the remaining cases are refusals that must leave the count alone.
    for (const auto& c : std::vector<Case>{{"a signs up", "0000", a.token, "600"},
                                           {"a again", "1004", a.token, "600"},
                                           {"with b's token", "1000", b.token, "600"},
                                           {"no token", "1000", "", "600"},
                                           {"an event over", "1002", a.token, "602"},
                                           {"no such event", "1001", a.token, "999"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(signUpFor(a, c.token, c.event), c.code);
    }
    // b's own sign-up succeeds, so 600 goes from 3 to 5: a's single accepted sign-up plus b's.
    EXPECT_EQ(signUpFor(b, b.token, "600"), "0000");
    EXPECT_EQ(joined("600"), "5人报名");
    // Event 602 refused a's sign-up with 1002, so its count must not rise.
    EXPECT_EQ(joined("602"), "5人报名") << "nobody was let in after the start";
    // A plain restart keeps the store, so both sign-ups survive; restart(true) must bring the
    // count back to the seeded value held in before.
    restart();
    EXPECT_EQ(joined("600"), "5人报名");
    restart(true);
    EXPECT_EQ(joined("600"), before);
}

TEST_F(DemoActivityTest, KeepsANewEvaluationFirstUnderTheAuthorsNameAndRefusesBadOnes) {
    start();
    // Person 1001 has six seeded evaluations, all on the first page, so offset 10 is empty.
    Json seeded = evaluations("1001");
    ASSERT_EQ(seeded.size(), 6u);
    EXPECT_EQ(fnd::json::text(seeded[0], "u_name"), "林晓");
    EXPECT_TRUE(evaluations("1001", 10).empty());

    Session a = signUp("13900000031", "pass-a");
    Session b = signUp("13900000032", "pass-b");
    // Each case starts from a valid five-star evaluation of 1001 by a, with a comment padded by
    // spaces, and overrides only the fields under test through Json::update.
    auto evaluate = [&](const Json& changes) {
        Json body = {{"v_id", "1001"},
                     {"rating", "5"},
                     {"comment", "  很专业，出片快  "},
                     {"user_id", a.userId},
                     {"token", a.token}};
        body.update(changes);
        return fnd::json::text(page("/web-host/evaluate", body), "code");
    };
    struct Case {
        const char* name;
        Json changes;
        std::string code;
    };
    // Codes by family: 1000 when user_id and token do not belong together; 1001 for a target that
    // is a itself, unknown, or not a plain id; 1002 for a rating outside the accepted stars; 1003
    // for a comment of 141 * 3 = 423 bytes.
    const std::vector<Case> refused = {
        {"someone else's token", {{"token", b.token}}, "1000"},
        {"signed out", {{"user_id", "0"}, {"token", ""}}, "1000"},
        {"oneself", {{"v_id", a.userId}}, "1001"},
        {"nobody", {{"v_id", "99999"}}, "1001"},
        {"not an id", {{"v_id", "../1001"}}, "1001"},
        {"no stars", {{"rating", "0"}}, "1002"},
        {"six stars", {{"rating", "6"}}, "1002"},
        {"too long", {{"comment", std::string(141 * 3, 'x')}}, "1003"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(evaluate(c.changes), c.code);
    }
    // Checked before the accepted evaluation, so a refusal that slipped into the store would show
    // up as a seventh entry.
    EXPECT_EQ(evaluations("1001").size(), 6u) << "nothing refused was kept";
    ASSERT_EQ(evaluate(Json::object()), "0000");
    // The new evaluation must come back after a restart, first in the list and under a's default
    // name (the last four digits of 13900000031), with the comment's padding trimmed.
    restart();
    Json now = evaluations("1001");
    ASSERT_EQ(now.size(), 7u);
    EXPECT_EQ(fnd::json::text(now[0], "u_name"), "用户0031");
    EXPECT_EQ(fnd::json::text(now[0], "comment"), "很专业，出片快");
    EXPECT_EQ(fnd::json::text(now[0], "rating"), "5");
    EXPECT_EQ(evaluations("1002").size(), 6u) << "only the person evaluated has it";
}

TEST_F(DemoActivityTest, ABookingShowsBetweenThePairUnpaidUntilItsPaymentIsConfirmed) {
    start();
    // The seeded pair has two orders, and orders() finds them whichever of the two ids is sent
    // first.
    ASSERT_EQ(orders("1002", "1001").size(), 2u) << "the seeded pair, either way round";
    Session a = signUp("13900000041", "pass-a");
    EXPECT_TRUE(orders(a.userId, "1003").empty());
    Json order =
        page("/web-host/pay/order",
             {{"book_id", "1003"}, {"way", "wxpay"}, {"user_id", a.userId}, {"token", a.token}});
    ASSERT_EQ(fnd::json::text(order, "code"), "0000") << order.dump();
    // The payment number links the booking to its order page and to the payment confirmation
    // below.
    const std::string number = fnd::json::text(order, "payment_no");
    Json listed = orders(a.userId, "1003");
    ASSERT_EQ(listed.size(), 1u);
    // The price and hours on 1003's card.
    EXPECT_TRUE(fnd::str::hasSuffix(fnd::json::text(listed[0], "str"), "3小时 ¥500 待支付"))
        << listed[0].dump();
    EXPECT_EQ(fnd::json::text(listed[0], "url"), base_ + "/mobile/app/order?id=" + number);

    // An unknown number and an unpaid one both report "0"; only a confirmed payment turns the
    // status to "1".
    EXPECT_EQ(weChatStatus("ZV2026010100000000"), "0");
    EXPECT_EQ(weChatStatus(number), "0") << "not paid yet";
    // Restarting before paying shows that issued payment numbers are read back from the store.
    restart();
    EXPECT_EQ(weChatPays(number), 200) << "a number issued before the restart";
    EXPECT_EQ(weChatStatus(number), "1");
    // The pair is queried the other way round, and the listing keeps the price but no longer ends
    // with the unpaid marker.
    listed = orders("1003", a.userId);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_TRUE(fnd::str::hasSuffix(fnd::json::text(listed[0], "str"), "¥500"));

    // These bodies carry no user_id or way; each must be refused, whatever the reason.
    for (const auto& [name, body] : std::vector<std::pair<const char*, Json>>{
             {"oneself", {{"book_id", a.userId}, {"token", a.token}}},
             {"nobody", {{"book_id", "99999"}, {"token", a.token}}},
             {"signed out", {{"book_id", "1003"}, {"token", "nope"}}}}) {
        SCOPED_TRACE(name);
        EXPECT_NE(fnd::json::text(page("/web-host/pay/order", body), "code"), "0000");
    }
    // An id that is not a plain number gives an empty list.
    EXPECT_TRUE(orders("../1", "1003").empty());
}

TEST_F(DemoActivityTest, AwaitsTheUsersUnpaidBookingsEitherSideByTheOtherPersonAcrossARestart) {
    using Groups = std::vector<std::pair<std::string, std::vector<std::string>>>;
    start();
    Session a = signUp("13900000071", "pass-a");
    Session b = signUp("13900000072", "pass-b");
    auto mine = [&](const Session& s) {
        return awaiting({{"user_id", s.userId}, {"access_token", s.token}});
    };
    // A new account is booked by the demo's people, as the demo data says.
    const Groups welcome = {{"2001", {"周六下午 外景人像拍摄 ¥800"}},
                            {"2002", {"下周日 棚拍互免 ¥0", "下周日 棚拍加时 ¥300"}}};
    EXPECT_EQ(groups(mine(a)), welcome);
    // Success on this endpoint is "200", not the "0000" of the web-host pages.
    EXPECT_EQ(fnd::json::text(mine(a), "code"), "200");
    EXPECT_EQ(orders(a.userId, "2001").size(), 1u) << "the pair's orders name the same booking";

    // Booking 1004 adds a third group ahead of the two welcome groups, and its message ends with
    // 1004's hours and price.
    Json order = book(a, "1004");
    ASSERT_EQ(fnd::json::text(order, "code"), "0000") << order.dump();
    const Json now = mine(a);
    ASSERT_EQ(groups(now).size(), 3u);
    EXPECT_EQ(groups(now)[0].first, "1004") << "the newest booking leads";
    EXPECT_TRUE(fnd::str::hasSuffix(groups(now)[0].second.at(0), "2小时 ¥250"));
    // The message's link carries the same payment number as the order, as it does on the order
    // listing.
    EXPECT_EQ(fnd::json::text(now["data"][0]["msg_list"][0], "url"),
              base_ + "/mobile/app/order?id=" + fnd::json::text(order, "payment_no"));
    // b's list must still be just the welcome groups, because a's booking of 1004 concerns only a
    // and 1004.
    EXPECT_EQ(groups(mine(b)), welcome) << "another user's booking is not b's";

    // Booked by a: b sees it from the other side.
    ASSERT_EQ(fnd::json::text(book(a, b.userId), "code"), "0000");
    // a's booking of b is read back after a restart; b sees it grouped under a as one message
    // priced at zero.
    restart();
    const auto booked = groups(mine(b))[0];
    EXPECT_EQ(booked.first, a.userId);
    ASSERT_EQ(booked.second.size(), 1u);
    EXPECT_TRUE(fnd::str::hasSuffix(booked.second[0], "约拍 ¥0")) << "b has set no price yet";
    // A confirmed payment leaves the list.
    ASSERT_EQ(weChatPays(fnd::json::text(order, "payment_no")), 200);
    // Paying the 1004 order removes its group, which leaves a's booking of b first and the welcome
    // groups after it in their original order.
    Groups left = groups(mine(a));
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[0].first, b.userId);
    EXPECT_EQ(Groups(left.begin() + 1, left.end()), welcome);

    struct Case {
        const char* name;
        Json param;
    };
    // Each refusal answers "205" with no groups: no token, a token the service does not know, and
    // a's token used for b's id.
    for (const auto& c : std::vector<Case>{
             {"signed out", {{"user_id", a.userId}}},
             {"unknown token", {{"user_id", a.userId}, {"access_token", "nope"}}},
             {"someone else's id", {{"user_id", b.userId}, {"access_token", a.token}}}}) {
        SCOPED_TRACE(c.name);
        const Json refused = awaiting(c.param);
        EXPECT_EQ(fnd::json::text(refused, "code"), "205");
        EXPECT_TRUE(groups(refused).empty());
    }
}

TEST_F(DemoActivityTest, ComputesTheHotListsFromThePeopleAndTheirFollowers) {
    start();
    Session a = signUp("13900000051", "pass-a");
    // The answer holds three groups: models, photographers, and a mixed group led by the newest
    // account.
    Json groups = data("/mobile_app/event/get_hot_data.php", {{"location_id", "101029001"}});
    ASSERT_EQ(groups.size(), 3u);
    // Collects the distinct roles in a group, so a group from one side gives a one-element set.
    auto side = [](const Json& group) {
        std::set<std::string> roles;
        for (const auto& u : group["user_list"])
            roles.insert(fnd::json::text(u, "role"));
        return roles;
    };
    EXPECT_EQ(side(groups[0]), std::set<std::string>{"model"});
    EXPECT_EQ(side(groups[1]), std::set<std::string>{"photographer"});
    EXPECT_EQ(fnd::json::text(groups[2]["user_list"][0], "user_id"), a.userId)
        << "the newest person leads the group of both sides";
    for (const auto& group : groups) {
        SCOPED_TRACE(fnd::json::text(group, "name"));
        const Json& users = group["user_list"];
        EXPECT_FALSE(users.empty());
        for (const auto& u : users)
            EXPECT_EQ(fnd::json::text(u, "url"),
                      demo::DemoPeople::cardLink(fnd::json::text(u, "user_id")));
    }
    // The most followed model leads, and a follow counts.
    const Json models = groups[0]["user_list"];
    // Neighbours are checked pairwise, so any two entries out of order fail.
    for (std::size_t i = 1; i < models.size(); ++i)
        EXPECT_GE(models[i - 1]["num"].get<int>(), models[i]["num"].get<int>());
    const int before = models[0]["num"].get<int>();
    const std::string leader = fnd::json::text(models[0], "user_id");
    // The leader already had the highest count, so one more follow keeps it first, and after[0]
    // must be that person with one more follower.
    data("/mobile_app/user/set_user_follow.php",
         {{"user_id", a.userId}, {"access_token", a.token}, {"v_id", leader}});
    Json after = data("/mobile_app/event/get_hot_data.php", {{"location_id", "101029001"}});
    EXPECT_EQ(after[0]["user_list"][0]["num"].get<int>(), before + 1);
}

}  // namespace
}  // namespace zorvan::testing
