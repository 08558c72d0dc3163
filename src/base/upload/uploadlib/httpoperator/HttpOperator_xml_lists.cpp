// The XML topic, greeting and setting lists.
#include "base/upload/uploadlib/httpoperator/HttpOperator.h"
#include "base/upload/uploadlib/httpoperator/ServiceXmlDocument.h"
#include "fnd/json.h"
#include "fnd/log.h"

namespace zorvan {

// Fetches the catalogue at `path` from the Api base and turns its topic items into a two-element
// JSON array: the status text, then an object of five lists. Returns nullopt when the fetch is not
// Ok, the answer is incomplete or the body does not parse.
std::optional<nlohmann::json> HttpOperator::translateTopicXML(const std::string& path) {
    FetchRule rule{5, true, true};
    rule.checkLength = false;
    Fetched f = fetchCatalogue(catalogueAddress(MakerBase::Api, path), rule);
    if (f.kind != Fetched::Kind::Ok) return std::nullopt;
    const net::Response& r = f.response;
    if (r.headers.empty() || r.body.empty()) setError("其他错误");
    if (incomplete(r)) {
        setError("XML不完整");
        return std::nullopt;
    }
    ServiceXmlDocument doc = ServiceXmlDocument::parse(r.body);
    if (!doc.parsed()) {
        fnd::log::debug("获取document失败：%@", doc.parseError());
        setError("其他错误");
        return std::nullopt;
    }
    auto results = doc.query("//xml/result");
    // The text of the first result element, or "0000" when the answer has no result element.
    std::string status = results.empty() ? "0000" : results.front().text();
    // Parallel lists: every item adds one entry to each of the five, an absent attribute adding
    // "", so index i of every list describes the same item. Two items, only the first carrying
    // img300, give img300 = [its value, ""].
    nlohmann::json lists = {{"item", nlohmann::json::array()},
                            {"intro", nlohmann::json::array()},
                            {"keyword", nlohmann::json::array()},
                            {"img145", nlohmann::json::array()},
                            {"img300", nlohmann::json::array()}};
    for (const auto& item : doc.query("//xml/topic/item")) {
        lists["intro"].push_back(item.attribute("intro").value_or(""));
        lists["item"].push_back(item.text());
        for (const char* key : {"keyword", "img145", "img300"})
            lists[key].push_back(item.attribute(key).value_or(""));
    }
    // Shaped as [status, {item, intro, keyword, img145, img300}]; an answer without items gives
    // five empty lists.
    nlohmann::json out = nlohmann::json::array({status, lists});
    fnd::log::debug("topicArr:%@", fnd::json::dump(out));
    return out;
}

// Reads the MobileApi catalogue at `path` into {"result": [...], "<result>topic": {"0": [item
// texts]}}. Whether the body parsed is not checked: an answer that does not parse gives only
// "result": [].
std::optional<nlohmann::json> HttpOperator::translateGreetingsXMLFile(const std::string& path) {
    Fetched f = fetchCatalogue(catalogueAddress(MakerBase::MobileApi, path), {5, true, true});
    if (f.kind != Fetched::Kind::Ok) return std::nullopt;
    ServiceXmlDocument doc = ServiceXmlDocument::parse(f.response.body);
    nlohmann::json out = nlohmann::json::object();
    nlohmann::json results = nlohmann::json::array();
    for (const auto& text : doc.texts("//xml/result"))
        results.push_back(text);
    out["result"] = results;
    nlohmann::json greetings = nlohmann::json::array();
    for (const auto& text : doc.texts("//xml/topic/item"))
        greetings.push_back(text);
    nlohmann::json table = {{"0", greetings}};
    // Every result text gets its own key holding the same table. A result "1" with items a and b
    // gives "1topic": {"0": ["a", "b"]}, and a repeated result text writes the same key again with
    // the same value.
    for (const auto& s : results)
        out[s.get<std::string>() + "topic"] = table;
    fnd::log::debug("%@", fnd::json::dump(out));
    return out;
}

// Reads the MobileApi setting answer into {"result": [...], "info": {...}}. Its fetch rule starts
// with 15 where the other two readers use 5.
std::optional<nlohmann::json> HttpOperator::translateSettingXML(const std::string& path) {
    Fetched f = fetchCatalogue(catalogueAddress(MakerBase::MobileApi, path), {15, true, true});
    if (f.kind != Fetched::Kind::Ok) return std::nullopt;
    ServiceXmlDocument doc = ServiceXmlDocument::parse(f.response.body);
    nlohmann::json results = nlohmann::json::array();
    for (const auto& text : doc.texts("//xml/result"))
        results.push_back(text);
    nlohmann::json info = {{"update", nlohmann::json::array()},
                           {"version", nlohmann::json::array()},
                           {"app_url", nlohmann::json::array()},
                           {"detail", nlohmann::json::array()}};
    auto updates = doc.query("//xml/info/update");
    auto versions = doc.query("//xml/info/version");
    auto urls = doc.query("//xml/info/app_url");
    auto details = doc.query("//xml/info/detail");
    auto at = [](const std::vector<ServiceXmlNode>& nodes, std::size_t i) {
        // An offered update without its entry appends the empty text, so the lists stay in step.
        return i < nodes.size() ? nodes[i].text() : std::string();
    };
    // The update list gets one entry per update element, while the other three grow only for
    // updates equal to "1". Those take the element at the same index i, so updates ["0","1"] with
    // versions ["a","b"] give update ["0","1"] and version ["b"].
    for (std::size_t i = 0; i < updates.size(); ++i) {
        std::string update = updates[i].text();
        info["update"].push_back(update);
        if (update != "1") continue;
        info["version"].push_back(at(versions, i));
        info["app_url"].push_back(at(urls, i));
        info["detail"].push_back(at(details, i));
    }
    nlohmann::json out = {{"result", results}, {"info", info}};
    fnd::log::debug("00:%@", fnd::json::dump(out));
    return out;
}

}  // namespace zorvan
