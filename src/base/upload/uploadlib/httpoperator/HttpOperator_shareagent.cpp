// The share agent: its state, partner credentials, case sends, case information and stops.
#include "base/upload/uploadlib/drosk/CLReporting.h"
#include "base/upload/uploadlib/httpoperator/HttpOperator.h"
#include "base/upload/uploadlib/httpoperator/ServiceXmlDocument.h"
#include "fnd/bundle.h"
#include "fnd/json.h"
#include "fnd/log.h"
#include "fnd/str.h"
#include "fnd/user_defaults.h"

namespace zorvan {

// The request runs synchronously. Any code failureOf reports is returned as is; otherwise only a
// code of "0000" gives kSuccess, and a different or missing code gives kRefused.
int HttpOperator::drosk_get_shareagent_state_sync() {
    std::string url = base(MakerBase::MobileApi) +
                      "/Share/share_agent_state.php?appname=" + URLEncodedString(kAppName) +
                      "&ver=" + URLEncodedString(fnd::Bundle::main().infoString("CFBundleVersion"));
    net::Response r = runSync(makeRequest("GET", url, 30, true));
    if (auto failed = failureOf(r)) return *failed;
    auto code = ServiceXmlDocument::parse(r.body).text("//result/code");
    fnd::log::debug("share agent state %@", code.value_or("(null)"));
    return code == std::optional<std::string>("0000") ? kSuccess : kRefused;
}

void HttpOperator::
    drosk_shareagent_saveoauth_async_access_token_access_token_secret_partner_uid_drosk_id(
        const std::string& appName, const std::string& accessToken, const std::string& secret,
        const std::string& partner, const std::string& uid, const std::string& droskId) {
    replace(Slot::Form, true, false);
    net::Request request =
        makeRequest("POST", base(MakerBase::MobileApi) + "/Share/save_oauth_info.php", 90, false);
    request.bodyKind = net::BodyKind::Form;
    request.formFields = {{"appname", appName},
                          {"access_token", accessToken},
                          {"access_token_secret", secret},
                          {"partner", partner},
                          {"uid", uid}};
    // drosk_id is sent only when non-empty, while imei_str is always appended last.
    if (!droskId.empty()) request.formFields.emplace_back("drosk_id", droskId);
    request.formFields.emplace_back("imei_str", CLReporting::sharedInstance()->uniqueIdentifier());
    attachProgress(request, false);
    // The outcome only reaches the debug log; no delegate is told.
    start(
        Slot::Form, std::move(request), tag(), nullptr,
        [](HttpOperator&, const HttpOperatorRequest&) {
            fnd::log::debug("shareagent_saveoauthFinished ");
        },
        [](HttpOperator&, const HttpOperatorRequest&) {
            fnd::log::debug("shareagent_saveoauthFailed");
        });
}

void HttpOperator::sendCase(MakerBase b, double timeout, std::vector<net::MultipartPart> parts,
                            bool progressToDelegate, bool progressToIndicator) {
    net::Request request =
        makeRequest("POST", base(b) + "/Share/send_share_data.php", timeout, false);
    // Multipart is chosen by part name, "pic" or "music", not by whether a part holds a file. The
    // light sender's text "pic" therefore forces multipart too.
    bool multipart = false;
    for (const auto& p : parts)
        multipart = multipart || p.name == "pic" || p.name == "music";
    if (multipart) {
        request.bodyKind = net::BodyKind::Multipart;
        request.parts = std::move(parts);
    } else {
        request.bodyKind = net::BodyKind::Form;
        for (auto& p : parts)
            request.formFields.emplace_back(std::move(p.name), std::move(p.data));
    }
    // With the indicator, attachProgress receives the delegate flag. With only the delegate, the
    // upload fraction goes to the delegate as it is at this moment. With neither, no progress is
    // reported.
    if (progressToIndicator) {
        attachProgress(request, progressToDelegate);
    } else if (progressToDelegate) {
        // The delegate is captured weakly now, so a later setDelegate does not redirect progress,
        // and a delegate that has gone away gets nothing.
        std::weak_ptr<HttpDelegate> d = delegate();
        request.onProgress = [d](const net::Progress& p) {
            if (auto del = d.lock()) del->setProgress(static_cast<float>(p.uploadFraction()));
        };
    }
    start(Slot::Form, std::move(request), tag(), nullptr, &HttpOperator::shareagentSendFinished,
          &HttpOperator::shareagentSendFailed);
}

void HttpOperator::
    drosk_shareagent_send_async_oauth_json_token_content_img_data_image_path_lat_lon_location_name_drosk_id_atWho(
        const std::string& appName, const std::string& token, const std::string& content,
        const std::string& imgData, const std::string& imagePath, const std::string& lat,
        const std::string& lon, const std::string& locationName, const std::string& droskId,
        const std::string& atWho) {
    replace(Slot::Form, true, false);
    using P = net::MultipartPart;
    // appname, token and content always lead, in that order.
    std::vector<P> parts = {P::text("appname", appName), P::text("token", token),
                            P::text("content", content)};
    if (!imgData.empty())
        parts.push_back(filePart("pic", imgData, imagePath, "application/octet-stream"));
    // Location is sent only when both lat and lon are present, and location_name only alongside
    // them.
    if (!lat.empty() && !lon.empty()) {
        parts.push_back(P::text("lat", lat));
        parts.push_back(P::text("long", lon));
        if (!locationName.empty()) parts.push_back(P::text("location_name", locationName));
    }
    if (!droskId.empty()) parts.push_back(P::text("drosk_id", droskId));
    // A stored QQ Weibo open id is sent as text whenever one exists.
    nlohmann::json openId = fnd::UserDefaults::standard().object("QQWeibo_OPENID");
    if (!openId.is_null())
        parts.push_back(P::text("qqweibo_open_id", fnd::json::textValue(openId)));
    if (!atWho.empty()) parts.push_back(P::text("atwho", atWho));
    // This send uses the Upload base with a 60-second timeout and reports progress to the
    // indicator only.
    sendCase(MakerBase::Upload, 60, std::move(parts), false, true);
}

void HttpOperator::
    drosk_shareagent_send_async_oauth_json_token_content_img_data_image_path_misic_data_misic_path_drosk_id(
        const std::string& appName, const std::string& token, const std::string& content,
        const std::string& imgData, const std::string& imagePath, const std::string& musicData,
        const std::string& musicPath, const std::string& droskId) {
    replace(Slot::Form, true, false);
    using P = net::MultipartPart;
    std::vector<P> parts = {P::text("appname", appName), P::text("token", token),
                            P::text("content", content)};
    if (!imgData.empty())
        parts.push_back(filePart("pic", imgData, imagePath, "application/octet-stream"));
    // Music is sent only when both its data and its path are present.
    if (!musicData.empty() && !musicPath.empty())
        parts.push_back(filePart("music", musicData, musicPath, "application/octet-stream"));
    if (!droskId.empty()) parts.push_back(P::text("drosk_id", droskId));
    // This send allows 200 seconds and reports progress to both the indicator and the delegate.
    sendCase(MakerBase::Upload, 200, std::move(parts), true, true);
}

void HttpOperator::
    drosk_shareagent_send_async_light_oauth_json_token_content_img_data_image_path_misic_data_misic_path_drosk_id(
        const std::string& appName, const std::string& token, const std::string& content,
        const std::string& imgData, const std::string&, const std::string& musicData,
        const std::string& musicPath, const std::string& droskId) {
    replace(Slot::Form, true, false);
    using P = net::MultipartPart;
    // is_artid marks this variant. The image path is ignored, and pic and music go as plain text
    // parts.
    std::vector<P> parts = {P::text("appname", appName), P::text("token", token),
                            P::text("content", content), P::text("is_artid", "1")};
    if (!imgData.empty()) parts.push_back(P::text("pic", imgData));
    if (!musicData.empty() && !musicPath.empty()) parts.push_back(P::text("music", musicData));
    if (!droskId.empty()) parts.push_back(P::text("drosk_id", droskId));
    // This send uses the LightUpload base and reports progress to the delegate only.
    sendCase(MakerBase::LightUpload, 200, std::move(parts), true, false);
}

void HttpOperator::drosk_shareagent_send_async_lightCancel() {
    // Cancelling only replaces the form slot; nothing new is sent.
    replace(Slot::Form, true, true);
}

void HttpOperator::shareagentSendFinished(const HttpOperatorRequest& r) {
    // A code of 0 means success, and caseId is then reported to the delegate.
    int code = 0;
    long long caseId = 0;
    // A non-200 status is itself the failure code, for example 502.
    if (r.response.status != 200) {
        code = r.response.status;
    } else {
        ServiceXmlDocument doc = ServiceXmlDocument::parse(r.response.body);
        auto codeText = doc.text("//result/code");
        if (codeText == std::optional<std::string>("0000")) {
            auto caseNodes = doc.query("//result/caseid");
            // A "0000" answer without a caseid sets the error but leaves code at 0, so the
            // delegate is told of success with case id 0.
            if (caseNodes.empty())
                setError("no case_id");
            else
                caseId = fnd::str::longLongValue(caseNodes.front().text());
        } else {
            // Only "0000" is a success: a code that reads as 0 otherwise is a refusal too.
            code = codeText ? fnd::str::intValue(*codeText) : 0;
            if (code == 0) code = kRefused;
            // A message from the server takes precedence over the generic error text.
            if (auto msg = doc.text("//result/msg"))
                setErrMsg(*msg);
            else
                setError("unkonw error");
        }
    }
    fnd::log::debug("shareagentSendFinished");
    withDelegate([this, code, caseId](HttpDelegate& d) {
        if (code != 0)
            d.shareagentSendFail_err_code(*this, code);
        else
            d.shareagentSendFinished_case_id(*this, caseId);
    });
}

void HttpOperator::shareagentSendFailed(const HttpOperatorRequest&) {
    fnd::log::debug("shareagentSendFailed");
    // A transport failure always reaches the delegate as kFailed.
    withDelegate([this](HttpDelegate& d) { d.shareagentSendFail_err_code(*this, kFailed); });
}

int HttpOperator::drosk_get_caseinfo_sync_case_infos(
    const std::optional<std::vector<std::string>>& caseIds, nlohmann::json& caseInfos) {
    // A missing list returns kFailed before any request is made; an empty list sends an empty
    // case_ids.
    if (!caseIds) return kFailed;
    replace(Slot::Form, true, false);
    net::Request request =
        makeRequest("POST", base(MakerBase::MobileApi) + "/Share/get_case_info.php", 10, true);
    request.bodyKind = net::BodyKind::Form;
    // Ids are joined with commas, so {"12","34"} is sent as "12,34".
    request.formFields = {{"case_ids", fnd::str::join(*caseIds, ",")}};
    net::Response r = runSync(request);
    if (auto failed = failureOf(r)) return *failed;
    ServiceXmlDocument doc = ServiceXmlDocument::parse(r.body);
    if (doc.text("//result/code") != std::optional<std::string>("0000")) return kRefused;
    // Partners of every returned case end up in one flat list per field, and the fields are paired
    // by index.
    const std::string partner = "//result/case/partners/partner/";
    auto names = doc.query(partner + "name");
    if (names.empty()) return kRefused;
    auto codes = doc.query(partner + "code");
    auto msgs = doc.query(partner + "msg");
    auto states = doc.query(partner + "state");
    // An existing object is kept and merged into; anything else is replaced with an empty object.
    if (!caseInfos.is_object()) caseInfos = nlohmann::json::object();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A partner with no code or msg at its index is skipped; state is optional.
        if (i >= codes.size() || i >= msgs.size()) continue;
        nlohmann::json info = {{"partner_name", names[i].text()},
                               {"ret_code", codes[i].text()},
                               {"message", msgs[i].text()}};
        if (i < states.size()) info["state"] = states[i].text();
        // Entries are keyed by partner name, so a repeated name overwrites the earlier entry. Keys
        // already in caseInfos that are not repeated stay.
        caseInfos[names[i].text()] = std::move(info);
    }
    return kSuccess;
}

int HttpOperator::drosk_stop_send_case_async(const std::string& caseId) {
    replace(Slot::Plain, false, false);
    std::string url = base(MakerBase::MobileApi) +
                      "/Share/stop_send_share.php?case_id=" + URLEncodedString(caseId);
    // The request has no handlers, so its outcome is never reported, and kSuccess is returned as
    // soon as it starts.
    start(Slot::Plain, makeRequest("GET", url, 30, true), tag(), nullptr, nullptr, nullptr);
    return kSuccess;
}

}  // namespace zorvan
