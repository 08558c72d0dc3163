#pragma once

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

    // What tests read and script.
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
