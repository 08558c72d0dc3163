/*
 * Serves evaluations of people from the store's evaluations table. list answers the comment list
 * endpoint with one page of a person's evaluations. evaluate takes a new evaluation posted to
 * /web-host/evaluate. It uses the ownerOf function given at construction to tie the posted token
 * to the posted user, then checks the subject and fields. Finally it reads the author's nickname
 * and stores the row under the store's lock in one transaction.
 */
#include "demo/demo_evaluations.h"

#include <algorithm>

#include "demo/demo_people.h"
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

// A refusal is JSON with a code and a message and gives no status of its own, unlike the store
// failure below, which passes 503.
Reply evaluationRefusal(const char* code, const char* message) {
    return Reply::json(Json{{"code", code}, {"msg", message}}.dump());
}

}  // namespace

DemoEvaluations::DemoEvaluations(DemoStore& store,
                                 std::function<std::string(const std::string&)> ownerOf)
    : store_(store), ownerOf_(std::move(ownerOf)) {}

void DemoEvaluations::install(testing::ServiceStub& stub) {
    stub.answer("/mobile_app/event/get_comment_list.php",
                [this](const ServiceCall& c) { return list(c); });
    stub.server().route("POST", "/web-host/evaluate",
                        [this](const testing::RecordedRequest& r) { return evaluate(r); });
}

// "v_id" is the person, "limit" is "offset,count".
StubAnswer DemoEvaluations::list(const ServiceCall& call) {
    const std::string who = call.text("v_id");
    const auto window = fnd::str::components(call.text("limit"), ",");
    // A limit that is present must split into exactly two parts. For example, "20,5" gives offset
    // 20 and count 5, and "0,80" is cut to count 50 (kLongestPage). No limit gives offset 0 and
    // count 10, and "5" alone is refused with code 201.
    if (!DemoPeople::isUserId(who) || (call.has("limit") && window.size() != 2))
        return StubAnswer::code("201",
                                {{"msg", "v_id is not a user or limit is not offset,count"}});
    const int offset = window.size() == 2 ? std::max(0, fnd::str::intValue(window[0])) : 0;
    const int count =
        window.size() == 2 ? std::clamp(fnd::str::intValue(window[1]), 0, kLongestPage) : 10;
    Json list = Json::array();
    auto lock = store_.db().lock();
    // time is the fixed-width "yyyy-MM-dd HH:mm" text that evaluate writes, so sorting it as text
    // sorts by time. id desc orders evaluations made in the same minute.
    StoreQuery q(store_.db(),
                 "select author_name, time, comment, rating from evaluations where subject = ?"
                 " order by time desc, id desc limit ? offset ?",
                 {who, count, offset});
    while (q.next())
        list.push_back({{"u_name", q.text(0)},
                        {"time", q.text(1)},
                        {"comment", q.text(2)},
                        {"rating", std::to_string(q.integer(3))}});
    return StubAnswer::code("200", {{"data", list}});
}

// The person page posts the person, a rating of 1 to 5, the comment (may be empty) and the
// signed-in user with the token, which must be that user's. The author's name is the store's.
Reply DemoEvaluations::evaluate(const testing::RecordedRequest& request) {
    auto body = fnd::json::parse(request.body).value_or(Json());
    const std::string user = fnd::json::text(body, "user_id");
    // A missing ownerOf_, an empty user or a token of another user all refuse with 1000 before any
    // other field is checked.
    if (user.empty() || !ownerOf_ || ownerOf_(fnd::json::text(body, "token")) != user)
        return evaluationRefusal("1000", "请先登录");
    const std::string subject = fnd::json::text(body, "v_id");
    const int rating = fnd::str::intValue(fnd::json::text(body, "rating"));
    const std::string comment = fnd::str::trim(fnd::json::text(body, "comment"));
    if (!DemoPeople::isUserId(subject) || subject == user)
        return evaluationRefusal("1001", "不能评价这位伙伴");
    if (rating < 1 || rating > 5) return evaluationRefusal("1002", "请选择1到5星");
    // The trimmed comment is counted in UTF-16 units, so 140 Chinese characters pass and 141 are
    // refused with 1003.
    if (fnd::str::length16(comment) > kLongestComment)
        return evaluationRefusal("1003", "评价太长了");
    auto lock = store_.db().lock();
    std::string author;
    {
        // One query gives both the author's nickname and whether the subject exists. A subject
        // missing from people is refused with the same 1001 as a bad id.
        StoreQuery names(store_.db(),
                         "select (select nickname from people where user_id = ?1), exists(select"
                         " 1 from people where user_id = ?2)",
                         {user, subject});
        if (!names.next() || !names.integer(1))
            return evaluationRefusal("1001", "不能评价这位伙伴");
        author = names.text(0);
    }
    // The time is stamped at eight hours ahead of UTC, in the format that list sorts on.
    const std::string time =
        fnd::date::format(fnd::Clock::nowSeconds() + 8 * 3600, "yyyy-MM-dd HH:mm", "UTC");
    StoreTransaction transaction(store_.db());
    // An author with no nickname is stored as "匿名".
    bool ok = transaction.begun() &&
              StoreQuery(store_.db(),
                         "insert into evaluations (subject, author, author_name, rating, comment,"
                         " time) values (?,?,?,?,?,?)",
                         {subject, user, author.empty() ? std::string("匿名") : author, rating,
                          comment, time})
                  .run() &&
              transaction.commit();
    // A store failure answers 503 with code 1004; success answers code 0000.
    if (!ok) return Reply::json(R"({"code":"1004","msg":"评价失败"})", 503);
    return Reply::json(R"({"code":"0000"})");
}

}  // namespace zorvan::demo
