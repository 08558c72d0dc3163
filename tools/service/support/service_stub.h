#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/http_server.h"

namespace zorvan::testing {

// The time-out cap tests put on service requests to the stub: a fraction of what the application
// allows, raised under the thread sanitizer, which slows a loopback TLS request several times over.
#if defined(__SANITIZE_THREAD__)
inline constexpr double kStubTimeoutLimit = 10.0;
#else
inline constexpr double kStubTimeoutLimit = 2.0;
#endif
// How long a test waits for the application to be done with a stub's answer: the request may
// take up to the cap above, and what the answer starts a little more.
inline constexpr double kStubAnswerWait = kStubTimeoutLimit + 5;

// How a request carried its envelope.
enum class EnvelopeForm : unsigned { None = 0, Multipart = 1, Form = 2, Plain = 4 };

// One request as the service stand-in read it.
struct ServiceCall {
    std::string role;  // "api", "wifi_api", "web", "account", "device_token" or "usage_upload"
    std::string path;  // the endpoint's path, without the host's prefix
    EnvelopeForm posting = EnvelopeForm::None;
    std::string req;            // the envelope text as received ("" without one)
    nlohmann::json envelope;    // parsed, null when it did not parse
    nlohmann::json param;       // envelope "param"
    std::string envelopeError;  // why the envelope was refused; "" when it checked out
    // The user the call's "access_token" belongs to, when the owner checks tokens itself
    // (ServiceStub::checkTokensWith); "" for none, an unknown or an expired token.
    std::string userId;
    RecordedRequest request;

    std::string text(const std::string& paramKey) const;  // a member of param as text
    bool has(const std::string& paramKey) const;
    // The token named a user (`userId`) and the "user_id" the call may send names the same one.
    bool actsForTokenOwner() const;
};

// What the stand-in answers.
struct StubAnswer {
    int status = 200;
    std::string body;
    double delaySeconds = 0;
    // Close the connection without answering. The HTTP client repeats a request once when a
    // kept-alive connection turns out closed, so a dropped answer may be followed by the next.
    bool drop = false;

    static StubAnswer json(const nlohmann::json& body, int status = 200);
    // {"code": code, "data": data} (no "data" when null).
    static StubAnswer code(const std::string& code, const nlohmann::json& data = nullptr);
    static StubAnswer raw(std::string body, int status = 200);
    static StubAnswer http(int status);
    // tests/fixtures/service/<name>; HTTP 500 when it is missing.
    static StubAnswer fixture(const std::string& name);
    // Answers "200" after the delay (beyond a shortened time-out it is a time-out).
    static StubAnswer late(double seconds);
    static StubAnswer dropped();
};

// A loopback stand-in of the service (HTTPS with the test CA by default). The constructor points
// every host of the settings at it (and installs the signing keys of the tests, which differ
// from the shipped ones); the destructor puts the previous settings back.
//
// Every request is recorded and its envelope checked: the posting form the endpoint expects,
// the seven members, "ctime" against the clock, "sign_code" recomputed with the test keys, and
// the text byte for byte against the compact form of what it holds. A bad envelope is answered
// with HTTP 400. Endpoints that need the access token answer "205" to anything but the current
// token. Answers come from scripts (consumed first), then from the endpoint's handler, then
// from the answer file named after the path ("get_balance.php" -> "service/get_balance.json" of
// the fixtures, or the folder of Options::answers; a request with a "page" member first tries
// "get_balance_page<page>.json"), else {"code":"200","data":{}}. Thread safe;
// handlers run on the server's threads.
class ServiceStub {
  public:
    using Handler = std::function<StubAnswer(const ServiceCall&)>;
    struct Endpoint {
        unsigned postings = 0;    // a mask of EnvelopeForm values accepted; 0: no envelope
        bool needsToken = false;  // "access_token" must be the current token
    };

    static constexpr const char* kSignPrefix = "T3stP";
    static constexpr const char* kSignSuffix = "sUfx";
    static constexpr const char* kAppName = "drosk_kitrel_iphone";

    struct Options {
        bool tls = true;
        const TestCA* ca = nullptr;  // TestCA::shared() when none
        int port = 0;                // a free port when 0
        // The folder of answers named after their endpoint ("get_balance.json"); the fixtures'
        // service/ when empty. "${base}" in such an answer becomes the server's own address.
        std::string answers;
        std::size_t payloadLimit = 0;  // bytes a request body may have; 0: no limit
    };

    explicit ServiceStub(bool tls = true);
    explicit ServiceStub(const Options& options);
    ~ServiceStub();
    ServiceStub(const ServiceStub&) = delete;
    ServiceStub& operator=(const ServiceStub&) = delete;

    // What the constructor laid over the bundle's settings: the hosts, the protocol keys and,
    // with TLS, the CA file.
    nlohmann::json settingsOverride() const;
    // Base address of a host role as the settings now name it.
    std::string base(const std::string& role) const;
    // Recomputes a signature the way the service does.
    static std::string signCode(const std::string& paramText);

    // Adds or replaces an endpoint (later screen tests add theirs).
    void endpoint(const std::string& path, Endpoint rules, Handler handler = {});
    void answer(const std::string& path, Handler handler);
    void answer(const std::string& path, StubAnswer answer);
    // Answers consumed in order before the endpoint's own answer.
    void script(const std::string& path, std::vector<StubAnswer> answers);

    // The service's view of the token: the current token, its refresh token and its owner.
    void setToken(const std::string& userId, const std::string& token,
                  const std::string& refreshToken);
    std::string token() const;
    std::string refreshToken() const;
    // The current token stops being accepted (the client must renew it).
    void expireToken();
    std::size_t renewals() const;  // new tokens issued by "/app/token.php"
    // Tokens checked by the owner instead of the one current token: `owner` gives the user an
    // access token belongs to, "" for an unknown or expired one. Endpoints that need a token
    // answer "205" to "", every call carries the owner in ServiceCall::userId, and the token
    // endpoint is answered by its handler.
    using TokenOwner = std::function<std::string(const std::string& accessToken)>;
    void checkTokensWith(TokenOwner owner);
    // A long-running service keeps no calls (nor the server its requests); tests keep them.
    void keepRecords(bool keep);
    // The version every envelope must carry (default: the bundle's short version).
    void expectVersion(std::string version);

    // Answers of the path wait until released (or the stub stops).
    void hold(const std::string& path);
    void release(const std::string& path);
    int waiting(const std::string& path) const;

    std::vector<ServiceCall> calls(const std::string& path = "") const;
    std::size_t count(const std::string& path) const;
    std::vector<std::string> envelopeErrors() const;
    void clear();

    HttpServer& server() { return *server_; }

  private:
    struct State;
    StubAnswer handle(const std::string& prefix, const std::string& path,
                      const RecordedRequest& request);
    StubAnswer renew(const ServiceCall& call);
    void registerDefaults();
    void route(const std::string& path);

    std::unique_ptr<State> state_;
    std::unique_ptr<HttpServer> server_;
};

inline unsigned operator|(EnvelopeForm a, EnvelopeForm b) {
    return static_cast<unsigned>(a) | static_cast<unsigned>(b);
}
inline unsigned operator|(unsigned a, EnvelopeForm b) {
    return a | static_cast<unsigned>(b);
}
constexpr unsigned kAnyEnvelopeForm = 7;

}  // namespace zorvan::testing
