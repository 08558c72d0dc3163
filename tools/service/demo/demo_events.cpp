#include "demo/demo_events.h"

#include <algorithm>
#include <cstdio>

#include "fnd/clock.h"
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

}  // namespace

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
    if (call.has("limit") && window.size() != 2)
        return StubAnswer::code("201", {{"msg", "limit is not offset,count"}});
    const int offset = window.size() == 2 ? std::max(0, fnd::str::intValue(window[0])) : 0;
    const int count =
        window.size() == 2 ? std::clamp(fnd::str::intValue(window[1]), 0, kLongestPage) : 10;
    Json events = Json::array();
    auto lock = store_.db().lock();
    StoreQuery q(store_.db(),
                 "select e.id, e.title, e.cover, e.finished, e.icon_text, e.organizer,"
                 " e.start_time, e.budget, e.joined + (select count(*) from signups s where"
                 " s.event_id = e.id), e.icon_bg, e.seq from events e order by e.seq limit ?"
                 " offset ?",
                 {count, offset});
    while (q.next()) {
        char listId[16];
        std::snprintf(listId, sizeof listId, "LD%03d", int(q.integer(10) % 1000));
        events.push_back({{"id", q.text(0)},
                          {"title", q.text(1)},
                          {"cover_image", fnd::str::replace(q.text(2), "${base}", base_)},
                          {"is_finish", q.integer(3) ? "1" : "0"},
                          {"icon_text", q.text(4)},
                          {"nickname", q.text(5)},
                          {"start_time", q.text(6)},
                          {"budget", q.text(7)},
                          {"event_join", std::to_string(q.integer(8)) + "人报名"},
                          {"icon_bg", q.text(9)},
                          {"url", base_ + "/web-host/e/" + q.text(0)},
                          {"LIST_DM_ID", listId}});
    }
    Json data = {{"list", events}};
    if (offset == 0) data["mid"] = kListTemplate;
    return StubAnswer::code("200", data);
}

// The event page posts the event and the signed-in user with the token, which must be that
// user's. Signing up twice keeps one sign-up.
Reply DemoEvents::signUp(const testing::RecordedRequest& request) {
    auto body = fnd::json::parse(request.body).value_or(Json());
    const std::string user = fnd::json::text(body, "user_id");
    const std::string event = fnd::json::text(body, "event_id");
    if (user.empty() || !ownerOf_ || ownerOf_(fnd::json::text(body, "token")) != user)
        return signUpRefusal("1000", "请先登录");
    auto lock = store_.db().lock();
    {
        StoreQuery known(store_.db(), "select finished from events where id = ?", {event});
        if (!known.next()) return signUpRefusal("1001", "没有这个活动");
        if (known.integer(0)) return signUpRefusal("1002", "活动已结束");
    }
    StoreTransaction transaction(store_.db());
    bool ok = transaction.begun() &&
              StoreQuery(store_.db(),
                         "insert or ignore into signups (event_id, user_id, since) values (?,?,?)",
                         {event, user, std::int64_t(fnd::Clock::nowSeconds())})
                  .run() &&
              transaction.commit();
    if (!ok) return Reply::json(R"({"code":"1003","msg":"报名失败"})", 503);
    return Reply::json(R"({"code":"0000"})");
}

}  // namespace zorvan::demo
