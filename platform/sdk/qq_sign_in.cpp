/*
 * Pairs each QQ authorisation with an answer. TencentOAuth::authorize checks the installed flag,
 * then started records the request and either takes the oldest scripted answer and posts it to the
 * main queue, or queues the authorisation as waiting for answer(). tellSession copies a signed-in
 * account onto the authorisation object before it maps the answer's kind to one session-delegate
 * call. Requests, waiting authorisations and scripted answers share one mutex-guarded record that
 * reset empties.
 */
#include "sdk/qq_sign_in.h"

#include <deque>
#include <mutex>

#include "fnd/dispatch.h"
#include "fnd/object.h"
#include "sdk/qq_api_interface.h"
#include "sdk/share_clients.h"

namespace sdk {

namespace {

struct SignInRecord {
    std::mutex mutex;
    std::vector<QQSignIn::Request> requests;
    // Weak, so a waiting authorisation does not keep its object alive; answer() skips entries
    // whose object has gone.
    std::deque<std::weak_ptr<TencentOAuth>> waiting;
    std::deque<QQSignIn::Answer> scripted;
};

SignInRecord& signInRecord() {
    static SignInRecord r;
    return r;
}

void tellSession(TencentOAuth& oauth, const QQSignIn::Answer& answer) {
    using Kind = QQSignIn::Answer::Kind;
    // The account is set even when the session delegate has gone, so the object holds it either
    // way.
    if (answer.kind == Kind::SignedIn) {
        oauth.openId = answer.openId;
        oauth.accessToken = answer.accessToken;
        oauth.expirationDate = answer.expirationDate;
    }
    auto delegate = oauth.sessionDelegate().lock();
    if (!delegate) return;
    switch (answer.kind) {
        case Kind::SignedIn:
            delegate->tencentDidLogin();
            break;
        case Kind::NotSignedIn:
            delegate->tencentDidNotLogin(false);
            break;
        case Kind::Cancelled:
            delegate->tencentDidNotLogin(true);
            break;
        case Kind::NoNetwork:
            delegate->tencentDidNotNetWork();
            break;
    }
}

}  // namespace

bool TencentOAuth::authorize(const std::vector<std::string>& permissions) {
    if (!QQApiInterface::isQQInstalled()) return false;
    // weak_from_this().lock() is null when the object is not owned by a shared_ptr; the request is
    // still recorded, but no answer can reach the object.
    QQSignIn::started(weak_from_this().lock(), {appId_, permissions});
    return true;
}

void QQSignIn::started(const std::shared_ptr<TencentOAuth>& oauth, Request request) {
    std::optional<Answer> scripted;
    {
        std::lock_guard lock(signInRecord().mutex);
        signInRecord().requests.push_back(std::move(request));
        if (!signInRecord().scripted.empty()) {
            scripted = signInRecord().scripted.front();
            signInRecord().scripted.pop_front();
        } else {
            signInRecord().waiting.push_back(oauth);
        }
    }
    // A null authorisation still uses up the scripted answer it took. Otherwise the answer is
    // posted to the main queue rather than delivered inside authorize.
    if (!scripted || !oauth) return;
    fnd::dispatch::main()->async(fnd::bindWeak(oauth, &tellSession, *scripted));
}

std::vector<QQSignIn::Request> QQSignIn::requests() {
    std::lock_guard lock(signInRecord().mutex);
    return signInRecord().requests;
}

int QQSignIn::waiting() {
    std::lock_guard lock(signInRecord().mutex);
    return static_cast<int>(signInRecord().waiting.size());
}

bool QQSignIn::answer(const Answer& answer) {
    std::shared_ptr<TencentOAuth> oauth;
    {
        std::lock_guard lock(signInRecord().mutex);
        auto& waiting = signInRecord().waiting;
        // Pops expired entries until a live one is found: with [gone, live, live] the first two
        // entries are removed, the second is answered, and one stays waiting.
        while (!waiting.empty() && !oauth) {
            oauth = waiting.front().lock();
            waiting.pop_front();
        }
    }
    if (!oauth) return false;
    tellSession(*oauth, answer);
    return true;
}

void QQSignIn::scriptAnswer(Answer answer) {
    std::lock_guard lock(signInRecord().mutex);
    signInRecord().scripted.push_back(std::move(answer));
}

void QQSignIn::reset() {
    std::lock_guard lock(signInRecord().mutex);
    signInRecord().requests.clear();
    signInRecord().waiting.clear();
    signInRecord().scripted.clear();
}

}  // namespace sdk
