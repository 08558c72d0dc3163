/*
 * Keeps one process-wide record, guarded by a single mutex, of whether QQ counts as installed,
 * every URL handed back with its delegate, and the answer handleOpenURL gives. handleOpenURL
 * records the URL under the lock, then reads the URL's query values into a QQResponse and calls
 * the delegate only after the lock is released, so a delegate may call back into this class. reset
 * restores the defaults: not installed, nothing handled, answer true.
 */
#include "sdk/qq_api_interface.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "sdk/callback_url.h"

namespace sdk {

namespace {

// One record serves every static method; each access takes mutex first.
struct QQRecord {
    std::mutex mutex;
    bool installed = false;
    std::vector<QQApiInterface::HandledURL> handled;
    bool answer = true;
};

QQRecord& qqRecord() {
    static QQRecord r;
    return r;
}

}  // namespace

bool QQApiInterface::isQQInstalled() {
    std::lock_guard lock(qqRecord().mutex);
    return qqRecord().installed;
}

void QQApiInterface::setQQInstalled(bool installed) {
    std::lock_guard lock(qqRecord().mutex);
    qqRecord().installed = installed;
}

bool QQApiInterface::handleOpenURL(const std::string& url,
                                   const std::shared_ptr<QQApiInterfaceDelegate>& delegate) {
    bool answer;
    {
        std::lock_guard lock(qqRecord().mutex);
        // The delegate is kept as a weak pointer, so the record does not keep it alive;
        // hadDelegate still tells whether one was passed.
        qqRecord().handled.push_back({url, delegate, delegate != nullptr});
        answer = qqRecord().answer;
    }
    if (delegate) {
        auto values = callbackValues(url);
        QQResponse response;
        response.result = callbackText(values, "result");
        // A URL without "error" reads as error 0.
        response.error = callbackInt(values, "error").value_or(0);
        response.errorDescription = callbackText(values, "error_description");
        response.url = url;
        delegate->onResp(response);
    }
    return answer;
}

std::vector<QQApiInterface::HandledURL> QQApiInterface::handledURLs() {
    std::lock_guard lock(qqRecord().mutex);
    return qqRecord().handled;
}

void QQApiInterface::setHandleAnswer(bool answer) {
    std::lock_guard lock(qqRecord().mutex);
    qqRecord().answer = answer;
}

void QQApiInterface::reset() {
    std::lock_guard lock(qqRecord().mutex);
    auto& r = qqRecord();
    r.installed = false;
    r.handled.clear();
    r.answer = true;
}

}  // namespace sdk
