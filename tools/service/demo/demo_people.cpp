/*
 * Answers the people lists (search, rankings, hot groups and web tiles), a person's card, page
 * facts, star ratings and contact look-ups, all from the store's people table. Each list selects
 * kPersonColumns and reads rows through personOf, so ordinal 11 in an ORDER BY is the follower
 * total of seeded fans plus follow rows. Request values reach SQL only as bound parameters; the
 * parts that vary, such as tile conditions and search order, are chosen from constant text. Stored
 * addresses carry "${base}", which is expanded to base_ in app answers and stripped in web
 * answers.
 */
#include "demo/demo_people.h"

#include <algorithm>
#include <set>
#include <vector>

#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/str.h"

namespace zorvan::demo {

namespace {

using Json = nlohmann::json;
using testing::ServiceCall;
using testing::StubAnswer;

// The columns every list reads, with the follows each person has.
constexpr const char* kPersonColumns =
    "p.user_id, p.nickname, p.role, p.style, p.credit, p.price, p.hour, p.tips, p.icon, p.city,"
    " p.fans + (select count(*) from follows f where f.followed = p.user_id), p.location_id";

// One row of kPersonColumns. Price and fans are numbers; everything else is kept as text.
struct Person {
    std::string userId, nickname, role, style, credit, hour, tips, icon, city, locationId;
    std::int64_t price = 0, fans = 0;
};

// Person declares its two integers last, so columns 5 (price) and 10 (fans) come at the end here,
// out of column order.
Person personOf(const StoreQuery& q) {
    return {q.text(0), q.text(1), q.text(2), q.text(3),  q.text(4),    q.text(6),
            q.text(7), q.text(8), q.text(9), q.text(11), q.integer(5), q.integer(10)};
}

// The window "offset,count", bounded; a malformed one is the first page.
std::pair<int, int> window(const std::string& limit) {
    // Anything but exactly two comma-separated parts is the first page of 20. The offset is
    // clamped to 0–1000000 and the count to 0–kLongestPage, so "40,1000" asks for kLongestPage
    // rows from row 40.
    const auto parts = fnd::str::components(limit, ",");
    if (parts.size() != 2) return {0, 20};
    return {std::clamp(fnd::str::intValue(parts[0]), 0, 1000000),
            std::clamp(fnd::str::intValue(parts[1]), 0, DemoPeople::kLongestPage)};
}

// "lo-hi" of the condition bar; nullopt for none or a malformed one.
std::optional<std::pair<std::int64_t, std::int64_t>> priceRange(const std::string& text) {
    // Both bounds must be 1–9 digits, so std::stoll cannot overflow: "100-500" gives {100, 500}
    // and "500" gives nullopt.
    const auto parts = fnd::str::components(text, "-");
    if (parts.size() != 2) return std::nullopt;
    for (const auto& p : parts)
        if (p.empty() || p.size() > 9 || p.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
    return std::make_pair(std::stoll(parts[0]), std::stoll(parts[1]));
}

// A LIKE pattern matching the text anywhere, its wildcards taken literally.
std::string containing(const std::string& text) {
    // Puts a backslash before %, _ and \, which the search's escape '\\' reads back literally:
    // "50%" becomes "%50\%%".
    std::string out = "%";
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\') out += '\\';
        out += c;
    }
    return out + "%";
}

// Both links open the person's card in the app.
Json searchItem(const Person& p, const std::string& base) {
    const std::string link = DemoPeople::cardLink(p.userId);
    return {{"user_id", p.userId},
            {"nickname", p.nickname},
            {"icon", fnd::str::replace(p.icon, "${base}", base)},
            {"url", link},
            {"url_wifi", link},
            {"credit", p.credit},
            // Someone who never priced their time shows no price.
            {"price", p.price > 0 ? "￥" + std::to_string(p.price) : ""},
            {"hour", p.price <= 0 || p.hour.empty() ? "" : "(" + p.hour + "小时)"},
            {"qiv_num", "粉丝" + std::to_string(p.fans)},
            {"tips", p.tips},
            {"tips_remark", p.style}};
}

// num is the follower total as text, with the unit 票. hotLists replaces both for its groups.
Json rankItem(const Person& p, const std::string& base) {
    const std::string link = DemoPeople::cardLink(p.userId);
    return {{"user_id", p.userId},
            {"nickname", p.nickname},
            {"user_icon", fnd::str::replace(p.icon, "${base}", base)},
            {"num", std::to_string(p.fans)},
            {"unit", "票"},
            {"style", p.style},
            {"role", p.role},
            {"tips", p.tips},
            {"url", link},
            {"url_wifi", link}};
}

}  // namespace

DemoPeople::DemoPeople(DemoStore& store, std::string base, const std::string& data)
    : store_(store), base_(std::move(base)) {
    // The hot groups are read once here. A missing or malformed file leaves an empty array, and
    // hotLists then answers no groups.
    auto file = fnd::json::parse(
        fnd::file::read(fnd::file::join(data, "service/get_hot_data.json")).value_or(""));
    const Json& groups = file ? fnd::json::member(*file, "data") : Json();
    hotGroups_ = groups.is_array() ? groups : Json::array();
}

void DemoPeople::install(testing::ServiceStub& stub) {
    // Five answers are installed: search, ranking, hot groups, card and contacts.
    stub.answer("/mobile_app/event/search.php", [this](const ServiceCall& c) { return search(c); });
    stub.answer("/mobile_app/event/get_hot_list.php",
                [this](const ServiceCall& c) { return rankList(c); });
    stub.answer("/mobile_app/event/get_hot_data.php",
                [this](const ServiceCall& c) { return hotLists(c); });
    stub.answer("/mobile_app/event/get_detail_info.php",
                [this](const ServiceCall& c) { return card(c); });
    stub.answer("/mobile_app/user/app_get_user_icon.php",
                [this](const ServiceCall& c) { return contacts(c); });
}

std::string DemoPeople::shareCardAddress(const std::string& base, const std::string& userId) {
    return base + "/web-host/share_card/" + userId;
}

Json DemoPeople::webList(const std::string& tile) {
    struct TileQuery {
        const char* tile;
        const char* where;
        const char* order;
    };
    // Each tile's question, in statements of constant text: nothing of the request is pasted.
    static const TileQuery kTiles[] = {
        {"tile0", "p.role = 'model'", "p.seq"},
        {"tile1", "p.price > 0", "p.price, p.seq"},
        {"tile2", "p.role = 'model'", "cast(p.credit as integer) desc, p.seq"},
        {"tile3", "p.role = 'photographer'", "11 desc, p.seq"},
        {"tile4", "p.role = 'model'", "11 desc, p.seq"},
        {"tile5", "1", "p.seq desc"},
    };
    // An unknown tile name falls back to tile0, the models in seed order.
    const TileQuery* chosen = &kTiles[0];
    for (const auto& t : kTiles)
        if (tile == t.tile) chosen = &t;
    // Built only from constant text. Ordinal 11 is the follower total, so tile3 and tile4 rank by
    // followers and tile5 puts the newest people first.
    const std::string sql = std::string("select ") + kPersonColumns + " from people p where " +
                            chosen->where + " order by " + chosen->order + " limit ?";
    Json people = Json::array();
    auto lock = store_.db().lock();
    // Each tile lists at most kLongestPage people.
    StoreQuery q(store_.db(), sql.c_str(), {kLongestPage});
    while (q.next()) {
        const Person p = personOf(q);
        people.push_back({{"id", p.userId},
                          {"name", p.nickname},
                          {"icon", fnd::str::replace(p.icon, "${base}", "")},
                          {"style", p.style},
                          {"tips", p.tips},
                          {"role", p.role},
                          {"price", p.price},
                          {"hour", p.hour},
                          {"credit", p.credit},
                          {"fans", p.fans}});
    }
    return people;
}

Json DemoPeople::pageFacts(const std::string& userId) {
    // A text that is not a user id, or an id with no row, gives null.
    if (!isUserId(userId)) return nullptr;
    auto lock = store_.db().lock();
    StoreQuery q(store_.db(),
                 "select nickname, role, style, price, hour from people where user_id = ?",
                 {userId});
    if (!q.next()) return nullptr;
    return {{"name", q.text(0)},
            {"role", shownRole(q.text(1))},
            {"style", q.text(2)},
            {"price", q.integer(3)},
            {"hour", q.text(4)}};
}

// The average rating, rounded half up with whole numbers: ratings 4 and 5 give (18 + 2) / 4 = 5,
// and 4, 4 and 5 give 29 / 6 = 4. No evaluations gives 0.
int DemoPeople::stars(const std::string& userId) {
    auto lock = store_.db().lock();
    StoreQuery q(store_.db(),
                 "select count(*), coalesce(sum(rating), 0) from evaluations where subject = ?",
                 {userId});
    if (!q.next() || q.integer(0) == 0) return 0;
    // Rounded half up in whole numbers.
    return int((q.integer(1) * 2 + q.integer(0)) / (2 * q.integer(0)));
}

StubAnswer DemoPeople::contacts(const ServiceCall& call) {
    std::string ids;
    // When drosk_id appears more than once, the last one counts.
    for (const auto& [name, value] : call.request.queryItems)
        if (name == "drosk_id") ids = value;
    const auto wanted = fnd::str::components(ids, ",");
    // Refused with 201 when the list is empty, longer than kMostContacts, or holds anything that
    // is not a user id.
    if (ids.empty() || wanted.size() > kMostContacts ||
        !std::all_of(wanted.begin(), wanted.end(), isUserId))
        return StubAnswer::json({{"code", "201"}, {"msg", "drosk_id is missing or wrong"}});
    Json result = Json::array();
    auto lock = store_.db().lock();
    // Results follow the order of the request, one query per id under a single lock.
    for (const auto& id : wanted) {
        StoreQuery q(store_.db(),
                     "select nickname, icon, credit, city from people where user_id = ?", {id});
        // Ids with no row are left out of the result, except the assistant's, which gets a fixed
        // entry.
        if (!q.next()) {
            // The service's assistant, who sends every new user the welcome message.
            if (id == kAssistantId)
                result.push_back({{"drosk_id", id},
                                  {"nickname", kAssistantName},
                                  {"user_icon", ""},
                                  {"user_level", "0"},
                                  {"city_name", ""}});
            continue;
        }
        result.push_back({{"drosk_id", id},
                          {"nickname", q.text(0)},
                          {"user_icon", fnd::str::replace(q.text(1), "${base}", base_)},
                          {"user_level", q.text(2)},
                          {"city_name", q.text(3)}});
    }
    return StubAnswer::json({{"code", "0"}, {"result", result}});
}

std::string DemoPeople::cardLink(const std::string& userId) {
    // The in-app address of a person's card, used by both the search and the rank items.
    return "zorvan://goto/u/?pid=1220025&user_id=" + userId + "&type=inner_app";
}

// Roles other than the two known ones are shown as stored.
std::string DemoPeople::shownRole(const std::string& role) {
    if (role == "model") return "模特";
    if (role == "photographer") return "摄影师";
    return role;
}

// A user id is 1 to 12 ASCII digits.
bool DemoPeople::isUserId(const std::string& text) {
    return !text.empty() && text.size() <= 12 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

// Matches the key in the name, style, city or note; the style, price and hours of the
// condition bar narrow it; people of the asker's city come first. The best or most booked
// order puts credit or followers first.
StubAnswer DemoPeople::search(const ServiceCall& call) {
    const Json& query = fnd::json::member(call.param, "query");
    // The search needs a "query" object; without one it answers 201.
    if (!query.is_object()) return StubAnswer::code("201", {{"msg", "query is missing"}});
    const std::string rawKey = fnd::json::text(query, "key");
    // A key that does not percent-decode is searched as sent.
    const std::string key = fnd::str::percentUnescape(rawKey).value_or(rawKey);
    const std::string tag = fnd::json::text(query, "tag");
    const std::string order = fnd::json::text(query, "order");
    const std::string hour = fnd::json::text(query, "hour");
    const auto price = priceRange(fnd::json::text(query, "price"));
    // With no valid range the bounds are 0 and INT64_MAX, so every price, including 0, passes.
    const std::int64_t low = price ? price->first : 0;
    const std::int64_t high = price ? price->second : INT64_MAX;
    const std::string location = call.text("location_id");
    auto [offset, count] = window(call.text("limit"));

    std::vector<Person> found;
    {
        auto lock = store_.db().lock();
        // One statement per order: an order is never pasted from the request.
        const char* byCredit =
            "select %s from people p where (?1 = '' or p.nickname like ?2 escape '\\' or p.style"
            " like ?2 escape '\\' or p.city like ?2 escape '\\' or p.tips like ?2 escape '\\') and"
            " (?3 = '' or p.style = ?3) and p.price between ?4 and ?5 and (?6 = '' or p.hour = ?6)"
            " order by p.location_id = ?7 desc, cast(p.credit as integer) desc, p.seq";
        // Parameters are key, LIKE pattern, tag, low, high, hour and location, in that order. Each
        // empty text filter (?1, ?3, ?6) matches everyone. The location term sorts the asker's
        // city first.
        std::string sql = fnd::str::replace(byCredit, "%s", kPersonColumns);
        // "number" orders by followers, "comment" keeps credit, and any other order drops that
        // term, leaving city first and then seed order.
        if (order == "number")
            sql = fnd::str::replace(sql, "cast(p.credit as integer) desc", "11 desc");
        else if (order != "comment")
            sql = fnd::str::replace(sql, "cast(p.credit as integer) desc, ", "");
        StoreQuery q(store_.db(), sql.c_str(),
                     {key, containing(key), tag, low, high, hour, location});
        // Every match is read, so "count" is the total and the page is cut afterwards: offset 20
        // with count 10 over 25 matches lists matches 20 to 24.
        while (q.next())
            found.push_back(personOf(q));
    }
    Json list = Json::array();
    for (int i = offset; i < int(found.size()) && i < offset + count; ++i)
        list.push_back(searchItem(found[i], base_));
    Json data = {{"count", std::to_string(found.size())},
                 {"mid", "122LT04001"},
                 {"dmid", "search-" + std::to_string(offset)},
                 {"list", list}};
    // Recommendations appear only when nothing matched at all, not when the window is merely past
    // the end.
    if (found.empty()) {
        // Nobody matched: the most followed people are recommended instead.
        Json recommended = Json::array();
        auto lock = store_.db().lock();
        std::string sql = std::string("select ") + kPersonColumns +
                          " from people p order by 11 desc, p.seq limit ?";
        // The kRecommended most followed people, ties in seed order.
        StoreQuery q(store_.db(), sql.c_str(), {kRecommended});
        while (q.next())
            recommended.push_back(rankItem(personOf(q), base_));
        data["user_list"] = recommended;
    }
    return StubAnswer::code("200", data);
}

// The ranking by followers: "00" (or nothing) ranks everybody, "model" and "photographer" one
// side, any other query the people of that style.
StubAnswer DemoPeople::rankList(const ServiceCall& call) {
    const std::string query = call.text("query");
    auto [offset, count] = window(call.text("limit"));
    // An empty query leaves both role and style empty, so it ranks everybody, just as "00" does.
    const std::string role = query == "model" || query == "photographer" ? query : "";
    const std::string style = role.empty() && query != "00" ? query : "";
    Json users = Json::array();
    {
        auto lock = store_.db().lock();
        std::string sql = std::string("select ") + kPersonColumns +
                          " from people p where (?1 = '' or p.role = ?1) and (?2 = '' or"
                          " p.style = ?2) order by 11 desc, p.seq limit ? offset ?";
        // Unlike search, this ranking pages in SQL with the window's count and offset.
        StoreQuery q(store_.db(), sql.c_str(), {role, style, count, offset});
        while (q.next())
            users.push_back(rankItem(personOf(q), base_));
    }
    const std::string name = role == "model"          ? "模特人气榜"
                             : role == "photographer" ? "摄影师人气榜"
                             : style.empty()          ? "本周人气榜"
                                                      : style + "人气榜";
    // An empty query is named "rank-00", the same as "00".
    Json list = {{"mid", kRankTemplate},
                 {"dmid", "rank-" + (query.empty() ? std::string("00") : query)},
                 {"name", name},
                 {"about", base_ + "/web-host/about"},
                 {"user_list", users}};
    return StubAnswer::code("200", Json::array({list}));
}

// Each group keeps its name, address and ids from the demo data; its people are computed: the
// most followed of the side its seeded people are on, or the newest people for a group of both
// sides (someone who has just registered shows there).
StubAnswer DemoPeople::hotLists(const ServiceCall&) {
    Json groups = Json::array();
    auto lock = store_.db().lock();
    // Each group is a copy, so hotGroups_ keeps its seeded people for the next call.
    for (Json group : hotGroups_) {
        std::set<std::string> roles;
        std::string unit = "赞";
        // The last non-empty unit among the seeded people wins; 赞 when none has one.
        for (const auto& user : fnd::json::member(group, "user_list")) {
            roles.insert(fnd::json::text(user, "role"));
            if (!fnd::json::text(user, "unit").empty()) unit = fnd::json::text(user, "unit");
        }
        // Seeded people on a single side rank that side by followers. A mix or no seeded people
        // gives the newest people by seed order.
        const std::string role = roles.size() == 1 ? *roles.begin() : "";
        const std::string sql = std::string("select ") + kPersonColumns +
                                " from people p where ?1 = '' or p.role = ?1 order by case when"
                                " ?1 = '' then p.seq else p.fans + (select count(*) from follows"
                                " f where f.followed = p.user_id) end desc, p.seq limit ?2";
        StoreQuery q(store_.db(), sql.c_str(), {role, kHotGroupSize});
        Json users = Json::array();
        while (q.next()) {
            Json item = rankItem(personOf(q), base_);
            // Here num is the follower total as a number, replacing rankItem's text.
            item["num"] = q.integer(10);
            item["unit"] = unit;
            users.push_back(std::move(item));
        }
        if (group.contains("query"))
            group["query"] = fnd::str::replace(fnd::json::text(group, "query"), "${base}", base_);
        group["user_list"] = std::move(users);
        groups.push_back(std::move(group));
    }
    return StubAnswer::code("200", groups);
}

StubAnswer DemoPeople::card(const ServiceCall& call) {
    const std::string asker = call.text("user_id");
    // Without v_id, the card is the asker's own.
    const std::string id = call.has("v_id") ? call.text("v_id") : asker;
    // The id must be a user id. The asker may be empty, but when given it must also be one.
    if (!isUserId(id) || (!asker.empty() && !isUserId(asker)))
        return StubAnswer::code("201", {{"msg", "v_id is not a user"}});
    Json card;
    std::string nickname, icon, city, sex, role, style, credit, hour, tips;
    std::int64_t price = 0, fans = 0, following = 0, evaluations = 0;
    int follow = 0;
    Json editor;
    {
        auto lock = store_.db().lock();
        StoreQuery q(store_.db(),
                     "select p.card, p.nickname, p.icon, p.city, p.sex, p.role, p.style, p.credit,"
                     " p.price, p.hour, p.tips, p.editor, p.fans + (select count(*) from follows"
                     " where followed = p.user_id), (select count(*) from follows where follower ="
                     " p.user_id), (select count(*) from evaluations where subject = p.user_id)"
                     " from people p where p.user_id = ?",
                     {id});
        if (!q.next()) return StubAnswer::code("201", {{"msg", "no such user"}});
        card = fnd::json::parse(fnd::str::replace(q.text(0), "${base}", base_)).value_or(Json());
        nickname = q.text(1), icon = fnd::str::replace(q.text(2), "${base}", base_);
        city = q.text(3), sex = q.text(4), role = q.text(5), style = q.text(6);
        credit = q.text(7), price = q.integer(8), hour = q.text(9), tips = q.text(10);
        editor = fnd::json::parse(fnd::str::replace(q.text(11), "${base}", base_))
                     .value_or(Json::object());
        fans = q.integer(12), following = q.integer(13), evaluations = q.integer(14);
        // follow stays 0 unless the asker follows this person. It becomes 1 when only the asker
        // follows and 2 when both follow each other.
        if (!asker.empty() && asker != id) {
            StoreQuery f(store_.db(),
                         "select exists(select 1 from follows where follower = ?1 and followed ="
                         " ?2), exists(select 1 from follows where follower = ?2 and followed ="
                         " ?1)",
                         {asker, id});
            if (f.next() && f.integer(0)) follow = f.integer(1) ? 2 : 1;
        }
    }
    // A stored card that is empty or not an object is rebuilt from the row, with mid chosen by
    // role.
    if (!card.is_object() || card.empty()) {
        // Someone who registered here: a card of what the store knows.
        card = {{"mid", role == "model" ? "122RO01001" : "122RO02001"},
                {"tips", tips},
                {"tips_icon", tips.empty() ? 0 : 1},
                {"img_arr", Json::array()},
                {"figure", Json::object()},
                {"score", {{"name1", "评分"}, {"value1", credit}, {"unit1", "分"}}},
                {"state", Json::object()},
                {"history", {{"name", "约拍过的人"}, {"user_list", Json::array()}}},
                {"share",
                 {{"title", nickname + "的名片"},
                  {"content", "快来约拍"},
                  {"img", icon},
                  {"url", base_ + "/web-host/card/" + id}}},
                {"qiv_permis", "1"},
                {"chat_permis", true}};
    }
    // The row's values replace whatever the stored card says about the person.
    card["nickname"] = nickname;
    Json& info = card["user_info"];
    if (!info.is_object()) info = Json::object();
    info["u_id"] = id;
    info["u_name"] = nickname;
    info["u_icon"] = icon;
    info["u_location"] = city;
    info["sex"] = sex;
    info["u_credit"] = credit;
    info["is_follow"] = std::to_string(follow);
    info["dec_name1"] = "粉丝";
    info["dec_num1"] = std::to_string(fans);
    info["dec_name2"] = "关注";
    info["dec_num2"] = std::to_string(following);
    // The header has three columns; someone who just registered has evaluations too (none).
    info["dec_name3"] = "评价";
    info["dec_num3"] = std::to_string(evaluations);
    // The style block appears only for a person with a style. A positive price reads like
    // "800元/2小时"; otherwise it shows 面议.
    if (!style.empty())
        card["style"] = {{"name1", "风格"},
                         {"value1", style},
                         {"name2", "价格"},
                         {"value2", price > 0 ? std::to_string(price) + "元/" + hour + "小时"
                                              : std::string("面议")}};
    // The card's score is out of ten and lights a star for every two: twice the stars of the
    // evaluations, so the stars and the score say the same.
    Json& score = card["score"];
    if (!score.is_object()) score = Json::object();
    // The stars decide the score: 4 stars show "8" 分. No evaluations show 暂无 with no unit,
    // replacing any stored or credit score.
    const int lit = stars(id);
    score["name1"] = "评分";
    score["value1"] = lit > 0 ? std::to_string(2 * lit) : std::string("暂无");
    score["unit1"] = lit > 0 ? "分" : "";
    // The QR code of the card's share sheet: the scanners open this card from it.
    if (card["share"].is_object()) card["share"]["qrcodeurl"] = shareCardAddress(base_, id);
    // What the owner saved in the editors shows on the card.
    if (const Json& works = fnd::json::member(editor, "pic_arr"); works.is_array()) {
        Json pictures = Json::array();
        int n = 0;
        for (const auto& w : works) {
            const std::string address = fnd::json::text(w, "img");
            if (address.empty()) continue;
            pictures.push_back(
                {{"text", "作品" + std::to_string(++n)}, {"small_url", address}, {"url", address}});
        }
        card["img_arr"] = pictures;
    }
    // The figure is shown only once a height was saved. bwh joins chest, waist and hip with "-",
    // e.g. "86-60-88".
    if (!fnd::json::text(editor, "height").empty()) {
        // The card shows the figure as the service words it, with its units.
        auto with = [&](const char* key, const char* unit) {
            const std::string value = fnd::json::text(editor, key);
            return value.empty() ? value : value + unit;
        };
        card["figure"] = {
            {"height", with("height", "cm")},
            {"weight", with("weight", "kg")},
            {"cup_size", fnd::json::text(editor, "cup")},
            {"bwh_size", fnd::json::text(editor, "chest") + "-" + fnd::json::text(editor, "waist") +
                             "-" + fnd::json::text(editor, "hip")}};
    }
    return StubAnswer::code("200", card);
}

}  // namespace zorvan::demo
