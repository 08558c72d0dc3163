// The account payload, partner account binding, one-step partner registration and the wap entry.
#include <vector>

#include "base/upload/uploadlib/drosk/Base64.h"
#include "base/upload/uploadlib/httpoperator/HttpOperator.h"
#include "base/upload/uploadlib/httpoperator/ServiceXmlDocument.h"
#include "base/upload/uploadlib/httpoperator/XXTEA.h"
#include "fnd/bundle.h"
#include "fnd/json.h"
#include "fnd/log.h"
#include "fnd/notification_center.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"

namespace zorvan {

namespace {

// The bundle's version string, URL-encoded for a query value.
std::string escapedBundleVersion() {
    return HttpOperator::URLEncodedString(fnd::Bundle::main().infoString("CFBundleVersion"));
}

// The dump is cut at its first zero byte. If there is none, find returns npos and substr keeps the
// whole text.
std::string accountJson(const nlohmann::json& dictionary) {
    std::string text = fnd::json::dump(dictionary);
    // The length counts up to the text's terminating zero.
    return text.substr(0, text.find('\0'));
}

// The member is read as text and URL-encoded for a query value.
std::string escapedMember(const nlohmann::json& dictionary, const char* key) {
    return HttpOperator::URLEncodedString(fnd::json::text(dictionary, key));
}

}  // namespace

// The payload is built in steps: the account JSON is enciphered with XXTEA using the settings key,
// into a buffer sized by cipherLength, then Base64-encoded, then URL-encoded. The result is a
// "name=value" pair whose name is also encoded, such as "psid=…".
std::string HttpOperator::stringXXTEA_BASE64_ENURLCODE_withAccountKey(
    const nlohmann::json& dictionary, const std::string& keyName) const {
    std::string text = accountJson(dictionary);
    std::string cipher(XXTEA::cipherLength(text.size()), '\0');
    XXTEA::encipher(reinterpret_cast<std::uint8_t*>(cipher.data()),
                    reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                    XXTEA::keyFromText(MakerServiceSettings::xxteaKey()));
    return URLEncodedString(keyName) + "=" + URLEncodedString(Base64::encodeData(cipher));
}

std::string HttpOperator::wapArchivePath() {
    return fnd::Sandbox::cachesPath(kWapArchiveName);
}

// With the network off, the error text is set and nothing else happens: the delegate, the stored
// state and the archive are left untouched.
void HttpOperator::wap_enter_withDelegate(const nlohmann::json& dictionary,
                                          std::weak_ptr<HttpDelegate> delegate) {
    if (networkOff()) {
        setError("没有网络");
        return;
    }
    replace(Slot::Form, true, false);
    setDelegate(std::move(delegate));
    // The payload is always built and stored, but it is added to the address only when the
    // dictionary has a "droskweibo" member.
    bool bound = dictionary.is_object() && dictionary.contains("droskweibo");
    std::string payload = stringXXTEA_BASE64_ENURLCODE_withAccountKey(dictionary, "psid");
    {
        std::lock_guard lock(mutex_);
        is_bind_drosk_ = bound;
        user_wap_enterString_ = payload;
    }
    std::string url =
        MakerServiceSettings::topicWebHost() +
        "/topic/interface/vozerarorad_topic_list_iphone_v2.php?v=" + escapedBundleVersion();
    if (bound) url += "&" + payload;
    // A failed entry is only logged. wapFinish does not run, so nothing is archived and no
    // notification is posted.
    start(Slot::Form, makeRequest("GET", url, 25, true), tag(), nullptr, &HttpOperator::wapFinish,
          [](HttpOperator&, const HttpOperatorRequest& r) {
              fnd::log::debug("wap entry failed: %@", r.response.error.message);
          });
}

// The record is archived and the notification posted on every call, even for an unreadable answer.
// In that case the record is empty or holds only the result.
void HttpOperator::wapFinish(const HttpOperatorRequest& r) {
    ServiceXmlDocument doc = ServiceXmlDocument::parse(r.response.body);
    nlohmann::json record = nlohmann::json::object();
    auto result = doc.text("//root/wap_enter/result");
    if (result) record["result"] = *result;
    // URL, notice, name and img are filled only when the result is exactly "0000". Both
    // placeholders in the link are replaced, the network one first.
    if (result == std::optional<std::string>("0000")) {
        if (auto link = doc.text("//root/wap_enter/link")) {
            std::string url = fnd::str::replace(*link, "%%network%%", "is_wifi=1");
            record["URL"] = fnd::str::replace(url, "%%framename%%", "framename=droskcamera");
        }
        for (const char* key : {"notice", "name", "img"})
            if (auto text = doc.text(std::string("//root/wap_enter/") + key)) record[key] = *text;
    }
    fnd::plist::archive(record, wapArchivePath());
    fnd::NotificationCenter::defaultCenter().post(kWapFinishNotification);
}

// An expired delegate is not set, so the previously set delegate receives the answer.
void HttpOperator::droskOneReg_partner_withDelegate(const nlohmann::json& dictionary,
                                                    std::weak_ptr<HttpDelegate> delegate) {
    if (networkOff()) {
        setError("没有网络");
        return;
    }
    replace(Slot::Form, true, false);
    if (!delegate.expired()) setDelegate(std::move(delegate));
    // The account's "uid" is sent as "sid". Each value is read as text and URL-encoded.
    std::string url = base(MakerBase::Api) + "/partner_login/create_bind_account.php" +
                      "?ctype=" + URLEncodedString(kAppName) +
                      "&partner=" + escapedMember(dictionary, "partner") +
                      "&sid=" + escapedMember(dictionary, "uid") +
                      "&token=" + escapedMember(dictionary, "access_token") +
                      "&secret=" + escapedMember(dictionary, "access_token_secret") +
                      "&atype=" + escapedMember(dictionary, "atype");
    start(Slot::Form, makeRequest("POST", url, 25, true), tag(), nullptr,
          &HttpOperator::droskOneRegFinish, &HttpOperator::droskOneRegFailed);
}

void HttpOperator::droskOneRegFinish(const HttpOperatorRequest& r) {
    ServiceXmlDocument doc = ServiceXmlDocument::parse(r.response.body);
    nlohmann::json answer = nlohmann::json::object();
    const std::pair<const char*, const char*> fields[] = {{"result", "//xml/result"},
                                                          {"password", "//xml/password"},
                                                          {"message", "//xml/message"},
                                                          {"drosk_id", "//xml/drosk-id"},
                                                          {"nickname", "//xml/nickname"}};
    // Fields missing from the XML are left out, so the delegate may receive an empty object, but
    // never nullopt on this path.
    for (const auto& [key, path] : fields)
        if (auto text = doc.text(path)) answer[key] = *text;
    withDelegate([&answer](HttpDelegate& d) { d.droskOneReg_partner_resultInfo(answer); });
}

void HttpOperator::droskOneRegFailed(const HttpOperatorRequest&) {
    fnd::log::debug("------------failed!");
    // A failed request reaches the delegate as nullopt.
    withDelegate([](HttpDelegate& d) { d.droskOneReg_partner_resultInfo(std::nullopt); });
}

void HttpOperator::DroskReg_partner_withDelegate(const nlohmann::json& dictionary,
                                                 std::weak_ptr<HttpDelegate> delegate) {
    if (networkOff()) {
        setError("没有网络");
        return;
    }
    replace(Slot::Form, true, false);
    setDelegate(std::move(delegate));
    // The service cannot read a payload that was never enciphered: send nothing.
    if (accountJson(dictionary).size() < XXTEA::kMinLength) {
        withDelegate(
            [this](HttpDelegate& d) { d.droskReg_partner_resultInfo_withHttp(nullptr, *this); });
        return;
    }
    std::string url = base(MakerBase::Api) + "/" + "/drosk_camera/sns/bind_drosk.php" +
                      "?appname=" + URLEncodedString(kAppName) + "&ver=" + escapedBundleVersion() +
                      "&" + stringXXTEA_BASE64_ENURLCODE_withAccountKey(dictionary, "psid");
    start(Slot::Form, makeRequest("POST", url, 25, true), tag(), nullptr,
          &HttpOperator::droskRegFinish, &HttpOperator::droskRegFailed);
}

// An unreadable body becomes null. Only string, number and boolean members are copied, so nested
// or null members never reach the delegate.
void HttpOperator::droskRegFinish(const HttpOperatorRequest& r) {
    nlohmann::json body = fnd::json::parse(r.response.body).value_or(nullptr);
    nlohmann::json answer = nlohmann::json::object();
    const std::pair<const char*, const char*> fields[] = {
        {"icon", "icon"},         {"drosk_id", "drosk-id"}, {"password", "password"},
        {"nickname", "nickname"}, {"partner", "partner"},   {"result", "result"},
        {"tips", "tips"}};
    for (const auto& [key, member] : fields) {
        const auto& value = fnd::json::member(body, member);
        if (value.is_string() || value.is_number() || value.is_boolean()) answer[key] = value;
    }
    withDelegate([this, &answer](HttpDelegate& d) {
        d.droskReg_partner_resultInfo_withHttp(answer, *this);
    });
}

// On failure the delegate gets the whole parsed body unfiltered, which is null when the body is
// not JSON.
void HttpOperator::droskRegFailed(const HttpOperatorRequest& r) {
    nlohmann::json body = fnd::json::parse(r.response.body).value_or(nullptr);
    withDelegate(
        [this, &body](HttpDelegate& d) { d.droskReg_partner_resultInfo_withHttp(body, *this); });
}

}  // namespace zorvan
