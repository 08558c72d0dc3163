#include "sdk/wx_api.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "fnd/url.h"
#include "sdk/callback_url.h"

namespace sdk {

namespace {

struct WXRecord {
    std::mutex mutex;
    std::vector<std::string> appIds;
    std::vector<WXApi::HandledURL> handled;
    bool answer = true;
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
        auto code = callbackInt(values, "errCode");
        if (!code) code = callbackInt(values, "ret");
        response.errCode = code.value_or(kErrCommon);
        response.errStr = callbackText(values, "errStr");
        if (auto parsed = fnd::URL::parse(url)) response.kind = parsed->host();
        response.url = url;
        delegate->onResp(response);
    }
    return answer;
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
}

}  // namespace sdk
