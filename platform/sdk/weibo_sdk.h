#pragma once

#include <memory>
#include <string>
#include <vector>

namespace sdk {

// What the Weibo application reports when it returns to this one.
struct WeiboResponse {
    int statusCode = -100;  // WeiboSDK::kStatus...
    std::string url;        // the URL that carried it
};

// Receives the result of a Weibo request (the share channel that asked).
class WeiboSDKDelegate {
  public:
    virtual ~WeiboSDKDelegate() = default;
    virtual void didReceiveWeiboResponse(const WeiboResponse&) {}
};

// Stand-in of the Weibo client library. Registrations and handed-back URLs are recorded; the
// response is read from the URL's "statusCode" value. Thread safe; delegates are called on the
// calling thread, outside any lock.
class WeiboSDK {
  public:
    static constexpr int kStatusSuccess = 0;
    static constexpr int kStatusUserCancel = -1;
    static constexpr int kStatusSentFail = -2;
    static constexpr int kStatusAuthDeny = -3;
    static constexpr int kStatusUnknown = -100;

    static void enableDebugMode(bool enabled);
    // Always true.
    static bool registerApp(const std::string& appKey);
    // Records the URL and the delegate, tells a live delegate the response, and returns the
    // scripted answer.
    static bool handleOpenURL(const std::string& url,
                              const std::shared_ptr<WeiboSDKDelegate>& delegate);

    // What tests read and script.
    struct HandledURL {
        std::string url;
        std::weak_ptr<WeiboSDKDelegate> delegate;
        bool hadDelegate = false;
    };
    static bool debugMode();
    static std::vector<std::string> registeredAppKeys();
    static std::vector<HandledURL> handledURLs();
    // The answer of handleOpenURL (true until set).
    static void setHandleAnswer(bool answer);
    static void reset();
};

}  // namespace sdk
