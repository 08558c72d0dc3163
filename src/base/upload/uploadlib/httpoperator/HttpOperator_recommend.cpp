// Recommended applications with their change check, the version check and the push token.
#include "base/upload/uploadlib/httpoperator/HttpOperator.h"
#include "base/upload/uploadlib/httpoperator/ServiceXmlDocument.h"
#include "fnd/bundle.h"
#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/log.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "fnd/user_defaults.h"

namespace zorvan {

// There is one digest file per class; for example, class 2 maps to recommend/recommendMD5_2 under
// the documents directory.
std::string HttpOperator::recommendCheckFilePath(std::int32_t classNumber) {
    return fnd::file::join(fnd::Sandbox::documentsPath("recommend"),
                           "recommendMD5_" + std::to_string(classNumber));
}

nlohmann::json HttpOperator::translateRecommendAPPXML_class(const std::string& url,
                                                            std::int32_t classNumber) {
    nlohmann::json out = nlohmann::json::object();
    // The request runs synchronously on the calling thread with a 30-second timeout.
    net::Response r = runSync(makeRequest("GET", url, 30, true));
    // md5 tells callers the outcome: "" means the fetch failed, "local" means the list is
    // unchanged, and "net" means fresh lists follow.
    if (!r.ok() || r.status != 200) {
        out["md5"] = "";
        return out;
    }
    std::string digest = md5Hash(r.body);
    bool made = fnd::file::createDirectories(fnd::Sandbox::documentsPath("recommend"));
    fnd::log::debug(made ? "目录创建成功" : "Fail");
    std::string path = recommendCheckFilePath(classNumber);
    fnd::log::debug("RECOMMEND PATH: %@", path);
    auto& defaults = fnd::UserDefaults::standard();
    // On the first run the flag is set and the comparison skipped, so the lists are parsed once
    // even when a digest file already exists.
    if (defaults.boolean("NOTFirstTimeToRECAPP")) {
        auto stored = fnd::file::read(path);
        fnd::log::debug("本地文件MD5码：%@", stored.value_or("(null)"));
        fnd::log::debug("网上文件MD5码：%@", digest);
        // A matching digest returns "local" without rewriting the file or touching ITEMNUM.
        if (stored && *stored == digest) {
            out["md5"] = "local";
            return out;
        }
    } else {
        defaults.set("NOTFirstTimeToRECAPP", true);
        defaults.synchronize();
        fnd::log::debug("第一次解析");
    }
    // The new digest is written before parsing, so the next call that receives the same body
    // returns "local".
    bool written = fnd::file::writeAtomic(path, digest);
    fnd::log::debug(written ? "Creating is succeed!!" : "Could not create the file!!");

    ServiceXmlDocument doc = ServiceXmlDocument::parse(r.body);
    auto names = doc.query("//apps/item/name");
    auto items = doc.query("//apps/item");
    // ITEMNUM counts name nodes, not item nodes.
    defaults.set("ITEMNUM", static_cast<std::int64_t>(names.size()));
    defaults.synchronize();
    nlohmann::json nameList = nlohmann::json::array(), ids = nlohmann::json::array();
    for (std::size_t i = 0; i < names.size(); ++i) {
        nameList.push_back(names[i].text());
        fnd::log::debug("name:%@", names[i].text());
        // Ids pair with names by index. A missing item or id attribute gives "", so nameList and
        // ids always have the same length. The thumb, download and info lists are gathered
        // separately and may differ in length.
        ids.push_back(i < items.size() ? items[i].attribute("id").value_or("") : "");
    }
    out["name"] = nameList;
    out["itemid"] = ids;
    auto texts = [&doc](const char* path) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& t : doc.texts(path))
            list.push_back(t);
        return list;
    };
    out["thumbaddress"] = texts("//apps/item/thumb");
    out["downloadurl"] = texts("//apps/item/downloadurl");
    out["info"] = texts("//apps/item/info");
    out["md5"] = "net";
    return out;
}

void HttpOperator::check_new_version_lumivo_information_selector_object(
    const std::function<void(const nlohmann::json&)>& target, const std::string& versionId) {
    const auto& bundle = fnd::Bundle::main();
    nlohmann::json report = {{"title", bundle.localizedString("版本更新")}};
    // target runs synchronously on the main queue with report captured by reference, so each
    // delivery completes before this function returns. An empty target skips delivery.
    auto deliver = [&target, &report] {
        if (target) fnd::dispatch::main()->sync([&] { target(report); });
    };
    // Each path below ends in one deliver call with the title plus a content text.
    if (networkOff()) {
        report["content"] = bundle.localizedString("当前网络不可用");
        deliver();
        return;
    }
    bool onWifi = wifi();
    // On Wi-Fi the Api host is used, otherwise the MobileApi host; both take the MobileApi base
    // path.
    std::string url =
        (onWifi ? MakerServiceSettings::host(MakerBase::Api, true)
                : MakerServiceSettings::host(MakerBase::MobileApi, false)) +
        MakerServiceSettings::basePath(MakerBase::MobileApi) +
        "/Other/update_check.php?cid=lumivo_iphone&vid=" + URLEncodedString(versionId);
    // The request has a 5-second timeout, and a timeout gets its own message.
    net::Response r = runSync(makeRequest("GET", url, 5, true));
    if (!r.ok() || r.status != 200) {
        bool timedOut = r.error.code == net::TransportErrorCode::TimedOut;
        report["content"] =
            bundle.localizedString(timedOut ? "版本更新请求超时" : "版本更新请求错误");
        deliver();
        return;
    }
    ServiceXmlDocument doc = ServiceXmlDocument::parse(r.body);
    auto update = doc.query("//xml/info/update");
    auto version = doc.query("//xml/info/version");
    auto appUrl = doc.query("//xml/info/app_url");
    auto detail = doc.query("//xml/info/detail");
    fnd::log::debug("update:%@", update.size());
    // If any of the four nodes is missing, the app is reported as up to date and no version key is
    // set.
    if (update.empty() || version.empty() || appUrl.empty() || detail.empty()) {
        report["content"] = bundle.localizedString("已是新版本");
        deliver();
        return;
    }
    // Only an update text of "1" adds open_url and the detail, with each "||" turned into a line
    // break, so "Fix A||Fix B" shows as two lines.
    if (update.front().text() == "1") {
        std::string text = fnd::str::replace(detail.front().text(), "||", "\n");
        report["open_url"] = appUrl.front().text();
        report["content"] = text;
        fnd::log::debug("detail_str:%@", text);
    } else {
        report["content"] = bundle.localizedString("已是新版本");
    }
    // The server's version is reported both when an update exists and when the app is already
    // current.
    report["version"] = version.front().text();
    deliver();
}

// query is appended after "?" without encoding. The result is true only for status 200, and the
// body is ignored.
bool HttpOperator::push_token_with_back_url(const std::string& query) {
    if (networkOff()) return false;
    net::Request request = makeRequest("POST",
                                       MakerServiceSettings::base(MakerBase::MobileApi, wifi()) +
                                           "/ApplePush/token_save.php?" + query,
                                       20, false);
    return runSync(request).status == 200;
}

}  // namespace zorvan
