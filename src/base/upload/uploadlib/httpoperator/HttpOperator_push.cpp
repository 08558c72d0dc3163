// Push token, recommendations, content push, cover links and the print game.
#include "base/upload/uploadlib/httpoperator/HttpOperator.h"

#include <cstdint>
#include <map>

#include "base/upload/uploadlib/httpoperator/ServiceXmlDocument.h"
#include "fnd/bundle.h"
#include "fnd/dispatch.h"
#include "fnd/json.h"
#include "fnd/log.h"
#include "fnd/notification_center.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"

namespace zorvan {

namespace {

// An integer member, -1 when it is missing or neither a number nor a text.
int gameIntMember(const nlohmann::json& object, const char* key) {
    // A number or a text is read through its text form, parsed as a long long and narrowed to int,
    // so 3 and "3" both give 3. Null, objects and arrays give -1.
    const auto& v = fnd::json::member(object, key);
    if (!v.is_number() && !v.is_string()) return -1;
    return static_cast<int>(fnd::str::longLongValue(fnd::json::textValue(v)));
}

// Absence is kept: a missing node stays nullopt rather than becoming an empty text, so
// droskBtnFinish leaves that key out of the record.
std::optional<std::string> percentDecoded(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return fnd::str::percentUnescape(*text);
}

bool isHttpAddress(const std::string& url) {
    std::string lower = fnd::str::lower(url);
    return fnd::str::hasPrefix(lower, "http://") || fnd::str::hasPrefix(lower, "https://");
}

// The cover answers in the order they arrived, and the last one of each tag. A picture that
// arrives for an earlier answer of a tag must not archive that answer over a later one. Both are
// touched only by the handlers, on the main thread.
std::uint64_t nextCoverAnswer() {
    // The counter starts at 0, so the first answer gets 1 and each later call gets a larger
    // number.
    static std::uint64_t count = 0;
    return ++count;
}

// Asking for an unseen tag creates an entry of 0. Since answers start at 1, that entry never
// matches a real answer.
std::uint64_t& latestCoverAnswer(int tag) {
    static std::map<int, std::uint64_t> latest;
    return latest[tag];
}

}  // namespace

int HttpOperator::drosk_apple_push_tokensave_async_uid_token(const std::string& cid,
                                                             const std::string& uid,
                                                             const std::string& token) {
    std::string address = base(MakerBase::MobileApi) + "/ApplePush/token_save.php";
    // The query carries the push token: the log gets the address without it.
    fnd::log::info("%@", address);
    // Each value is URL-encoded on its own, so a token containing "&" or "=" stays a single query
    // value.
    std::string url = address + "?cid=" + URLEncodedString(cid) + "&uid=" + URLEncodedString(uid) +
                      "&token=" + URLEncodedString(token);
    replace(Slot::Plain, false, false);
    start(Slot::Plain, makeRequest("GET", url, 30, true), tag(), nullptr,
          &HttpOperator::tokenSaveFinish, [](HttpOperator&, const HttpOperatorRequest& r) {
              fnd::log::debug("TokenSaveFail %@", r.response.status);
          });
    // kSuccess only means the request was started. The save's outcome reaches the delegate later,
    // through tokenSaveFinish.
    return kSuccess;
}

void HttpOperator::tokenSaveFinish(const HttpOperatorRequest& r) {
    ServiceXmlDocument doc;
    // The code from readEnvelope is passed to the delegate unchanged; the parsed document is not
    // used afterwards.
    int code = readEnvelope(r.response, &doc);
    withDelegate([code](HttpDelegate& d) { d.applepushSavetokenFinish(code); });
}

int HttpOperator::drosk_get_droskrecommend_async(const std::optional<std::string>& cid) {
    // A missing cid returns kFailed before anything is replaced or sent.
    if (!cid) return kFailed;
    replace(Slot::Plain, true, false);
    std::string url = base(MakerBase::MobileApi) +
                      "/Other/get_friend_app.php?cid=" + URLEncodedString(*cid) + "&cos=iphone";
    start(Slot::Plain, makeRequest("GET", url, 30, true), tag(), nullptr,
          &HttpOperator::recommendFinish, [](HttpOperator&, const HttpOperatorRequest& r) {
              fnd::log::debug("TokenSaveFail %@", r.response.status);
          });
    return kSuccess;
}

void HttpOperator::recommendFinish(const HttpOperatorRequest& r) {
    // A non-200 status only sets the error message. The delegate is not called here, nor when the
    // result code is wrong or the date is missing.
    if (r.response.status != 200) {
        setErrMsg(std::to_string(r.response.status));
        return;
    }
    ServiceXmlDocument doc = ServiceXmlDocument::parse(r.response.body);
    if (doc.text("//xml/result") != std::optional<std::string>("0000")) return;
    auto date = doc.text("//xml/date");
    if (!date) return;
    auto names = doc.query("//xml/app-link/name");
    auto images = doc.query("//xml/app-link/image");
    auto links = doc.query("//xml/app-link/link");
    nlohmann::json apps = nlohmann::json::array();
    // Names, images and links are paired by index, and the list stops at the shortest of the
    // three. For example, 3 names, 3 images and 2 links give 2 apps.
    for (std::size_t i = 0; i < names.size() && i < images.size() && i < links.size(); ++i)
        apps.push_back(
            {{"name", names[i].text()}, {"image", images[i].text()}, {"link", links[i].text()}});
    nlohmann::json result = {{"date", *date}, {"apps", apps}};
    withDelegate([&result](HttpDelegate& d) { d.get_droskrecommendFinish(result); });
}

void HttpOperator::pushContenWithDic_withDelegate(const nlohmann::json& dictionary,
                                                  std::weak_ptr<HttpDelegate> delegate) {
    // With the network off only the error is set. The given delegate is not installed and no
    // request starts.
    if (networkOff()) {
        setError("没有网络");
        return;
    }
    replace(Slot::Form, true, false);
    const nlohmann::json& weibo = fnd::json::member(dictionary, "weibo");
    // A weibo that is neither an object nor an array stops here, after the slot was replaced but
    // before the delegate is set.
    if (!weibo.is_object() && !weibo.is_array()) {
        fnd::log::debug("outError  %@", "weibo is not a JSON container");
        return;
    }
    net::Request request = makeRequest(
        "POST", base(MakerBase::Api) + "/drosk_camera/get_share_keyword_list_iphone.php", 25, true);
    request.bodyKind = net::BodyKind::Form;
    auto& f = request.formFields;
    // f refers into the request, so every field added below goes straight into the body, after
    // appname and version.
    f = {{"appname", "drosk_camera_iphone"},
         {"version", fnd::Bundle::main().infoString("CFBundleVersion")}};
    if (dictionary.contains("content"))
        f.emplace_back("content", fnd::json::text(dictionary, "content"));
    // Location and atwho are sent only when weibo has members or qqZone is present. An empty weibo
    // without qqZone sends just appname, version and content.
    if (!weibo.empty() || dictionary.contains("qqZone")) {
        for (const char* key : {"location_name", "lat", "long"})
            if (dictionary.contains(key)) f.emplace_back(key, fnd::json::text(dictionary, key));
        const auto& atwho = fnd::json::member(dictionary, "atwho");
        if ((atwho.is_object() || atwho.is_array()) && !atwho.empty())
            f.emplace_back("atwho", fnd::json::dump(atwho));
    }
    // The account goes only for a non-empty object. A non-empty array enables the location fields
    // above but sends no account.
    if (weibo.is_object() && !weibo.empty()) f.emplace_back("account", fnd::json::dump(weibo));
    // The delegate is installed just before start, so contenFinish reports to it.
    setDelegate(std::move(delegate));
    start(Slot::Form, std::move(request), tag(), nullptr, &HttpOperator::contenFinish,
          [](HttpOperator&, const HttpOperatorRequest& r) {
              fnd::log::debug("form.error  %@", r.response.error.message);
          });
}

void HttpOperator::contenFinish(const HttpOperatorRequest& r) {
    nlohmann::json body = fnd::json::parse(r.response.body).value_or(nullptr);
    const auto& xml = fnd::json::member(body, "xml");
    const auto& result = fnd::json::member(xml, "result");
    std::optional<nlohmann::json> types;
    const auto& msg = fnd::json::member(result, "msg");
    // Either the exact msg text or a code of "0000" counts as success. On success an array of
    // types is passed unchanged and a single string is wrapped in a one-element array; otherwise
    // the delegate gets nullopt.
    bool success = (msg.is_string() && msg.get<std::string>() == "获取成功") ||
                   fnd::json::text(result, "code") == "0000";
    if (success) {
        const auto& type = fnd::json::member(fnd::json::member(xml, "types"), "type");
        if (type.is_array())
            types = type;
        else if (type.is_string())
            types = nlohmann::json::array({type});
    }
    withDelegate([&types](HttpDelegate& d) { d.get_informationFinish(types); });
}

std::string HttpOperator::coverArchivePath(int tag) {
    // There is one cache file per tag; for example, tag 3 maps to cover_ad_button_3.rtf in the
    // caches directory.
    return fnd::Sandbox::cachesPath("cover_ad_button_" + std::to_string(tag) + ".rtf");
}

void HttpOperator::getCoverBtnsLink_withDelegate_tag(const std::string& position,
                                                     std::weak_ptr<HttpDelegate> delegate,
                                                     int tag) {
    if (networkOff()) {
        setError("没有网络");
        return;
    }
    // The host is the Api host chosen for the current connection, joined with the MobileApi base
    // path.
    std::string url = MakerServiceSettings::host(MakerBase::Api, wifi()) +
                      MakerServiceSettings::basePath(MakerBase::MobileApi) +
                      "/Ad/drosk_camera_ads.php?ctype=iphone&pos=" + URLEncodedString(position);
    replace(Slot::Form, false, false);
    setDelegate(std::move(delegate));
    // The caller's tag is used rather than tag(), so droskBtnFinish finds the archive for this tag
    // through r.tag.
    start(Slot::Form, makeRequest("GET", url, 25, true), tag, nullptr,
          &HttpOperator::droskBtnFinish, &HttpOperator::droskBtnFailed);
}

void HttpOperator::droskBtnFinish(const HttpOperatorRequest& r) {
    ServiceXmlDocument doc = ServiceXmlDocument::parse(r.response.body);
    const std::string path = coverArchivePath(r.tag);
    // The previously archived record, or an empty object, lets an unchanged picture link reuse its
    // stored bytes without a download.
    nlohmann::json previous = fnd::plist::unarchive(path).value_or(nlohmann::json::object());
    nlohmann::json record = nlohmann::json::object();
    if (auto date = doc.text("//adv/date")) record["date"] = *date;
    if (auto url = percentDecoded(doc.text("//adv/url"))) record["url"] = *url;
    if (auto show = percentDecoded(doc.text("//adv/ad_show"))) record["ad_show"] = *show;
    if (auto banner = percentDecoded(doc.text("//adv/ad_banner"))) record["ad_banner"] = *banner;
    auto pic = percentDecoded(doc.text("//adv/pic"));

    // The number is taken before any download starts, which marks this answer as the newest for
    // its tag. An older answer whose download finishes later finds a different latest value, skips
    // archiving, and still posts the notification.
    const std::uint64_t answer = nextCoverAnswer();
    latestCoverAnswer(r.tag) = answer;
    // finish holds its own copies of path, tag and answer, so it stays usable when run later from
    // the download's main-thread callback.
    auto finish = [path, tag = r.tag, answer](const nlohmann::json& rec) {
        if (latestCoverAnswer(tag) == answer) fnd::plist::archive(rec, path);
        fnd::NotificationCenter::defaultCenter().post(kCoverUpdateNotification);
    };
    // When the picture link matches the archived one, the stored pic bytes and the link are copied
    // over and nothing is downloaded.
    if (pic && previous.is_object() && previous.contains("img_link") &&
        fnd::json::textValue(previous["img_link"]) == *pic) {
        if (previous.contains("pic")) record["pic"] = previous["pic"];
        record["img_link"] = *pic;
        finish(record);
        return;
    }
    // With no picture, or a link that is not http(s), the record is archived without pic or
    // img_link. A later answer with the same link will therefore download again.
    if (!pic || !isHttpAddress(*pic)) {
        finish(record);
        return;
    }
    // The picture comes off the main thread; the record is archived once it arrived.
    std::string address = *pic;
    fnd::dispatch::async_global([record, address, finish]() mutable {
        // The download runs synchronously on the global queue with a 12-second timeout. It counts
        // only if it is ok, has status 200, a non-empty body and is not incomplete.
        net::Response p = runSync(makeRequest("GET", address, 12, false));
        bool arrived = p.ok() && p.status == 200 && !p.body.empty() && !incomplete(p);
        // Archiving happens back on the main thread, where latestCoverAnswer is kept. A failed
        // download still archives the record, just without pic or img_link.
        fnd::dispatch::async_main([record = std::move(record), address, arrived,
                                   body = std::move(p.body), finish]() mutable {
            if (arrived) {
                // The body's bytes are copied one for one into a JSON binary value.
                record["pic"] =
                    nlohmann::json::binary(std::vector<std::uint8_t>(body.begin(), body.end()));
                record["img_link"] = address;
            }
            finish(record);
        });
    });
}

void HttpOperator::droskBtnFailed(const HttpOperatorRequest&) {
    // A failure still posts the notification, so observers get their refresh; the archive is left
    // untouched.
    fnd::NotificationCenter::defaultCenter().post(kCoverUpdateNotification);
    fnd::log::debug("failed !!!!!!!");
}

int HttpOperator::getGameResultWithDic_isConfirm(const nlohmann::json& dictionary, bool isConfirm) {
    {
        std::lock_guard lock(mutex_);
        // gameDic_ keeps the first dictionary it was given and later calls do not replace it,
        // while isConfirm_ always takes the latest value.
        if (gameDic_.is_null()) gameDic_ = dictionary;
        isConfirm_ = isConfirm;
    }
    // The order number is read from odreNum. The appkey is the MD5 of that number followed by
    // printGameSuffix.
    std::string order = fnd::json::text(dictionary, "odreNum");
    std::string key = fnd::json::text(dictionary, "key");
    std::string appkey = md5Hash(order + MakerServiceSettings::printGameSuffix());
    // The network check comes after the shared state is updated, so gameDic_ and isConfirm_ change
    // even when kFailed is returned.
    if (networkOff()) {
        setError("没有网络");
        return kFailed;
    }
    replace(Slot::Form, true, false);
    std::string url = MakerServiceSettings::topicWebHost() + "/topic/printtest/index.php?" +
                      (isConfirm ? "r=api/game_confirm" : "r=api/game") +
                      "&order_no=" + URLEncodedString(order) + "&key=" + URLEncodedString(key) +
                      "&appkey=" + appkey;
    // The confirm flag in the user info tells the handler which rule applies. The same handler
    // also serves a transport failure.
    start(Slot::Form, makeRequest("POST", url, 25, true), tag(), {{"confirm", isConfirm}},
          &HttpOperator::getGameResulFinish, &HttpOperator::getGameResulFinish);
    return kSuccess;
}

void HttpOperator::getGameResulFinish(const HttpOperatorRequest& r) {
    nlohmann::json body = fnd::json::parse(r.response.body).value_or(nullptr);
    int result = -1;
    if (body.is_object()) {
        int status = gameIntMember(body, "status");
        int code = gameIntMember(body, "reslutcode");
        // In confirm mode, status 1 gives 1 and anything else gives -1. Otherwise status 1 with a
        // code from 0 to 7 gives that code: status 1 and code 5 give 5, code 9 gives -1, and
        // status 0 gives -1. A body that does not parse to an object, as on a failure, leaves -1.
        bool confirm = r.userInfo.is_object() && r.userInfo.value("confirm", false);
        if (confirm)
            result = status == 1 ? 1 : -1;
        else if (status == 1)
            result = code >= 0 && code <= 7 ? code : -1;
    }
    withDelegate([result](HttpDelegate& d) { d.individual_game_resultNum(result); });
}

}  // namespace zorvan
