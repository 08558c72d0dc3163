// Maker account sign-in, registration, topic words and the weather query.
#include "base/upload/uploadlib/httpoperator/HttpOperator.h"
#include "base/upload/uploadlib/httpoperator/ServiceXmlDocument.h"
#include "fnd/bundle.h"
#include "fnd/str.h"

namespace zorvan {

namespace {

// An absent value is encoded as an empty string, so the parameter is still sent, only with nothing
// after its "=".
std::string escapeOptional(const std::optional<std::string>& value) {
    return HttpOperator::URLEncodedString(value.value_or(std::string()));
}

// Trims spaces, backslashes and the written-out "\n" from both ends.
std::string trimTopic(std::string word) {
    // The loop runs until neither a written-out "\n" nor a single space or backslash leads. The
    // two-character check comes first: with "\\nabc", checking it first gives "abc", while
    // stripping the lone backslash first would leave "nabc".
    for (;;) {
        if (fnd::str::hasPrefix(word, "\\n"))
            word.erase(0, 2);
        else if (!word.empty() && (word.front() == ' ' || word.front() == '\\'))
            word.erase(0, 1);
        else
            break;
    }
    // The end is trimmed the same way and in the same order. For example, "abc \\n" loses "\\n"
    // and then the space, giving "abc".
    for (;;) {
        if (fnd::str::hasSuffix(word, "\\n"))
            word.resize(word.size() - 2);
        else if (!word.empty() && (word.back() == ' ' || word.back() == '\\'))
            word.pop_back();
        else
            break;
    }
    return word;
}

}  // namespace

// No request is made only when both id and pwd are absent; if just one is absent, it is sent
// empty. A loginType of 1 sends the id as "uid" and adds "p_type" when pwdType is present. Any
// other loginType sends the id as "name" and ignores pwdType. The code from readEnvelope is
// returned unchanged.
int HttpOperator::drosk_mblog_login_sync_pwd_login_type_pwdtype(
    const std::optional<std::string>& id, const std::optional<std::string>& pwd, int loginType,
    const std::optional<std::string>& pwdType) {
    if (!id && !pwd) return kFailed;
    std::string url = base(MakerBase::MobileApi) + "/User/login.php?";
    if (loginType == 1) {
        url += "uid=" + escapeOptional(id) + "&pass=" + escapeOptional(pwd);
        if (pwdType) url += "&p_type=" + escapeOptional(pwdType);
    } else {
        url += "name=" + escapeOptional(id) + "&pass=" + escapeOptional(pwd);
    }
    // This is a blocking call with a 30-second time-out and the User-Agent flag on.
    net::Response r = runSync(makeRequest("GET", url, 30, true));
    ServiceXmlDocument doc;
    int code = readEnvelope(r, &doc);
    if (code == kSuccess) {
        // The lock keeps the id and nick updated together for readers that take mutex_. A missing
        // element is stored as an empty string, not left at its old value.
        std::lock_guard lock(mutex_);
        login_drosk_id_ = doc.text("//xml/drosk-id").value_or("");
        drosk_nick_name_ = doc.text("//xml/nick").value_or("");
    }
    return code;
}

// Sign-in by id, which goes through the uid branch of the general call.
int HttpOperator::drosk_mblog_login_sync_pwd_pwdtype(const std::optional<std::string>& id,
                                                     const std::optional<std::string>& pwd,
                                                     const std::optional<std::string>& pwdType) {
    return drosk_mblog_login_sync_pwd_login_type_pwdtype(id, pwd, 1, pwdType);
}

// Sign-in by name, with no password type.
int HttpOperator::drosk_mblog_login_username_sync_pwd(const std::optional<std::string>& name,
                                                      const std::optional<std::string>& pwd) {
    return drosk_mblog_login_sync_pwd_login_type_pwdtype(name, pwd, 0, std::nullopt);
}

// The unnamed fifth argument is never sent. email and pass are always sent, even when empty. Empty
// nick, sex, sign and icon are left out of the form. droskId is written only on success.
int HttpOperator::drosk_mblog_reg_sync_pwd_nick_sex_lid_sign_icon_drosk_id(
    const std::string& email, const std::string& pwd, const std::string& nick,
    const std::string& sex, const std::string&, const std::string& sign, const std::string& icon,
    std::string& droskId) {
    replace(Slot::Form, true, false);
    std::vector<net::MultipartPart> parts;
    auto field = [&parts](const char* name, const std::string& value) {
        parts.push_back(net::MultipartPart::text(name, value));
    };
    field("email", email);
    field("pass", pwd);
    if (!nick.empty()) field("nick", nick);
    if (!sex.empty()) field("sex", sex);
    if (!sign.empty()) field("sign", sign);
    field("verify_tag", "1");
    // The icon goes out as a JPEG file part under a freshly generated random name.
    if (!icon.empty())
        parts.push_back(net::MultipartPart::file("picture", icon, randomJpegName(), "image/jpeg"));
    // The token is the MD5 of email, then pwd, then the registration text, joined in that order.
    // The service can check it only if the same order is used.
    field("token", md5Hash(email + pwd + MakerServiceSettings::registrationText()));

    net::Request request =
        makeRequest("POST", base(MakerBase::MobileApi) + "/User/registe_v2.php", 30, false);
    request.bodyKind = net::BodyKind::Multipart;
    request.parts = std::move(parts);
    net::Response r = runSync(request);
    // A failed transport or status returns the code from failureOf before the body is parsed.
    if (auto failed = failureOf(r)) return *failed;
    ServiceXmlDocument doc = ServiceXmlDocument::parse(r.body);
    // Only a result of exactly "0000" counts as success. A missing result, or any other value,
    // falls through to kRefused.
    if (doc.text("//xml/result") == std::optional<std::string>("0000")) {
        droskId = doc.text("//xml/drosk-id").value_or("");
        return kSuccess;
    }
    // A refusal without a message keeps the last-error text as it was.
    if (auto message = doc.text("//xml/message")) setErrMsg(*message);
    return kRefused;
}

// Any transport failure or a status other than 200 returns an empty vector, which looks the same
// as a list with no topics. This call uses a 5-second time-out and the wifi-dependent base.
std::vector<std::string> HttpOperator::drosk_mblog_get_topic_sync() {
    std::vector<std::string> topics;
    net::Response r =
        runSync(makeRequest("GET",
                            MakerServiceSettings::base(MakerBase::MobileApi, wifi()) +
                                "/Recommend/get_topic_list_more2.php?ctype=vozerarorad_iphone",
                            5, true));
    if (!r.ok() || r.status != 200) return topics;
    // The body is split on the two characters backslash and "r", not on a carriage return. Each
    // piece is trimmed and kept, even when trimming leaves it empty.
    for (auto& piece : fnd::str::components(r.body, "\\r"))
        topics.push_back(trimTopic(piece));
    return topics;
}

// The city is taken only when "city" is a string member of an object. Otherwise an empty city is
// sent.
int HttpOperator::get_lumivo_weather(const nlohmann::json& dictionary) {
    std::string city;
    if (dictionary.is_object() && dictionary.contains("city") && dictionary["city"].is_string())
        city = dictionary["city"].get<std::string>();
    std::string url =
        MakerServiceSettings::host(MakerBase::Api, false) +
        MakerServiceSettings::basePath(MakerBase::Api) +
        "/weather/get_simple_weather_by_city_name.php?day=0&city=" + URLEncodedString(city);
    net::Response r = runSync(makeRequest("GET", url, 10, true));
    // On failure this returns 6, the same code the table gives its sixth entry, so callers cannot
    // tell a failed query from that answer.
    if (!r.ok() || r.status != 200) return 6;
    static const std::pair<const char*, int> table[] = {
        {"阴天", 1}, {"少云", 2}, {"晴天夜晚", 3}, {"下雨", 4},
        {"下雪", 5}, {"晴天", 6}, {"雷雨", 7},
    };
    // The whole body must equal an entry's localized text, and the entries are tried in table
    // order. A body that matches none of them also gives 6.
    for (const auto& [text, code] : table)
        if (r.body == fnd::Bundle::main().localizedString(text)) return code;
    return 6;
}

}  // namespace zorvan
