/*
 * Keeps the WeChat library's registrations, handed-back URLs, handleOpenURL's answer, payment
 * requests, a refusal count and a pay partner in one mutex-guarded record. handleOpenURL turns the
 * URL into a WXResponse for the delegate; safeSendReq records a payment, decides whether it is
 * accepted, and hands accepted ones to the partner. Both call out only after the lock is released.
 * The installed flag belongs to WXClient, so WXClient::reset clears it and WXApi::reset does not.
 */
#include "sdk/wx_api.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "fnd/url.h"
#include "sdk/callback_url.h"
#include "sdk/share_clients.h"

namespace sdk {

namespace {

struct WXRecord {
    std::mutex mutex;
    std::vector<std::string> appIds;
    std::vector<WXApi::HandledURL> handled;
    bool answer = true;
    std::vector<PayReq> payRequests;
    int refusals = 0;
    WXApi::PayPartner partner;
};

WXRecord& wxRecord() {
    static WXRecord r;
    return r;
}

}  // namespace

bool WXApi::registerApp(const std::string& appId) {
    std::lock_guard lock(wxRecord().mutex);
    wxRecord().appIds.push_back(appId);
    return true;
}

bool WXApi::handleOpenURL(const std::string& url, const std::shared_ptr<WXApiDelegate>& delegate) {
    bool answer;
    {
        std::lock_guard lock(wxRecord().mutex);
        wxRecord().handled.push_back({url, delegate, delegate != nullptr});
        answer = wxRecord().answer;
    }
    if (delegate) {
        auto values = callbackValues(url);
        WXResponse response;
        // "errCode" wins when present; "ret" is tried only when it is absent, and with neither the
        // code is kErrCommon (-1).
        auto code = callbackInt(values, "errCode");
        if (!code) code = callbackInt(values, "ret");
        response.errCode = code.value_or(kErrCommon);
        response.errStr = callbackText(values, "errStr");
        // The URL's host names the kind, e.g. "pay" for a payment result; a URL that
        // fnd::URL::parse rejects leaves kind empty.
        if (auto parsed = fnd::URL::parse(url)) response.kind = parsed->host();
        response.url = url;
        delegate->onResp(response);
    }
    return answer;
}

bool WXApi::isWXAppInstalled() {
    return WXClient::isWXAppInstalled();
}

bool WXApi::safeSendReq(const PayReq& request) {
    // Read before this record's lock is taken, since WXClient takes its own mutex.
    const bool installed = isWXAppInstalled();
    PayPartner partner;
    {
        std::lock_guard lock(wxRecord().mutex);
        auto& r = wxRecord();
        r.payRequests.push_back(request);
        // Unlike WXClient::sendReq, the installed check comes before the refusal count, so a
        // payment sent while WeChat is not installed spends no refusal.
        if (!installed) return false;
        if (r.refusals > 0) {
            --r.refusals;
            return false;
        }
        partner = r.partner;
    }
    // The partner was copied under the lock and runs outside it, so it may call back into WXApi.
    if (partner) partner(request);
    return true;
}

void WXApi::setPayPartner(PayPartner partner) {
    std::lock_guard lock(wxRecord().mutex);
    wxRecord().partner = std::move(partner);
}

std::vector<PayReq> WXApi::sentPayRequests() {
    std::lock_guard lock(wxRecord().mutex);
    return wxRecord().payRequests;
}

void WXApi::refuseNextPayRequests(int n) {
    std::lock_guard lock(wxRecord().mutex);
    wxRecord().refusals = n;
}

std::vector<std::string> WXApi::registeredAppIds() {
    std::lock_guard lock(wxRecord().mutex);
    return wxRecord().appIds;
}

std::vector<WXApi::HandledURL> WXApi::handledURLs() {
    std::lock_guard lock(wxRecord().mutex);
    return wxRecord().handled;
}

void WXApi::setHandleAnswer(bool answer) {
    std::lock_guard lock(wxRecord().mutex);
    wxRecord().answer = answer;
}

void WXApi::reset() {
    std::lock_guard lock(wxRecord().mutex);
    auto& r = wxRecord();
    r.appIds.clear();
    r.handled.clear();
    r.answer = true;
    r.payRequests.clear();
    r.refusals = 0;
    r.partner = nullptr;
}

}  // namespace sdk
