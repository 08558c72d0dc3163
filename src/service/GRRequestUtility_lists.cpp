// The home, discover and search calls of the request facade.
#include "fnd/json.h"
#include "fnd/str.h"
#include "service/GRAdRequestObject.h"
#include "service/GRFoundRequestObject.h"
#include "service/GRHomePageRequestObject.h"
#include "service/GRHotRankData.h"
#include "service/GRRequestUserObject.h"
#include "service/GRRequestUtility.h"
#include "service/GRSearchConditionData.h"
#include "service/GRSearchTagRequestObject.h"
#include "service/GRStyleRequestObject.h"
#include "service/GRTopicRequestObject.h"
#include "service/GRUserObject.h"

namespace zorvan {

namespace {

using Json = nlohmann::json;

// Every answer value is read as text: missing, null and containers give "".
using fnd::json::text;
// A local name for fnd::json::member, used to look into nested answer objects.
const Json& member(const Json& object, const char* key) {
    return fnd::json::member(object, key);
}

// The location and, when signed in, the user.
Json listingParams(const service_call::Context& context) {
    // Sent by every listing call, alone or with extra query fields added.
    Json params = {{"location_id", GRRequestUtility::location_id()}};
    // The user id is sent only when the context has a signed-in user; otherwise the key is left
    // out rather than sent empty.
    if (context.userId) params["user_id"] = *context.userId;
    return params;
}

std::optional<service_answer> run(const char* selector,
                                  const std::function<Json(const service_call::Context&)>& params) {
    // Wraps the plain params builder into the optional-returning form that call expects, with the
    // default accept test. The builder is held by reference, which is enough because call is
    // synchronous.
    return GRRequestUtility::call(
               selector,
               [&](const service_call::Context& c) -> std::optional<Json> { return params(c); })
        .answer;
}

// The statistics ids of an item: its own members, with the list's ids put over them.
void setStatistics(const std::shared_ptr<QVStatisticsObjectBase>& record, const Json& item,
                   const Json& overrides = Json::object()) {
    // An item that is not an object contributes nothing, so only the overrides reach the record.
    Json dic = item.is_object() ? item : Json::object();
    // Overrides replace same-named members of the item. For example, item {"mid":"7","k":"1"} with
    // overrides {"mid":"3"} gives {"mid":"3","k":"1"}.
    for (const auto& [key, value] : overrides.items())
        dic[key] = value;
    QVStatisticsObjectBase::setStatisticsObject_withDic(record, dic);
}

const Json& arrayOrEmpty(const Json& value) {
    // A static, so the returned reference outlives the call. A missing or non-array member makes
    // the loops below run zero times.
    static const Json empty = Json::array();
    return value.is_array() ? value : empty;
}

// Fills the fields that the hot data and the hot rank list share. Each caller then sets the Wi-Fi
// address from its own key and adds the statistics.
std::shared_ptr<GRUserObject> hotUser(const Json& u) {
    auto user = fnd::make<GRUserObject>();
    user->setUserId(text(u, "user_id"));
    user->setUserName(text(u, "nickname"));
    user->setUserHeadImageName(text(u, "user_icon"));
    user->setGradeValueStr(text(u, "num"));
    user->setGradeUnitStr(text(u, "unit"));
    user->setStyleStr(text(u, "style"));
    user->setTipsStr(text(u, "tips"));
    user->setGprsUrl(text(u, "url"));
    return user;
}

}  // namespace

std::shared_ptr<GRHomePageRequestObject> GRRequestUtility::requestCheckPageShowObject() {
    auto answer = run("requestCheckPageShowObject", listingParams);
    if (!answer) return nullptr;
    const Json& data = answer->data();
    auto record = fnd::make<GRHomePageRequestObject>();
    // Both flags come from the text form of the value, so a number and a string with the same
    // digits give the same result.
    record->setIsShowFoundPage(fnd::str::boolValue(text(data, "find_page")));
    record->setIsShowHotPage(fnd::str::boolValue(text(data, "hot_page")));
    record->setLocationIdStr(text(data, "location_id"));
    return record;
}

std::optional<std::vector<std::shared_ptr<GRAdRequestObject>>>
GRRequestUtility::requestHotAdDataArr() {
    auto answer = run("requestHotAdDataArr", listingParams);
    if (!answer) return std::nullopt;
    const Json& data = answer->data();
    const Json& list = member(data, "list");
    // A missing or non-array list gives nullopt, while an empty list gives an empty vector, so a
    // caller can tell "no list" from "no ads".
    if (!list.is_array()) return std::nullopt;
    std::string mid = text(data, "mid");
    std::vector<std::shared_ptr<GRAdRequestObject>> ads;
    for (const auto& item : list) {
        auto ad = fnd::make<GRAdRequestObject>();
        ad->setAdImageStr(text(item, "ad_img"));
        ad->setAdUrlStr(text(item, "ad_url"));
        // Every ad takes the page-level "mid". Its own "dmid" is written back as text, so a
        // numeric dmid reaches the statistics as digits.
        setStatistics(ad, item, {{"mid", mid}, {"dmid", text(item, "dmid")}});
        ads.push_back(std::move(ad));
    }
    return ads;
}

std::optional<std::vector<std::shared_ptr<GRRequestUserObject>>>
GRRequestUtility::requestHotDataArr() {
    auto answer = run("requestHotDataArr", listingParams);
    // The data must itself be an array of lists; an object or any other value gives nullopt.
    if (!answer || !answer->data().is_array()) return std::nullopt;
    std::vector<std::shared_ptr<GRRequestUserObject>> lists;
    for (const auto& l : answer->data()) {
        auto list = fnd::make<GRRequestUserObject>();
        list->setRankName(text(l, "name"));
        list->setMoreListTapUrl(text(l, "query"));
        list->setQueryIconName(text(l, "query_str"));
        list->setDmId(text(l, "dmid"));
        list->setTemplateId(text(l, "mid"));
        Users users;
        for (const auto& u : arrayOrEmpty(member(l, "user_list"))) {
            auto user = hotUser(u);
            user->setRoleStr(text(u, "role"));
            // Without a Wi-Fi address the normal one serves on Wi-Fi too.
            user->setWifiUrl(member(u, "wifi_url").is_null() ? text(u, "url")
                                                             : text(u, "wifi_url"));
            // No overrides: each user keeps the statistics ids of its own item, not those of its
            // list.
            setStatistics(user, u);
            users.push_back(std::move(user));
        }
        list->setUserObjectArray(std::move(users));
        lists.push_back(std::move(list));
    }
    return lists;
}

std::shared_ptr<GRRequestUserObject> GRRequestUtility::requestHotRankListWithQueryData(
    const std::shared_ptr<GRHotRankData>& query) {
    // A null query returns nullptr without making any request.
    if (!query) return nullptr;
    auto answer = run("requestHotRankListWithQueryData:", [&](const service_call::Context& c) {
        Json params = listingParams(c);
        params["query"] = query->queryStyleStr();
        params["limit"] = query->queryLimitStr();
        return params;
    });
    if (!answer) return nullptr;
    const Json& data = answer->data();
    // Only an empty array means "no list". Data that is not an array goes on below as an empty
    // object and gives a record with empty fields and no users.
    if (data.is_array() && data.empty()) return nullptr;
    // Only the first list is read; any further lists in the answer are ignored.
    const Json& l = data.is_array() ? data[0] : Json::object();
    auto list = fnd::make<GRRequestUserObject>();
    list->setTemplateId(text(l, "mid"));
    list->setDmId(text(l, "dmid"));
    list->setRankName(text(l, "name"));
    list->setAboutTapUrlStr(text(l, "about"));
    // The list's ids are put over each user's own, so every user of the list carries the same mid
    // and dmid.
    Json ids = {{"mid", text(l, "mid")}, {"dmid", text(l, "dmid")}};
    Users users;
    for (const auto& u : arrayOrEmpty(member(l, "user_list"))) {
        auto user = hotUser(u);
        // Read from "url_wifi", with no fallback to "url", unlike the hot data call.
        user->setWifiUrl(text(u, "url_wifi"));
        setStatistics(user, u, ids);
        users.push_back(std::move(user));
    }
    list->setUserObjectArray(std::move(users));
    return list;
}

std::shared_ptr<GRFoundRequestObject> GRRequestUtility::requestFoundObject() {
    auto answer = run("requestFoundObject", listingParams);
    // Data that is not an object gives nullptr. Inside an object, each of the three sections is
    // optional.
    if (!answer || !answer->data().is_object()) return nullptr;
    const Json& data = answer->data();
    auto found = fnd::make<GRFoundRequestObject>();

    const Json& tag = member(data, "tag");
    // A missing or non-array tag list leaves the record's styles untouched rather than set to an
    // empty array.
    if (const Json& list = member(tag, "list"); list.is_array()) {
        GRFoundRequestObject::Styles styles;
        for (const auto& item : list) {
            auto style = fnd::make<GRStyleRequestObject>();
            style->setStyleNameStr(text(item, "tag"));
            style->setStyleIdStr(text(item, "tag_id"));
            const Json& url = member(item, "url");
            // The tap address is set only when present and non-null; otherwise the style keeps its
            // default.
            if (!url.is_null()) style->setStyleTapUrl(fnd::json::textValue(url));
            setStatistics(style, item, {{"mid", text(tag, "mid")}});
            styles.push_back(std::move(style));
        }
        found->setStyleReqObjectArr(std::move(styles));
    }

    const Json& adList = member(data, "ad_list");
    if (const Json& list = member(adList, "list"); list.is_array()) {
        GRFoundRequestObject::Ads ads;
        for (const auto& item : list) {
            auto ad = fnd::make<GRAdRequestObject>();
            ad->setAdImageStr(text(item, "ad_img"));
            ad->setAdUrlStr(text(item, "ad_url"));
            ad->setDmId(text(item, "dmid"));
            // Each ad takes "mid" from the ad section itself, and these ads get no statistics
            // dictionary.
            ad->setTemplateId(text(adList, "mid"));
            ads.push_back(std::move(ad));
        }
        found->setAdReqObjectArr(std::move(ads));
    }

    // The title comes from the top level of the data, not from the topic section.
    found->setTopicTitle(text(data, "topic_name"));
    const Json& topicList = member(data, "topic_list");
    if (const Json& list = member(topicList, "list"); list.is_array()) {
        GRFoundRequestObject::Topics topics;
        for (const auto& item : list) {
            auto topic = fnd::make<GRTopicRequestObject>();
            topic->setTopicImageStr(text(item, "cover_image"));
            topic->setGprsUrlStr(text(item, "url"));
            topic->setWifiUrlStr(text(item, "url_wifi"));
            setStatistics(topic, item, {{"mid", text(topicList, "mid")}});
            topics.push_back(std::move(topic));
        }
        found->setTopicReqObjectArr(std::move(topics));
    }
    found->setMoreTopicUrlStr(text(data, "topic_more"));
    return found;
}

std::shared_ptr<GRRequestUserObject> GRRequestUtility::requestSearchSortDataArrWithCondition(
    const std::shared_ptr<GRSearchConditionData>& condition) {
    // A null condition returns nullptr without making any request.
    if (!condition) return nullptr;
    auto answer =
        run("requestSearchSortDataArrWithCondition:", [&](const service_call::Context& c) {
            Json params = listingParams(c);
            // "query" is sent as a nested object. The search key is percent-escaped first; the
            // function does not read its encoding argument.
            params["query"] = {{"tag", condition->styleStr()},
                               {"order", condition->orderStr()},
                               {"key", URLEncodedStringWithCFStringEncoding_with_str(
                                           0x08000100, condition->keyStr())},
                               {"price", condition->priceStr()},
                               {"hour", condition->timeStr()}};
            params["limit"] = condition->limitStr();
            return params;
        });
    if (!answer) return nullptr;
    const Json& data = answer->data();
    auto result = fnd::make<GRRequestUserObject>();
    // The match count is kept as the text the service sent, "" when missing.
    result->setRequestTotalLimit(text(data, "count"));
    // Search-level ids, put over the ids of both the matches and the recommended users.
    Json ids = {{"mid", text(data, "mid")}, {"dmid", text(data, "dmid")}};

    Users users;
    for (const auto& u : arrayOrEmpty(member(data, "list"))) {
        auto user = fnd::make<GRUserObject>();
        user->setUserId(text(u, "user_id"));
        user->setUserName(text(u, "nickname"));
        user->setUserHeadImageName(text(u, "icon"));
        user->setGprsUrl(text(u, "url"));
        user->setWifiUrl(text(u, "url_wifi"));
        user->setCreditStr(text(u, "credit"));
        user->setPriceStr(text(u, "price"));
        user->setTimeStr(text(u, "hour"));
        user->setDateNumStr(text(u, "qiv_num"));
        user->setTipsStr(text(u, "tips"));
        user->setTipsRemarkStr(text(u, "tips_remark"));
        setStatistics(user, u, ids);
        users.push_back(std::move(user));
    }
    result->setUserObjectArray(std::move(users));

    Users recommended;
    // Recommended users come from "user_list" and use "user_icon" for the picture, where matches
    // use "icon".
    for (const auto& u : arrayOrEmpty(member(data, "user_list"))) {
        auto user = fnd::make<GRUserObject>();
        user->setUserId(text(u, "user_id"));
        user->setUserName(text(u, "nickname"));
        user->setUserHeadImageName(text(u, "user_icon"));
        user->setGprsUrl(text(u, "url"));
        user->setWifiUrl(text(u, "url_wifi"));
        // The same "num" member fills both the date count here and the grade value below.
        user->setDateNumStr(text(u, "num"));
        user->setStyleStr(text(u, "style"));
        user->setGradeValueStr(text(u, "num"));
        user->setGradeUnitStr(text(u, "unit"));
        setStatistics(user, u, ids);
        recommended.push_back(std::move(user));
    }
    result->setRecommendUserObjectArray(std::move(recommended));
    return result;
}

std::shared_ptr<GRSearchTagRequestObject> GRRequestUtility::requestSearchRecommendTagWithPage(
    int page) {
    // Sends no location, unlike the other listing calls; the user id is added only when signed in.
    auto answer = run("requestSearchRecommendTagWithPage:", [&](const service_call::Context& c) {
        // The page goes out as a JSON number, not as text.
        Json params = {{"page", page}};
        if (c.userId) params["user_id"] = *c.userId;
        return params;
    });
    if (!answer) return nullptr;
    const Json& data = answer->data();
    Json ids = {{"mid", text(data, "mid")}, {"dmid", text(data, "dmid")}};
    auto result = fnd::make<GRSearchTagRequestObject>();
    GRSearchTagRequestObject::Styles styles;
    // A missing or non-array tag list leaves the styles array empty.
    for (const auto& item : arrayOrEmpty(member(data, "tag_list"))) {
        auto style = fnd::make<GRStyleRequestObject>();
        style->setStyleNameStr(text(item, "tag"));
        setStatistics(style, item, ids);
        styles.push_back(std::move(style));
    }
    result->setStyleReqObjArray(std::move(styles));
    result->setTemplateStr(text(data, "template"));
    return result;
}

}  // namespace zorvan
