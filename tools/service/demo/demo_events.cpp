/*
 * Serves the demo events from the store. list answers the event list endpoint with a page of
 * events in seq order, signUp takes a sign-up posted to /web-host/signup, and pageFacts gives the
 * facts an event page shows. All three hold the store's lock while reading, and signUp keeps it
 * from its checks through its insert. An event is over when its finished flag is set or when
 * isOver finds its start time has passed. The shown sign-up count adds the seeded joined count to
 * the rows in signups.
 */
#include "demo/demo_events.h"

#include <algorithm>
#include <cstdio>

#include "fnd/clock.h"
#include "fnd/date.h"
#include "fnd/json.h"
#include "fnd/str.h"

namespace zorvan::demo {

namespace {

using Json = nlohmann::json;
using testing::Reply;
using testing::ServiceCall;
using testing::StubAnswer;

Reply signUpRefusal(const char* code, const char* message) {
    return Reply::json(Json{{"code", code}, {"msg", message}}.dump());
}

// "N人报名" of the seeded count and the users who signed up.
constexpr const char* kJoinedColumn =
    "e.joined + (select count(*) from signups s where s.event_id = e.id)";

}  // namespace

bool DemoEvents::isOver(const std::string& startTime, double now) {
    // start_time is read as a clock eight hours ahead of UTC, hence the eight hours taken off
    // before comparing. An event is over from its start on, and an unparsable start is never over.
    auto start = fnd::date::parse(startTime, "yyyy-MM-dd HH:mm", "UTC");
    return start && *start - 8 * 3600 <= now;
}

Json DemoEvents::pageFacts(const std::string& eventId) {
    auto lock = store_.db().lock();
    const std::string sql = std::string(
                                "select e.title, e.start_time, e.budget, e.organizer,"
                                " e.cover, e.finished, ") +
                            kJoinedColumn + " from events e where e.id = ?";
    StoreQuery q(store_.db(), sql.c_str(), {eventId});
    // An unknown event gives JSON null.
    if (!q.next()) return nullptr;
    const bool over = q.integer(5) != 0 || isOver(q.text(1), fnd::Clock::nowSeconds());
    std::string line = q.text(1);
    // The parts are joined with " · " and empty ones are left out. For example, an open event with
    // an empty budget gives start time · N人报名.
    for (const std::string& part :
         {q.text(2), std::to_string(q.integer(6)) + "人报名", std::string(over ? "已结束" : "")})
        if (!part.empty()) line += (line.empty() ? "" : " · ") + part;
    // Only a cover starting with "${base}" is given, with those 7 characters cut off so it stays a
    // path on the same host; any other cover gives "".
    const std::string cover = q.text(4);
    return {{"title", q.text(0)},
            {"line", line},
            {"host", q.text(3)},
            {"cover", fnd::str::hasPrefix(cover, "${base}") ? cover.substr(7) : ""},
            {"over", over}};
}

DemoEvents::DemoEvents(DemoStore& store, std::string base,
                       std::function<std::string(const std::string&)> ownerOf)
    : store_(store), base_(std::move(base)), ownerOf_(std::move(ownerOf)) {}

void DemoEvents::install(testing::ServiceStub& stub) {
    stub.answer("/mobile_app/event/get_waipai_list.php",
                [this](const ServiceCall& c) { return list(c); });
    stub.server().route("POST", "/web-host/signup",
                        [this](const testing::RecordedRequest& r) { return signUp(r); });
}

// "limit" is "offset,count"; the first page also names the list's template.
StubAnswer DemoEvents::list(const ServiceCall& call) {
    const auto window = fnd::str::components(call.text("limit"), ",");
    // A limit that is present must be "offset,count". The count is clamped to 0..kLongestPage and
    // the offset kept at 0 or more; no limit means offset 0 and count 10.
    if (call.has("limit") && window.size() != 2)
        return StubAnswer::code("201", {{"msg", "limit is not offset,count"}});
    const int offset = window.size() == 2 ? std::max(0, fnd::str::intValue(window[0])) : 0;
    const int count =
        window.size() == 2 ? std::clamp(fnd::str::intValue(window[1]), 0, kLongestPage) : 10;
    Json events = Json::array();
    const double now = fnd::Clock::nowSeconds();
    auto lock = store_.db().lock();
    const std::string sql = std::string(
                                "select e.id, e.title, e.cover, e.finished, e.icon_text,"
                                " e.organizer, e.start_time, e.budget, ") +
                            kJoinedColumn +
                            ", e.icon_bg, e.seq from events e order by e.seq limit ? offset ?";
    StoreQuery q(store_.db(), sql.c_str(), {count, offset});
    while (q.next()) {
        const bool over = q.integer(3) != 0 || isOver(q.text(6), now);
        char listId[16];
        // Keeps the last three digits of seq: seq 7 gives "LD007" and seq 1234 gives "LD234".
        std::snprintf(listId, sizeof listId, "LD%03d", int(q.integer(10) % 1000));
        // cover_image replaces "${base}" with base_ wherever it appears, unlike pageFacts, which
        // keeps only a prefixed cover.
        events.push_back({{"id", q.text(0)},
                          {"title", q.text(1)},
                          {"cover_image", fnd::str::replace(q.text(2), "${base}", base_)},
                          {"is_finish", over ? "1" : "0"},
                          // The list stamps an event over itself; its tag is for those open.
                          {"icon_text", over ? std::string() : q.text(4)},
                          {"nickname", q.text(5)},
                          {"start_time", q.text(6)},
                          {"budget", q.text(7)},
                          {"event_join", std::to_string(q.integer(8)) + "人报名"},
                          {"icon_bg", q.text(9)},
                          {"url", base_ + "/web-host/e/" + q.text(0)},
                          {"LIST_DM_ID", listId}});
    }
    Json data = {{"list", events}};
    // The template is keyed to offset 0 rather than to the page's rows, so an empty first page
    // still names it.
    if (offset == 0) data["mid"] = kListTemplate;
    return StubAnswer::code("200", data);
}

// The event page posts the event and the signed-in user with the token, which must be that
// user's. A second sign-up of the same user is refused and keeps the one there is.
Reply DemoEvents::signUp(const testing::RecordedRequest& request) {
    auto body = fnd::json::parse(request.body).value_or(Json());
    const std::string user = fnd::json::text(body, "user_id");
    const std::string event = fnd::json::text(body, "event_id");
    // Token ownership is checked first, so a refusal with 1000 comes before the event is looked
    // up.
    if (user.empty() || !ownerOf_ || ownerOf_(fnd::json::text(body, "token")) != user)
        return signUpRefusal("1000", "请先登录");
    // The lock is held from the checks to the commit, so two sign-ups of the same user cannot both
    // pass the exists check.
    auto lock = store_.db().lock();
    {
        StoreQuery known(store_.db(),
                         "select finished, start_time, exists(select 1 from signups where"
                         " event_id = ?1 and user_id = ?2) from events where id = ?1",
                         {event, user});
        // The checks run in this order: unknown event 1001, finished or started 1002, already
        // signed up 1004.
        if (!known.next()) return signUpRefusal("1001", "没有这个活动");
        if (known.integer(0) || isOver(known.text(1), fnd::Clock::nowSeconds()))
            return signUpRefusal("1002", "活动已结束");
        if (known.integer(2)) return signUpRefusal("1004", "您已报名过这个活动");
    }
    StoreTransaction transaction(store_.db());
    bool ok =
        transaction.begun() &&
        StoreQuery(store_.db(), "insert into signups (event_id, user_id, since) values (?,?,?)",
                   {event, user, std::int64_t(fnd::Clock::nowSeconds())})
            .run() &&
        transaction.commit();
    // A store failure answers 503 with code 1003; success answers code 0000.
    if (!ok) return Reply::json(R"({"code":"1003","msg":"报名失败"})", 503);
    return Reply::json(R"({"code":"0000"})");
}

}  // namespace zorvan::demo
