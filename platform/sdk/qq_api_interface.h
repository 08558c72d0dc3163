#pragma once

#include <memory>
#include <string>
#include <vector>

namespace sdk {

// What the QQ application reports when it returns to this one.
struct QQResponse {
    std::string result;            // the URL's "result" ("complete" when shared)
    int error = 0;                 // the URL's "error" (0 when missing)
    std::string errorDescription;  // the URL's "error_description"
    std::string url;
};

// Receives the result of a QQ request.
class QQApiInterfaceDelegate {
  public:
    virtual ~QQApiInterfaceDelegate() = default;
    virtual void onResp(const QQResponse&) {}
};

// Stand-in of the QQ client library. Whether QQ is installed is set by tests (no by default);
// handed-back URLs are recorded. Thread safe; delegates are called on the calling thread,
// outside any lock.
class QQApiInterface {
  public:
    static bool isQQInstalled();
    static void setQQInstalled(bool installed);

    // Records the URL and the delegate (which may be none), tells a live delegate the response,
    // and returns the scripted answer.
    static bool handleOpenURL(const std::string& url,
                              const std::shared_ptr<QQApiInterfaceDelegate>& delegate = nullptr);

    // What tests read and script.
    struct HandledURL {
        std::string url;
        std::weak_ptr<QQApiInterfaceDelegate> delegate;
        bool hadDelegate = false;
    };
    static std::vector<HandledURL> handledURLs();
    // The answer of handleOpenURL (true until set).
    static void setHandleAnswer(bool answer);
    static void reset();
};

}  // namespace sdk
