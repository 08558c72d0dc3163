#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/weibo_sdk.h"

namespace sdk {

// The sending sides of the Weibo, QQ and WeChat client libraries, as the share channels call
// them. Whether each partner application is installed is set by tests (no by default); every
// request is recorded instead of handed to another application, whose answer comes back later
// as a callback URL (weibo_sdk.h, qq_api_interface.h, wx_api.h). Thread safe.

class WeiboClient {
  public:
    static bool isWeiboAppInstalled();
    static void setWeiboAppInstalled(bool installed);

    struct Request {
        enum class Kind { Authorize, SendMessage };
        Kind kind = Kind::SendMessage;
        std::string redirectURI;  // authorisation
        std::string scope;
        std::string text;  // message
        std::optional<std::string> imageData;
    };
    // Records the request; false when Weibo is not installed.
    static bool sendRequest(const Request& request);
    static std::vector<Request> sentRequests();

    // What a returning URL reports, by its "type": "authorize" or "send_message" (anything
    // else is Other). An authorisation carries "uid", "access_token" and "expiration_date"
    // (seconds since 1970).
    struct Result {
        enum class Kind { Other, Authorize, SendMessage };
        Kind kind = Kind::Other;
        int statusCode = WeiboSDK::kStatusUnknown;
        std::string userID;
        std::string accessToken;
        std::optional<double> expirationDate;
    };
    static Result resultOf(const WeiboResponse& response);

    static void reset();
};

// A news object (a link with a title, a description and a preview picture) in a send request.
struct QQNewsRequest {
    std::string url;
    std::string title;
    std::string description;
    std::string previewImageURL;
    std::uint64_t cflag = 0;  // 1 for QQ space, 0 for a friend
    int requestType = 1;
    enum class Route { Send, SendToQZone };
    Route route = Route::Send;
};

class QQClient {
  public:
    // Whether the installed QQ supports this library's interface (yes until set).
    static bool isQQSupportApi();
    static void setQQSupportApi(bool supported);

    // Record the request; 0 (sent) when QQ is installed, else 1.
    static int sendReq(QQNewsRequest request);
    static int SendReqToQZone(QQNewsRequest request);
    static std::vector<QQNewsRequest> sentRequests();

    static void reset();
};

// Receives the outcome of a QQ sign-in.
class TencentSessionDelegate {
  public:
    virtual ~TencentSessionDelegate() = default;
    virtual void tencentDidLogin() {}
    virtual void tencentDidNotLogin(bool cancelled) { (void)cancelled; }
    virtual void tencentDidNotNetWork() {}
};

// The QQ authorisation object: the application's QQ id, the sign-in delegate and the account
// it signed in (set by the sign-in, or copied in from a stored credential).
class TencentOAuth : public std::enable_shared_from_this<TencentOAuth> {
  public:
    TencentOAuth(std::string appId, std::weak_ptr<TencentSessionDelegate> delegate)
        : appId_(std::move(appId)), delegate_(std::move(delegate)) {}

    // Starts a sign-in at QQ asking for the permissions. The stand-in records it; its outcome
    // reaches the session delegate when the sign-in is answered (QQSignIn, qq_sign_in.h).
    // false, and nothing started, when QQ is not installed. Needs the object to be owned by a
    // shared_ptr for the answer to find it.
    bool authorize(const std::vector<std::string>& permissions);

    const std::string& appId() const { return appId_; }
    const std::weak_ptr<TencentSessionDelegate>& sessionDelegate() const { return delegate_; }

    std::string openId;
    std::string accessToken;
    std::optional<double> expirationDate;

  private:
    std::string appId_;
    std::weak_ptr<TencentSessionDelegate> delegate_;
};

// A message request to WeChat: a text, or a web page with a title, a description and a
// thumbnail.
struct WXSendMessageRequest {
    bool bText = false;
    std::string text;
    int scene = 0;  // 0 chat with a friend, 1 moments
    std::string title;
    std::string description;
    std::optional<std::string> thumbData;
    std::string webpageUrl;
};

class WXClient {
  public:
    static constexpr std::size_t kDefaultThumbLimit = 32 * 1024;

    static bool isWXAppInstalled();
    static void setWXAppInstalled(bool installed);
    // Whether the installed WeChat supports this library's interface (yes until set).
    static bool isWXAppSupportApi();
    static void setWXAppSupportApi(bool supported);

    // Records the request; accepted when WeChat is installed and the thumbnail is no larger
    // than the limit, as the real library refuses larger ones.
    static bool sendReq(const WXSendMessageRequest& request);
    static std::vector<WXSendMessageRequest> sentRequests();
    static void setThumbLimit(std::size_t bytes);
    // Refuses the next n requests whatever they carry.
    static void refuseNextSends(int n);
    // Stands in for the WeChat application: called, outside any lock, with every accepted
    // request; it reports back later by having a callback URL delivered. None by default
    // (tests deliver the URLs themselves).
    using SharePartner = std::function<void(const WXSendMessageRequest&)>;
    static void setSharePartner(SharePartner partner);

    static void reset();
};

}  // namespace sdk
