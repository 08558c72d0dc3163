/*
 * Serves the user's own card editor, its save and the Mine page. editor starts from the demo's
 * edit_user.json, lays the person's row over it, and then merges whatever editor JSON they last
 * saved. save checks the posted values with editorValues and stores them with this service's
 * address turned back into "${base}". In one transaction it also copies the name, icon, city and
 * main style into the person's row. mine fills the demo's my.json with the person's row and
 * booking and sign-up counts. Each handler reads its data file on every call and takes the store
 * lock before querying.
 */
#include "demo/demo_own_card.h"

#include "demo/demo_people.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/str.h"

namespace zorvan::demo {

namespace {

using Json = nlohmann::json;
using testing::ServiceCall;
using testing::StubAnswer;

// The editor's fields a save carries as plain text.
const char* const kTextFields[] = {
    "nickname", "sex",   "intro", "location_id", "height",        "weight",    "chest_inch", "cup",
    "chest",    "waist", "hip",   "limit_num",   "level_require", "cover_img", "icon"};

// Strings of at most kLongestText bytes, numbers and null pass. Arrays, objects and booleans fail,
// and so does a longer string.
bool isShortText(const Json& value) {
    return value.is_string() ? value.get<std::string>().size() <= DemoOwnCard::kLongestText
                             : value.is_number() || value.is_null();
}

// A style as the editor sends it: four short texts.
std::optional<Json> styleOf(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    Json out = Json::object();
    // A single bad key rejects the whole style; each value is stored as text through textValue.
    for (const char* key : {"price", "hour", "continue_price", "style"}) {
        const Json& v = fnd::json::member(value, key);
        if (!isShortText(v)) return std::nullopt;
        out[key] = fnd::json::textValue(v);
    }
    return out;
}

// The save's values in the editor's read form; nullopt when a value is missing or malformed.
std::optional<Json> editorValues(const Json& param) {
    // The values are gathered under the keys the editor's record uses, so editor can merge them
    // back unchanged.
    Json values = Json::object();
    for (const char* key : kTextFields) {
        const Json& v = fnd::json::member(param, key);
        if (!isShortText(v)) return std::nullopt;
        // The save posts "intro", but the editor reads it back as "remark".
        values[std::string(key) == "intro" ? "remark" : key] = fnd::json::textValue(v);
    }
    // The nickname is the one field that must be non-empty after conversion.
    if (fnd::json::text(values, "nickname").empty()) return std::nullopt;
    const Json& works = fnd::json::member(param, "pic_arr");
    // Works must come as an array of at most kMostWorks entries, each with a string "img" within
    // kLongestText bytes.
    if (!works.is_array() || works.size() > DemoOwnCard::kMostWorks) return std::nullopt;
    Json pictures = Json::array();
    for (const auto& w : works) {
        const Json& img = fnd::json::member(w, "img");
        if (!img.is_string() || img.get<std::string>().size() > DemoOwnCard::kLongestText)
            return std::nullopt;
        // Only "img" is kept; any other keys of a work are dropped.
        pictures.push_back({{"img", img}});
    }
    values["pic_arr"] = pictures;
    // Always stored as kAskedWorks, whatever number the save posted.
    values["pic_num"] = std::to_string(DemoOwnCard::kAskedWorks);
    const Json& styles = fnd::json::member(param, "new_model_style_arr");
    const Json& main = fnd::json::member(styles, "main");
    // Only the first main style counts. An absent or empty "main" leaves main_style out of the
    // values.
    if (main.is_array() && !main.empty()) {
        auto style = styleOf(main[0]);
        if (!style) return std::nullopt;
        values["main_style"] = *style;
    }
    const Json& other = fnd::json::member(styles, "other");
    // "other" is optional, but when it is an array every entry must be a valid style.
    if (other.is_array()) {
        Json list = Json::array();
        for (const auto& o : other) {
            auto style = styleOf(o);
            if (!style) return std::nullopt;
            list.push_back(*style);
        }
        values["other_style"] = list;
    }
    return values;
}

// Reads cities.json on each call. A missing file, a non-array file or an unknown id all give "".
std::string cityOf(const std::string& data, const std::string& locationId) {
    auto cities =
        fnd::json::parse(fnd::file::read(fnd::file::join(data, "cities.json")).value_or(""));
    if (cities && cities->is_array())
        for (const auto& c : *cities)
            if (fnd::json::text(c, "location_id") == locationId) return fnd::json::text(c, "name");
    return "";
}

}  // namespace

DemoOwnCard::DemoOwnCard(DemoStore& store, std::string data, std::string base)
    : store_(store), data_(std::move(data)), base_(std::move(base)) {}

void DemoOwnCard::install(testing::ServiceStub& stub) {
    // The editor's read, its save and the Mine page are the three answers installed here.
    stub.answer("/mobile_app/user/edit_user.php",
                [this](const ServiceCall& c) { return editor(c); });
    stub.answer("/mobile_app/user/edit_user_post.php",
                [this](const ServiceCall& c) { return save(c); });
    stub.answer("/mobile_app/user/my.php", [this](const ServiceCall& c) { return mine(c); });
}

// The demo's Mine record with the signed-in person laid over it: a photographer gets the
// photographer's page (no model card to share), links name the person's own id.
StubAnswer DemoOwnCard::mine(const ServiceCall& call) {
    // Code 205 means no signed-in user; it is also the answer when the person has no row.
    if (call.userId.empty()) return StubAnswer::code("205");
    const std::string& id = call.userId;
    auto file = fnd::file::read(fnd::file::join(data_, "service/my.json")).value_or("");
    // Points the template's "user_id=1001" links at this person and expands "${base}" to this
    // service's address.
    file = fnd::str::replace(fnd::str::replace(file, "user_id=1001", "user_id=" + id), "${base}",
                             base_);
    Json record = fnd::json::member(fnd::json::parse(file).value_or(Json()), "data");
    // A missing or unreadable template still yields an object, which the row's values then fill.
    if (!record.is_object()) record = Json::object();
    auto lock = store_.db().lock();
    StoreQuery q(store_.db(),
                 "select nickname, icon, city, role, fans + (select count(*) from follows where"
                 " followed = user_id) from people where user_id = ?",
                 {id});
    if (!q.next()) return StubAnswer::code("205");
    const std::string nickname = q.text(0), icon = fnd::str::replace(q.text(1), "${base}", base_);
    record["nickname"] = nickname;
    record["icon"] = icon;
    record["city_name"] = q.text(2);
    record["role"] = q.text(3);
    // Fans are the seeded count plus the follow rows that name this person.
    record["fans"] = q.integer(4);
    // The counts beside the order rows: the user's bookings and sign-ups.
    StoreQuery counts(store_.db(),
                      "select (select count(*) from bookings where buyer = ?1 or seller = ?1),"
                      " (select count(*) from signups where user_id = ?1)",
                      {id});
    if (counts.next()) {
        record["kitrel_num"] = counts.integer(0);
        record["waipai_num"] = counts.integer(1);
    }
    // Only a model whose template carries a share sheet gets one, filled with their name, icon and
    // share address. Everyone else has the sheet removed.
    if (q.text(3) == "model" && record.contains("share")) {
        Json& share = record["share"];
        share["title"] = nickname + "的模特卡";
        share["img"] = icon;
        share["qrcodeurl"] = DemoPeople::shareCardAddress(base_, id);
    } else {
        record.erase("share");
    }
    return StubAnswer::code("200", record);
}

StubAnswer DemoOwnCard::editor(const ServiceCall& call) {
    if (!call.actsForTokenOwner()) return StubAnswer::code("205");
    auto file = fnd::file::read(fnd::file::join(data_, "service/edit_user.json")).value_or("");
    Json record = fnd::json::member(
        fnd::json::parse(fnd::str::replace(file, "${base}", base_)).value_or(Json()), "data");
    if (!record.is_object()) record = Json::object();
    auto lock = store_.db().lock();
    StoreQuery q(store_.db(),
                 "select nickname, icon, location_id, sex, editor from people where user_id = ?",
                 {call.userId});
    if (!q.next()) return StubAnswer::code("205");
    // The saved editor JSON is kept with "${base}" in it. A row with nothing parseable starts from
    // an empty object.
    Json saved =
        fnd::json::parse(fnd::str::replace(q.text(4), "${base}", base_)).value_or(Json::object());
    // Someone who never saved starts from their name and head picture, nothing of another's.
    if (saved.empty()) {
        for (const char* key : {"height", "weight", "chest_inch", "cup", "chest", "waist", "hip",
                                "remark", "cover_img", "limit_num"})
            record[key] = "";
        record["pic_arr"] = Json::array();
        record["pic_num"] = std::to_string(kAskedWorks);
        record["other_style"] = Json::array();
        // No price of another's either: the card shows what its owner enters.
        record["main_style"] = {{"price", ""}, {"hour", ""}, {"continue_price", ""}, {"style", ""}};
    }
    // The row's values override the template's.
    record["user_id"] = call.userId;
    record["nickname"] = q.text(0);
    record["icon"] = fnd::str::replace(q.text(1), "${base}", base_);
    record["location_id"] = q.text(2);
    // Any sex value other than "1" shows as 女.
    record["sex"] = q.text(3) == "1" ? "男" : "女";
    // merge_patch runs last, so saved values replace the template's and the row's, including the
    // name and icon. A null in the saved JSON removes that key.
    if (saved.is_object()) record.merge_patch(saved);
    return StubAnswer::code("200", record);
}

StubAnswer DemoOwnCard::save(const ServiceCall& call) {
    // A save is taken only for the signed-in user's own id.
    if (call.userId.empty() || call.text("user_id") != call.userId) return StubAnswer::code("205");
    auto values = editorValues(call.param);
    // A rejected save still answers code 200; only data.code 0 and the message tell the editor it
    // failed.
    if (!values)
        return StubAnswer::json(
            {{"code", "200"}, {"data", {{"code", 0}}}, {"message", "资料有误"}});
    // Addresses of this service are kept without its port, which changes from run to run.
    const std::string kept = fnd::str::replace(fnd::json::dump(*values), base_, "${base}");
    const Json& main = fnd::json::member(*values, "main_style");
    const std::string locationId = fnd::json::text(*values, "location_id");
    // The cities file is read before the lock is taken.
    const std::string city = cityOf(data_, locationId);
    auto lock = store_.db().lock();
    StoreTransaction transaction(store_.db());
    // Each CASE parameter is bound twice, once for the empty test and once as the value. An empty
    // icon, location, city or style therefore keeps the row's current one, while price and hour
    // are always overwritten. The icon is tested as posted but stored with base_ turned into
    // "${base}".
    bool ok = transaction.begun() &&
              StoreQuery(
                  store_.db(),
                  "update people set editor = ?, nickname = ?, icon = case when ? = '' then"
                  " icon else ? end, location_id = case when ? = '' then location_id else"
                  " ? end, city = case when ? = '' then city else ? end, style = case when"
                  " ? = '' then style else ? end, price = ?, hour = ? where user_id = ?",
                  {kept, fnd::json::text(*values, "nickname"), fnd::json::text(*values, "icon"),
                   fnd::str::replace(fnd::json::text(*values, "icon"), base_, "${base}"),
                   locationId, locationId, city, city, fnd::json::text(main, "style"),
                   fnd::json::text(main, "style"), std::int64_t(fnd::json::intValue(main, "price")),
                   fnd::json::text(main, "hour"), call.userId})
                  .run() &&
              transaction.commit();
    // A failure to begin, update or commit answers HTTP 503.
    if (!ok) return StubAnswer::http(503);
    return StubAnswer::json({{"code", "200"}, {"data", {{"code", 1}}}, {"message", "保存成功"}});
}

}  // namespace zorvan::demo
