#include "demo/demo_web_pages.h"

#include <map>
#include <memory>
#include <regex>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "demo/demo_people.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "support/service_stub.h"

namespace zorvan::demo {

namespace {

using testing::RecordedRequest;
using testing::Reply;

Reply typed(std::string body, const std::string& type) {
    Reply reply = Reply::text(std::move(body));
    reply.contentType = type + "; charset=utf-8";
    return reply;
}

std::string fill(std::string page, const std::string& key, const std::string& value) {
    for (std::size_t at = page.find(key); at != std::string::npos; at = page.find(key, at))
        page.replace(at, key.size(), value), at += value.size();
    return page;
}

// A page about one person, whose id ends the address.
bool isAboutPerson(const std::string& path) {
    for (const char* prefix :
         {"/web-host/u/", "/web-host/card/", "/web-host/share_card/", "/web-host/qr/"})
        if (path.rfind(prefix, 0) == 0) return true;
    return false;
}

// The page kind of an address the demo data names.
std::string templateFor(const std::string& path) {
    if (path.rfind("/web-host/e/", 0) == 0) return "event.html";
    if (path.rfind("/web-host/book/", 0) == 0) return "book.html";
    if (isAboutPerson(path)) return "person.html";
    if (path == "/web-host/rank") return "people.html";
    if (path == "/mobile/app/order") return "order.html";
    if (path == "/mobile/app/wallet") return "wallet.html";
    return "mine.html";
}

std::string titleFor(const std::string& path) {
    static const std::map<std::string, std::string> titles = {
        {"/mobile/app/order", "我的订单"},    {"/mobile/app/wallet", "我的钱包"},
        {"/mobile/app/checkins", "签到记录"}, {"/mobile/app/coupons", "优惠券"},
        {"/mobile/app/credit", "信用等级"},   {"/mobile/app/password", "支付密码"},
        {"/mobile/app/home", "个人主页"},     {"/mobile/app/card", "模特卡"}};
    auto found = titles.find(path);
    return found == titles.end() ? "Zorvan" : found->second;
}

// Text from the demo data put into a page as text, never as markup.
std::string htmlText(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

struct PageFor {
    std::string name;  // "林小雨"; the number for someone the demo data does not list
    std::string role;  // "模特", "摄影师"; "对方" when unknown
};

// The demo's own people by id, so a page about one names them and their role.
std::map<std::string, PageFor> pagePeople(const std::string& dataFolder) {
    std::map<std::string, PageFor> people;
    auto list =
        fnd::json::parse(fnd::file::read(fnd::file::join(dataFolder, "people.json")).value_or(""));
    if (!list || !list->is_array()) return people;
    for (const auto& person : *list)
        people[fnd::json::text(person, "user_id")] = {
            fnd::json::text(person, "nickname"),
            DemoPeople::shownRole(fnd::json::text(person, "role"))};
    return people;
}

struct EventPage {
    std::string title = "春日人像外拍";
    std::string line;  // when, price, who has signed up
    std::string host = "Zorvan";
    std::string cover;  // the cover picture's address on this host; none when empty
};

// A picture address of the demo data ("${base}/demo/pictures/event-501.jpg") as a path on the
// host that serves the page, so the page shows it whether it comes from the host or the package.
std::string onThisHost(const std::string& address) {
    static const std::string base = "${base}";
    return address.rfind(base, 0) == 0 ? address.substr(base.size()) : "";
}

// The demo's events by id, from the events and the event list, so an event's page tells about it.
std::map<std::string, EventPage> pageEvents(const std::string& dataFolder) {
    std::map<std::string, EventPage> events;
    const auto read = [&](const std::string& name) {
        return fnd::json::parse(fnd::file::read(fnd::file::join(dataFolder, name)).value_or(""))
            .value_or(nlohmann::json());
    };
    const auto join = [](std::initializer_list<std::string> parts) {
        std::string out;
        for (const auto& part : parts)
            if (!part.empty()) out += (out.empty() ? "" : " · ") + part;
        return out;
    };
    if (auto list = read("events.json"); list.is_array())
        for (const auto& e : list)
            events[fnd::json::text(e, "event_id")] = {
                fnd::json::text(e, "title"),
                join({fnd::json::text(e, "city"), fnd::json::text(e, "date"),
                      fnd::json::text(e, "num").empty()
                          ? ""
                          : "名额 " + fnd::json::text(e, "num") + " 人"}),
                fnd::json::text(e, "nickname"), onThisHost(fnd::json::text(e, "img"))};
    auto answer = read("service/get_waipai_list.json");
    if (const auto& list = fnd::json::member(fnd::json::member(answer, "data"), "list");
        list.is_array())
        for (const auto& e : list)
            events[fnd::json::text(e, "id")] = {
                fnd::json::text(e, "title"),
                join({fnd::json::text(e, "start_time"), fnd::json::text(e, "budget"),
                      fnd::json::text(e, "event_join")}),
                fnd::json::text(e, "nickname"), onThisHost(fnd::json::text(e, "cover_image"))};
    return events;
}

// What a booking page offers: the person's price for their hours, from their card; none when
// they have not priced their time.
std::string offerText(const nlohmann::json& person) {
    const auto price = fnd::json::intValue(person, "price");
    if (price <= 0) return "";
    const std::string style = fnd::json::text(person, "style");
    const std::string hour = fnd::json::text(person, "hour");
    return (style.empty() ? std::string("约拍") : style + "约拍") +
           (hour.empty() ? "" : " · " + hour + "小时") + " · ¥" + std::to_string(price);
}

// The demo data's people and events, read once, and the store's facts to lay over them.
struct PageSources {
    std::string web;
    std::map<std::string, PageFor> people;
    std::map<std::string, EventPage> events;
    DemoPageFacts facts;
};

// One page filled for its address.
std::string renderPage(const std::string& path, const PageSources& from) {
    std::string page = fnd::file::read(fnd::file::join(from.web, templateFor(path))).value_or("");
    const std::string id = path.substr(path.find_last_of('/') + 1);
    auto person = from.people.find(id);
    PageFor shown = person != from.people.end() && !person->second.name.empty()
                        ? person->second
                        : PageFor{"编号 " + id, "对方"};
    nlohmann::json facts = from.facts.person ? from.facts.person(id) : nlohmann::json();
    if (facts.is_object()) shown = {fnd::json::text(facts, "name"), fnd::json::text(facts, "role")};
    if (shown.role.empty()) shown.role = "对方";
    page = fill(fill(page, "{{NAME}}", htmlText(shown.name)), "{{ROLE}}", htmlText(shown.role));
    const std::string offer = facts.is_object() ? offerText(facts) : "";
    page = fill(page, "{{OFFER}}", htmlText(offer.empty() ? "暂未定价，请先私信沟通" : offer));
    page = fill(page, "{{PRICE}}",
                offer.empty() ? "0" : std::to_string(fnd::json::intValue(facts, "price")));

    auto found = from.events.find(id);
    EventPage event = found != from.events.end() ? found->second : EventPage{};
    bool over = false;
    nlohmann::json live = from.facts.event ? from.facts.event(id) : nlohmann::json();
    if (live.is_object()) {
        event = {fnd::json::text(live, "title"), fnd::json::text(live, "line"),
                 fnd::json::text(live, "host"), fnd::json::text(live, "cover")};
        over = fnd::json::member(live, "over") == true;
    }
    if (event.line.empty()) event.line = "活动编号 " + id;
    page = fill(page, "{{EVENT_TITLE}}", htmlText(event.title));
    page = fill(page, "{{EVENT_LINE}}", htmlText(event.line));
    page = fill(page, "{{EVENT_HOST}}", htmlText(event.host));
    page = fill(page, "{{EVENT_OVER}}", over ? "true" : "false");
    page = fill(page, "{{EVENT_COVER}}",
                event.cover.empty()
                    ? ""
                    : "<img class=\"cover\" src=\"" + htmlText(event.cover) + "\" alt=\"\">");
    return fill(fill(page, "{{ID}}", id), "{{TITLE}}", titleFor(path));
}

// Pages whose content the store changes are filled again at each request.
bool isLive(const std::string& path) {
    return path.rfind("/web-host/book/", 0) == 0 || path.rfind("/web-host/e/", 0) == 0;
}

// The scanner's lookup asks with no more than the client's defaults; a browser or the
// application's web view asks for HTML.
bool isLookup(const RecordedRequest& request) {
    return request.header("Accept").find("text/html") == std::string::npos;
}

// The lookup's answer for a page address: a person's card, or the page in the application.
Reply lookupAnswer(const std::string& base, const RecordedRequest& request) {
    const std::string id = request.path.substr(request.path.find_last_of('/') + 1);
    const std::string url =
        isAboutPerson(request.path) && DemoPeople::isUserId(id)
            ? DemoPeople::cardLink(id)
            : base + request.path + (request.query.empty() ? "" : "?" + request.query);
    Reply reply = Reply::json(nlohmann::json{
        {"result_data", {{"code", "1"}, {"url", url}, {"wifi_url", url}, {"msg", "ok"}}}}
                                  .dump());
    // Never kept in place of the page the same address shows a browser.
    reply.headers = {{"Cache-Control", "no-store"}, {"Vary", "Accept"}};
    return reply;
}

PageSources sourcesOf(const std::string& dataFolder, DemoPageFacts facts) {
    return {fnd::file::join(dataFolder, "web"), pagePeople(dataFolder), pageEvents(dataFolder),
            std::move(facts)};
}

}  // namespace

std::map<std::string, DemoWebFile> demo_web_files(const std::string& dataFolder,
                                                  const DemoPageFacts& facts) {
    const PageSources from = sourcesOf(dataFolder, facts);
    std::map<std::string, DemoWebFile> files;
    for (const auto& [file, type] :
         std::map<std::string, std::string>{{"js/drosk_tamberlo.js", "text/javascript"},
                                            {"js/pages.js", "text/javascript"},
                                            {"css/pages.css", "text/css"}})
        files["/web-host/static/" + file] = {
            fnd::file::read(fnd::file::join(from.web, file)).value_or(""), type};

    // Every page address the demo's answers name, and each person's share address (and the
    // one their codes held before).
    std::set<std::string> paths = {"/web-host/rank", "/mobile/app", "/mobile/app/order",
                                   "/mobile/app/wallet"};
    for (const auto& [id, person] : from.people) {
        paths.insert(DemoPeople::shareCardAddress("", id));
        paths.insert("/web-host/qr/" + id);
    }
    static const std::regex address(R"(\$\{base\}((/web-host|/mobile/app)[^"?\s]*))");
    // The answers, the cards (their booking pages) and the events the store is seeded with.
    std::vector<std::string> sources;
    for (const char* folder : {"service", "cards"})
        for (const auto& name : fnd::file::list(fnd::file::join(dataFolder, folder)))
            sources.push_back(fnd::file::join(fnd::file::join(dataFolder, folder), name));
    sources.push_back(fnd::file::join(dataFolder, "events.json"));
    for (const auto& source : sources) {
        std::string text = fnd::file::read(source).value_or("");
        for (std::sregex_iterator it(text.begin(), text.end(), address), end; it != end; ++it)
            paths.insert((*it)[1].str());
    }
    for (const auto& path : paths)
        files[path] = {renderPage(path, from), "text/html"};
    return files;
}

void add_demo_web_pages(testing::ServiceStub& stub, const std::string& dataFolder,
                        DemoPageFacts facts) {
    auto& server = stub.server();
    const std::string base = server.baseUrl();
    auto from = std::make_shared<const PageSources>(sourcesOf(dataFolder, facts));
    for (const auto& [path, file] : demo_web_files(dataFolder, facts)) {
        if (file.type != "text/html") {
            server.route("GET", path, typed(file.body, file.type));
            continue;
        }
        server.route(
            "GET", path, [from, base, path = path, body = file.body](const RecordedRequest& r) {
                if (isLookup(r)) return lookupAnswer(base, r);
                Reply page = typed(isLive(path) ? renderPage(path, *from) : body, "text/html");
                page.headers = {{"Vary", "Accept"}};
                return page;
            });
    }
    server.route("GET", kWebPeoplePath,
                 [people = std::move(facts.people)](const RecordedRequest& r) {
                     std::string tile;
                     for (const auto& [name, value] : r.queryItems)
                         if (name == "s") tile = value;
                     return typed(people ? people(tile).dump() : "[]", "application/json");
                 });
    // A page's picture upload keeps nothing and answers a demo picture for each one sent.
    server.route("POST", "/web-host/upload", [base = server.baseUrl()](const RecordedRequest& r) {
        if (!r.part("opus")) return Reply::json(R"({"code":"1"})");
        return Reply::json(
            nlohmann::json{{"code", "0"}, {"url", base + "/demo/pictures/work-1001-1.jpg"}}.dump());
    });
}

}  // namespace zorvan::demo
