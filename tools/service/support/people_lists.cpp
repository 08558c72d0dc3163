/*
 * Answers the stub service's people search and ranking lists with numbered people built from rules
 * rather than fixture files. search and rankList read the call's parameters, cut the full list to
 * the "limit" window with peopleWindow, and fill each row from the person's number n, which counts
 * from 1 over the full list. Addresses come from the caller's picture function and the optional
 * link function. install registers both as handlers on a ServiceStub, capturing copies of the two
 * functions.
 */
#include "support/people_lists.h"

#include <algorithm>

#include "fnd/json.h"
#include "fnd/str.h"
#include "support/fixture_names.h"

namespace zorvan::testing {

namespace {

using Json = nlohmann::json;

// The window "offset,count" cut to the people there are: [first, end).
std::pair<int, int> peopleWindow(const std::string& limit, int total) {
    // A limit that does not split into exactly two parts falls back to offset 0 and count 20. With
    // a total of 45, "10,20" gives [10, 30), "40,20" gives [40, 45), and "60,5" clamps the offset
    // to 45 and gives the empty [45, 45). A negative count also gives an empty window.
    const auto parts = fnd::str::components(limit, ",");
    int offset = parts.size() == 2 ? fnd::str::intValue(parts[0]) : 0;
    int count = parts.size() == 2 ? fnd::str::intValue(parts[1]) : 20;
    offset = std::clamp(offset, 0, total);
    count = std::max(count, 0);
    return {offset, std::min(total, offset + count)};
}

std::string personUrl(const PeopleLists::LinkFor& link, int n) {
    // An empty std::function selects the default address, so callers may leave link unset.
    return link ? link(n) : "https://m.zorvan.example/u/" + std::to_string(n);
}

std::string wifiUrl(const PeopleLists::LinkFor& link, int n) {
    // Parity is taken from the number passed in, so ranking rows (2000 + n) keep the parity of n.
    // A link address without "/u/" comes back unchanged.
    if (n % 2 == 0) return "";
    return fnd::str::replace(personUrl(link, n), "/u/", "/w/");
}

// The recommended people are numbered 901 to 904, with num falling from 99 to 96 and no Wi-Fi
// address.
Json recommended(const PeopleLists::PictureFor& picture, const PeopleLists::LinkFor& link) {
    Json list = Json::array();
    for (int n = 1; n <= PeopleLists::kRecommended; ++n)
        list.push_back({{"user_id", std::to_string(900 + n)},
                        {"nickname", FixtureNames::model(40 + n)},
                        {"user_icon", picture(900 + n)},
                        {"num", std::to_string(100 - n)},
                        {"unit", "票"},
                        {"style", "清新"},
                        {"url", personUrl(link, 900 + n)},
                        {"url_wifi", ""}});
    return list;
}

}  // namespace

StubAnswer PeopleLists::search(const ServiceCall& call, const PictureFor& picture,
                               const LinkFor& link) {
    const Json query = fnd::json::member(call.param, "query");
    const std::string key = fnd::json::text(query, "key");
    const std::string tag = fnd::json::text(query, "tag");
    const std::string price = fnd::json::text(query, "price");
    // A search key takes precedence over a style tag, and the price text is copied into each row
    // as given.
    const std::string shown = key.empty() ? tag : key;
    // The "nobody" checks compare the raw text before percent-unescaping, so an escaped spelling
    // is not matched.
    if (shown == "nobody" || shown == "nobody-alone") {
        Json data = {{"count", "0"},
                     {"mid", "122LT04001"},
                     {"dmid", "search-none"},
                     {"list", Json::array()}};
        if (shown == "nobody") data["user_list"] = recommended(picture, link);
        return StubAnswer::code("200", data);
    }
    // When unescaping fails, the raw text is used as the name.
    const std::string name = fnd::str::percentUnescape(shown).value_or(shown);
    auto [first, end] = peopleWindow(call.text("limit"), kSearchTotal);
    Json list = Json::array();
    for (int i = first; i < end; ++i) {
        // The price defaults to 200 + 10·n, so n = 3 gives 230. Credit cycles through n % 6, and
        // every third person gets a tip.
        const int n = i + 1;
        list.push_back({{"user_id", std::to_string(n)},
                        {"nickname", key.empty() ? FixtureNames::model(n) : searchName(name, n)},
                        {"icon", picture(n)},
                        {"url", personUrl(link, n)},
                        {"url_wifi", wifiUrl(link, n)},
                        {"credit", std::to_string(n % 6)},
                        {"price", price.empty() ? "￥" + std::to_string(200 + 10 * n) : price},
                        {"hour", "(2小时)"},
                        {"qiv_num", "拍摄" + std::to_string(n) + "次"},
                        {"tips", n % 3 == 0 ? "本周末有空" : ""},
                        {"tips_remark", ""}});
    }
    // count is always the full total, whatever the window, and dmid carries the window's first
    // index, so each page can be told apart.
    return StubAnswer::code("200", {{"count", std::to_string(kSearchTotal)},
                                    {"mid", "122LT04001"},
                                    {"dmid", "search-" + std::to_string(first)},
                                    {"list", list}});
}

StubAnswer PeopleLists::rankList(const ServiceCall& call, const PictureFor& picture,
                                 const LinkFor& link) {
    // Only the exact query "plain" selects the plain list.
    const bool plain = call.text("query") == "plain";
    const int total = plain ? kPlainTotal : kRankTotal;
    auto [first, end] = peopleWindow(call.text("limit"), total);
    Json users = Json::array();
    for (int i = first; i < end; ++i) {
        const int n = i + 1;
        // User ids start at 2001, but the picture is looked up by n. num falls by 7 per place, so
        // n = 23 gives 839.
        users.push_back({{"user_id", std::to_string(2000 + n)},
                         {"nickname", rankName(plain, n)},
                         {"user_icon", picture(n)},
                         {"num", std::to_string(1000 - 7 * n)},
                         {"unit", "票"},
                         {"style", n % 2 ? "清新 古风" : "街拍"},
                         {"url", personUrl(link, 2000 + n)},
                         {"url_wifi", wifiUrl(link, 2000 + n)}});
    }
    Json list = {{"mid", plain ? kPlainTemplate : kRankTemplate},
                 {"dmid", plain ? "plain" : "rank"},
                 {"name", plain ? "摄影师推荐" : "本周人气榜"},
                 {"about", plain ? "" : "https://m.zorvan.example/about/rank"},
                 {"user_list", users}};
    // The data is an array holding this single list object.
    return StubAnswer::code("200", Json::array({list}));
}

std::string PeopleLists::searchName(const std::string& key, int n) {
    return FixtureNames::surname(n) + key;
}

std::string PeopleLists::rankName(bool plain, int n) {
    return plain ? FixtureNames::photographer(n) : FixtureNames::model(n);
}

// The lambdas copy picture and link, so the functions outlive this call.
void PeopleLists::install(ServiceStub& stub, PictureFor picture, LinkFor link) {
    stub.answer("/mobile_app/event/search.php",
                [picture, link](const ServiceCall& call) { return search(call, picture, link); });
    stub.answer("/mobile_app/event/get_hot_list.php",
                [picture, link](const ServiceCall& call) { return rankList(call, picture, link); });
}

}  // namespace zorvan::testing
