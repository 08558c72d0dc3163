/*
 * Runs the Weibo channel. init loads the stored credential and registers the channel in MainCache.
 * isLogin checks the Weibo application and the credential. login and each send hand a request to
 * the Weibo client. The Weibo application answers later through didReceiveWeiboResponse, which
 * stores a granted credential or drops the stored one after a refused send, then reports through
 * the base class.
 */
#include "kit/share/ShareClassSinaWeibo.h"

#include "base/MainCache.h"
#include "fnd/bundle.h"
#include "fnd/clock.h"
#include "gfx/image.h"
#include "sdk/share_clients.h"

namespace zorvan {

void ShareClassSinaWeibo::init() {
    // This must run before the channel can answer isLogin; with no keychain entry the credential
    // is empty, so isLogin gives false.
    setCredential(ShareCredential::load(kArchiveName));
    // Registering replaces whatever Weibo channel was stored under this key, so only the newest
    // one receives the responses.
    MainCache::sharedMainCache()->setObject_forKey(self(), MainCache::kShareDelegateSinaWeibo);
}

std::string ShareClassSinaWeibo::redirectURI() {
    return fnd::Bundle::main().setting("hosts/web/normal");
}

bool ShareClassSinaWeibo::isLogin() {
    if (!sdk::WeiboClient::isWeiboAppInstalled()) {
        reportInstallClient();
        return false;
    }
    const auto& c = *credential();
    // A missing expiry counts as expired.
    return !c.uid.empty() && !c.token.empty() && c.expired && *c.expired > fnd::Clock::nowSeconds();
}

void ShareClassSinaWeibo::login() {
    // Unlike isLogin, a missing application is not reported here; the call just does nothing.
    if (!sdk::WeiboClient::isWeiboAppInstalled()) return;
    sdk::WeiboClient::Request request;
    request.kind = sdk::WeiboClient::Request::Kind::Authorize;
    request.redirectURI = redirectURI();
    request.scope = kScope;
    sdk::WeiboClient::sendRequest(request);
}

void ShareClassSinaWeibo::sendMessageWithObject(const SendMessageObjectBase& message) {
    sdk::WeiboClient::Request request;
    request.kind = sdk::WeiboClient::Request::Kind::SendMessage;
    // No separator is added: content "Look" with tapUrl "/p/1" sends "Look/p/1".
    request.text = message.content + message.tapUrl;
    request.imageData = downloadSharePicture(message.imagePathUrl);
    sdk::WeiboClient::sendRequest(request);
}

void ShareClassSinaWeibo::send_model_card(const SendMessageObjectBase&) {
    sdk::WeiboClient::Request request;
    request.kind = sdk::WeiboClient::Request::Kind::SendMessage;
    request.text = kTestText;
    // When the named picture is not found, the request goes without image data.
    if (auto picture = gfx::Image::named(kTestPicture))
        request.imageData = picture->encodeJPEG(0.9f);
    sdk::WeiboClient::sendRequest(request);
}

void ShareClassSinaWeibo::send_pic(const SendMessageObjectBase& message) {
    send_model_card(message);
}

void ShareClassSinaWeibo::didReceiveWeiboResponse(const sdk::WeiboResponse& response) {
    using Kind = sdk::WeiboClient::Result::Kind;
    auto result = sdk::WeiboClient::resultOf(response);
    if (result.kind == Kind::Authorize) {
        // A failed authorisation leaves the stored credential as it was.
        if (result.statusCode != sdk::WeiboSDK::kStatusSuccess) {
            reportLoginFail();
            return;
        }
        credential()->uid = result.userID;
        credential()->token = result.accessToken;
        credential()->expired = result.expirationDate;
        // Saved to the keychain, so the next channel's init loads it.
        credential()->save(kArchiveName);
        reportLoginSucceed();
    } else if (result.kind == Kind::SendMessage) {
        if (result.statusCode == sdk::WeiboSDK::kStatusSuccess) {
            reportSendSuccess();
            return;
        }
        // A refused send usually means a token the service no longer takes; the next channel
        // starts signed out. A cancel says nothing about the token.
        if (result.statusCode != sdk::WeiboSDK::kStatusUserCancel)
            ShareCredential::remove(kArchiveName);
        reportSendFail();
    }
}

}  // namespace zorvan
