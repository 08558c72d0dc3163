/*
 * Backs the Weibo, QQ and WeChat sending clients with one process-wide record under one mutex:
 * installed and supported flags, every request sent, and for WeChat a thumbnail limit, a refusal
 * count and a partner callback. Each send appends the request before deciding its result, so
 * sentRequests also lists refused requests. WeiboClient::resultOf reads a returning URL's query
 * values into a Result. Each class's reset restores only its own fields; QQ's installed flag is
 * read from QQApiInterface.
 */
#include "sdk/share_clients.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "sdk/callback_url.h"
#include "sdk/qq_api_interface.h"

namespace sdk {

namespace {

struct ClientRecord {
    std::mutex mutex;
    bool weiboInstalled = false;
    std::vector<WeiboClient::Request> weiboRequests;
    bool qqSupported = true;
    std::vector<QQNewsRequest> qqRequests;
    bool wxInstalled = false;
    bool wxSupported = true;
    // Thumbnail size cap in bytes; WXClient::sendReq refuses a request whose thumbData is longer.
    std::size_t wxThumbLimit = WXClient::kDefaultThumbLimit;
    // Counts down on each WeChat send; while it is positive the send is refused before any other
    // check.
    int wxRefusals = 0;
    std::vector<WXSendMessageRequest> wxRequests;
    WXClient::SharePartner wxPartner;
};

ClientRecord& record() {
    static ClientRecord r;
    return r;
}

}  // namespace

bool WeiboClient::isWeiboAppInstalled() {
    std::lock_guard lock(record().mutex);
    return record().weiboInstalled;
}

void WeiboClient::setWeiboAppInstalled(bool installed) {
    std::lock_guard lock(record().mutex);
    record().weiboInstalled = installed;
}

bool WeiboClient::sendRequest(const Request& request) {
    std::lock_guard lock(record().mutex);
    record().weiboRequests.push_back(request);
    // The request is recorded whether or not Weibo is installed; the result only reports the flag.
    return record().weiboInstalled;
}

std::vector<WeiboClient::Request> WeiboClient::sentRequests() {
    std::lock_guard lock(record().mutex);
    return record().weiboRequests;
}

WeiboClient::Result WeiboClient::resultOf(const WeiboResponse& response) {
    Result result;
    result.statusCode = response.statusCode;
    auto values = callbackValues(response.url);
    std::string type = callbackText(values, "type");
    if (type == "authorize") {
        result.kind = Result::Kind::Authorize;
        result.userID = callbackText(values, "uid");
        result.accessToken = callbackText(values, "access_token");
        // Only a value callbackInt reads as a number is kept, so "expiration_date=3600" gives
        // 3600.0 and a missing value leaves expirationDate empty.
        if (auto expiry = callbackInt(values, "expiration_date"))
            result.expirationDate = static_cast<double>(*expiry);
    } else if (type == "send_message") {
        result.kind = Result::Kind::SendMessage;
    }
    // A type other than "authorize" or "send_message" leaves kind Other but still carries the
    // status code.
    return result;
}

void WeiboClient::reset() {
    std::lock_guard lock(record().mutex);
    record().weiboInstalled = false;
    // Clears only Weibo's fields of the shared record.
    record().weiboRequests.clear();
}

bool QQClient::isQQSupportApi() {
    std::lock_guard lock(record().mutex);
    return record().qqSupported;
}

void QQClient::setQQSupportApi(bool supported) {
    std::lock_guard lock(record().mutex);
    record().qqSupported = supported;
}

namespace {

// Shared by both QQ routes: stamps the route on its own copy of the request and records it. The
// installed flag is read from QQApiInterface after this record's lock is released, since that call
// takes QQApiInterface's own mutex.
int recordQQRequest(QQNewsRequest request, QQNewsRequest::Route route) {
    request.route = route;
    {
        std::lock_guard lock(record().mutex);
        record().qqRequests.push_back(std::move(request));
    }
    return QQApiInterface::isQQInstalled() ? 0 : 1;
}

}  // namespace

int QQClient::sendReq(QQNewsRequest request) {
    return recordQQRequest(std::move(request), QQNewsRequest::Route::Send);
}

int QQClient::SendReqToQZone(QQNewsRequest request) {
    return recordQQRequest(std::move(request), QQNewsRequest::Route::SendToQZone);
}

std::vector<QQNewsRequest> QQClient::sentRequests() {
    std::lock_guard lock(record().mutex);
    return record().qqRequests;
}

void QQClient::reset() {
    std::lock_guard lock(record().mutex);
    record().qqSupported = true;
    // Clears only QQ's fields here; whether QQ is installed is reset by QQApiInterface::reset.
    record().qqRequests.clear();
}

bool WXClient::isWXAppInstalled() {
    std::lock_guard lock(record().mutex);
    return record().wxInstalled;
}

void WXClient::setWXAppInstalled(bool installed) {
    std::lock_guard lock(record().mutex);
    record().wxInstalled = installed;
}

bool WXClient::isWXAppSupportApi() {
    std::lock_guard lock(record().mutex);
    return record().wxSupported;
}

void WXClient::setWXAppSupportApi(bool supported) {
    std::lock_guard lock(record().mutex);
    record().wxSupported = supported;
}

bool WXClient::sendReq(const WXSendMessageRequest& request) {
    SharePartner partner;
    {
        std::lock_guard lock(record().mutex);
        auto& r = record();
        r.wxRequests.push_back(request);
        // A refusal is spent before the installed and size checks: after refuseNextSends(2) the
        // first two sends return false whatever they carry, and the third is checked normally.
        if (r.wxRefusals > 0) {
            --r.wxRefusals;
            return false;
        }
        // A missing thumbnail counts as 0 bytes and always passes; with the default limit of
        // 32768, a 40000-byte thumbnail is refused.
        const std::size_t thumb = request.thumbData ? request.thumbData->size() : 0;
        if (!r.wxInstalled || thumb > r.wxThumbLimit) return false;
        // The partner is copied out so it runs after the lock is released and may call back into
        // WXClient.
        partner = r.wxPartner;
    }
    if (partner) partner(request);
    return true;
}

void WXClient::setSharePartner(SharePartner partner) {
    std::lock_guard lock(record().mutex);
    record().wxPartner = std::move(partner);
}

std::vector<WXSendMessageRequest> WXClient::sentRequests() {
    std::lock_guard lock(record().mutex);
    return record().wxRequests;
}

void WXClient::setThumbLimit(std::size_t bytes) {
    std::lock_guard lock(record().mutex);
    record().wxThumbLimit = bytes;
}

void WXClient::refuseNextSends(int n) {
    std::lock_guard lock(record().mutex);
    // Replaces any count still pending rather than adding to it.
    record().wxRefusals = n;
}

void WXClient::reset() {
    std::lock_guard lock(record().mutex);
    auto& r = record();
    r.wxInstalled = false;
    r.wxSupported = true;
    r.wxThumbLimit = kDefaultThumbLimit;
    r.wxRefusals = 0;
    r.wxRequests.clear();
    r.wxPartner = nullptr;
}

}  // namespace sdk
