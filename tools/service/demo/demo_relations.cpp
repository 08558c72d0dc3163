/*
 * Answers the follow, fan, friend and balance endpoints from the store's people and follows
 * tables, each path registered on the stub by install. Every handler takes the store's lock before
 * its first query and holds it to the end of the call. Handlers that read or change the signed-in
 * user's own data first require the call to act for its token's owner and answer code "205"
 * otherwise; followList takes any valid id. The list handlers turn the stored "${base}" in
 * pictures into this server's address and word roles through DemoPeople::shownRole, and bad
 * arguments get code "201" with the reason in "msg".
 */
#include "demo/demo_relations.h"

#include <algorithm>

#include "demo/demo_orders.h"
#include "demo/demo_people.h"
#include "fnd/clock.h"
#include "fnd/date.h"
#include "fnd/json.h"
#include "fnd/str.h"

namespace zorvan::demo {

namespace {

using Json = nlohmann::json;
using testing::ServiceCall;

using testing::StubAnswer;

// The most rows one page of a follow or fan list returns, whatever "limit" asks for.
constexpr int kLongestList = 100;

StubAnswer refused(const char* why) {
    return StubAnswer::code("201", {{"msg", why}});
}

}  // namespace

DemoRelations::DemoRelations(DemoStore& store, std::string base)
    : store_(store), base_(std::move(base)) {}

// Both follow lists go through followList; "get_user_by_follow" asks it for the person's fans,
// "get_user_follow" for whom they follow.
void DemoRelations::install(testing::ServiceStub& stub) {
    stub.answer("/mobile_app/user/set_user_follow.php",
                [this](const ServiceCall& c) { return follow(c); });
    stub.answer("/mobile_app/user/get_user_follow.php",
                [this](const ServiceCall& c) { return followList(c, false); });
    stub.answer("/mobile_app/user/get_user_by_follow.php",
                [this](const ServiceCall& c) { return followList(c, true); });
    stub.answer("/mobile_app/user/get_fiend_total.php",
                [this](const ServiceCall& c) { return friendTotals(c); });
    stub.answer("/mobile_app/user/get_fiend_list.php",
                [this](const ServiceCall& c) { return friendList(c); });
    stub.answer("/mobile_app/user/get_balance.php",
                [this](const ServiceCall& c) { return balance(c); });
}

// Turns following the person on or off and answers the new state.
StubAnswer DemoRelations::follow(const ServiceCall& call) {
    // Only the token's owner may change their own follows; any other call gets "205" and the store
    // is untouched.
    if (!call.actsForTokenOwner()) return StubAnswer::code("205");
    const std::string me = call.userId, other = call.text("v_id");
    // A non-numeric id and following oneself are both refused before the store is read.
    if (!DemoPeople::isUserId(other) || other == me) return refused("v_id is not another user");
    // Held to the end, so the existence check, the toggle and the follow-back check all see one
    // state of the store.
    auto lock = store_.db().lock();
    {
        StoreQuery known(store_.db(), "select 1 from people where user_id = ?", {other});
        if (!known.next()) return refused("no such user");
    }
    StoreTransaction transaction(store_.db());
    if (!transaction.begun()) return StubAnswer::http(503);
    StoreQuery removed(store_.db(), "delete from follows where follower = ? and followed = ?",
                       {me, other});
    bool ok = removed.run();
    // The delete decides the toggle: one removed row means a follow existed and is now gone; zero
    // changes means none existed, so the insert creates it. Example: me already follows other, the
    // delete changes 1 row, nowFollowing is false and the answer is "NO FOLLOW".
    const bool nowFollowing = ok && removed.changes() == 0;
    if (nowFollowing)
        ok = StoreQuery(store_.db(),
                        "insert into follows (follower, followed, since) values (?, ?, ?)",
                        {me, other, std::int64_t(fnd::Clock::nowSeconds())})
                 .run();
    if (!ok || !transaction.commit()) return StubAnswer::http(503);
    // Read after the commit: whether the other person follows me back chooses between "FOLLOW" and
    // "MUTUAL FOLLOW"; after an unfollow the answer is "NO FOLLOW" either way.
    StoreQuery back(store_.db(), "select 1 from follows where follower = ? and followed = ?",
                    {other, me});
    const bool mutual = back.next();
    const char* result = !nowFollowing ? "NO FOLLOW" : mutual ? "MUTUAL FOLLOW" : "FOLLOW";
    return StubAnswer::code("200", {{"result", result}});
}

// Whom the person follows, or who follows them, newest first, paged by "limit".
StubAnswer DemoRelations::followList(const ServiceCall& call, bool fans) {
    const std::string who = call.text("v_id");
    if (!DemoPeople::isUserId(who)) return refused("v_id is not a user");
    // "limit" is "offset,count": "40,20" skips 40 rows and returns up to 20. A negative offset
    // becomes 0 and the count is clamped to 0..100; anything that is not two parts gives the first
    // 20.
    const auto window = fnd::str::components(call.text("limit"), ",");
    const int offset = window.size() == 2 ? std::max(0, fnd::str::intValue(window[0])) : 0;
    const int count =
        window.size() == 2 ? std::clamp(fnd::str::intValue(window[1]), 0, kLongestList) : 20;
    // Fans are found through the follower column, followed people through the followed column;
    // equal follow times fall back to the person's seq.
    const char* sql = fans ? "select p.user_id, p.nickname, p.role, p.icon from follows f join"
                             " people p on p.user_id = f.follower where f.followed = ? order by"
                             " f.since desc, p.seq limit ? offset ?"
                           : "select p.user_id, p.nickname, p.role, p.icon from follows f join"
                             " people p on p.user_id = f.followed where f.follower = ? order by"
                             " f.since desc, p.seq limit ? offset ?";
    Json list = Json::array();
    auto lock = store_.db().lock();
    StoreQuery q(store_.db(), sql, {who, count, offset});
    while (q.next())
        list.push_back({{"follow_user_id", q.text(0)},
                        {"nickname", q.text(1)},
                        {"role", DemoPeople::shownRole(q.text(2))},
                        {"user_icon", fnd::str::replace(q.text(3), "${base}", base_)}});
    return StubAnswer::code("200", list);
}

// The signed-in user's partner count (mutual follows) and following count; "?1" binds the one user
// id into both subqueries.
StubAnswer DemoRelations::friendTotals(const ServiceCall& call) {
    if (!call.actsForTokenOwner()) return StubAnswer::code("205");
    auto lock = store_.db().lock();
    StoreQuery q(store_.db(),
                 "select (select count(*) from follows a join follows b on a.followed ="
                 " b.follower and b.followed = a.follower where a.follower = ?1), (select"
                 " count(*) from follows where follower = ?1)",
                 {call.userId});
    if (!q.next()) return StubAnswer::http(503);
    return StubAnswer::code("200",
                            {{"date_total", std::to_string(q.integer(0))},
                             {"follow_total", std::to_string(q.integer(1))},
                             {"last_time", fnd::date::format(fnd::Clock::nowSeconds() + 8 * 3600,
                                                             "yyyy-MM-dd HH:mm:ss", "UTC")}});
}

// "date": partners, the people who follow the user back; "follow": whom the user follows.
StubAnswer DemoRelations::friendList(const ServiceCall& call) {
    if (!call.actsForTokenOwner()) return StubAnswer::code("205");
    const std::string type = call.text("type");
    if (type != "date" && type != "follow") return refused("type is not date or follow");
    // "date" joins follows with its own reverse so only mutual pairs remain; both lists come in
    // people's seq order and are not paged.
    const char* sql = type == "date"
                          ? "select p.user_id, p.icon, p.nickname, p.role from follows a join"
                            " follows b on a.followed = b.follower and b.followed = a.follower"
                            " join people p on p.user_id = a.followed where a.follower = ?"
                            " order by p.seq"
                          : "select p.user_id, p.icon, p.nickname, p.role from follows f join"
                            " people p on p.user_id = f.followed where f.follower = ? order by"
                            " p.seq";
    Json list = Json::array();
    auto lock = store_.db().lock();
    StoreQuery q(store_.db(), sql, {call.userId});
    while (q.next())
        list.push_back({{"id", q.text(0)},
                        {"iconv", fnd::str::replace(q.text(1), "${base}", base_)},
                        {"nickname", q.text(2)},
                        {"role", DemoPeople::shownRole(q.text(3))}});
    return StubAnswer::code("200", list);
}

// A token whose owner has no row in people gets "205", like a call that does not act for its
// owner.
StubAnswer DemoRelations::balance(const ServiceCall& call) {
    if (!call.actsForTokenOwner()) return StubAnswer::code("205");
    auto lock = store_.db().lock();
    StoreQuery q(store_.db(), "select 1 from people where user_id = ?", {call.userId});
    if (!q.next()) return StubAnswer::code("205");
    // The wallet page's balance: what is kept and what paid bookings brought in.
    return StubAnswer::code("200", {{"balance", DemoOrders::balanceOf(store_.db(), call.userId)}});
}

}  // namespace zorvan::demo
