#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sdk {

// What the WeChat application reports when it returns to this one.
struct WXResponse {
    int errCode = -1;  // WXApi::kErr...: the URL's "errCode", else its "ret"
    std::string errStr;
    std::string kind;  // the URL's host: "pay", "oauth", "platformId=wechat", ...
    std::string url;

    // A payment's result (a PayResp of the library): the WeChat application came back from
    // its payment screen.
    bool isPayResp() const { return kind == "pay"; }
};

// A payment request signed by the service, handed over unchanged.
struct PayReq {
    std::string openID;
    std::string partnerId;
    std::string prepayId;
    std::string nonceStr;
    unsigned int timeStamp = 0;
    std::string package;
    std::string sign;
};

// Receives the result of a WeChat request (the share channel or the pay command that asked).
class WXApiDelegate {
  public:
    virtual ~WXApiDelegate() = default;
    virtual void onResp(const WXResponse&) {}
};

// Stand-in of the WeChat client library. Registrations and handed-back URLs are recorded.
// Thread safe; delegates are called on the calling thread, outside any lock.
class WXApi {
  public:
    static constexpr int kErrSuccess = 0;
    static constexpr int kErrCommon = -1;
    static constexpr int kErrUserCancel = -2;
    static constexpr int kErrSentFail = -3;
    static constexpr int kErrAuthDeny = -4;

    // Always true.
    static bool registerApp(const std::string& appId);
    // Records the URL and the delegate, tells a live delegate the response, and returns the
    // scripted answer.
    static bool handleOpenURL(const std::string& url,
                              const std::shared_ptr<WXApiDelegate>& delegate);

    // Whether WeChat is installed (the same flag as WXClient's).
    static bool isWXAppInstalled();
    // Records the payment request; accepted when WeChat is installed and no refusal was
    // scripted. An accepted request goes to the partner (see setPayPartner).
    static bool safeSendReq(const PayReq& request);
    // Stands in for the WeChat application: called, outside any lock, with every accepted
    // payment request; it reports back later by having a callback URL delivered. None by
    // default (tests deliver the URLs themselves).
    using PayPartner = std::function<void(const PayReq&)>;
    static void setPayPartner(PayPartner partner);

    // What tests read and script.
    static std::vector<PayReq> sentPayRequests();
    // Refuses the next n payment requests.
    static void refuseNextPayRequests(int n);
    struct HandledURL {
        std::string url;
        std::weak_ptr<WXApiDelegate> delegate;
        bool hadDelegate = false;
    };
    static std::vector<std::string> registeredAppIds();
    static std::vector<HandledURL> handledURLs();
    // The answer of handleOpenURL (true until set).
    static void setHandleAnswer(bool answer);
    static void reset();
};

}  // namespace sdk
