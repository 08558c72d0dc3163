/*
 * Builds and posts the service's signed envelope. sign_code hashes the serialized parameters
 * between two keys from the settings. build wraps the same parameters with the version, time and
 * app members. make_request puts the text into one of three POST shapes, with a time-out passed
 * through a process-wide cap.
 */
#include "service/request_envelope.h"

#include <atomic>
#include <cstdint>

#include "base/upload/uploadlib/drosk/iphone_code.h"
#include "fnd/bundle.h"
#include "fnd/clock.h"
#include "fnd/json.h"
#include "fnd/log.h"
#include "net/http_client.h"
#include "service/service_host.h"

namespace zorvan {

namespace {

// Negative: no cap.
std::atomic<double> timeoutLimit{-1};

}  // namespace

std::optional<std::string> request_envelope::sign_code(const std::string& paramText) {
    const auto& bundle = fnd::Bundle::main();
    std::string prefix = bundle.setting("protocol/sign_prefix");
    std::string suffix = bundle.setting("protocol/sign_suffix");
    if (prefix.empty() || suffix.empty()) {
        fnd::log::error("envelope: the signing keys are missing from the settings");
        return std::nullopt;
    }
    // An MD5 hex digest has 32 characters, so index 5 plus 19 characters ends at index 24, well
    // inside it.
    return iphone_code::md5Hex(prefix + paramText + suffix).substr(5, 19);
}

std::optional<std::string> request_envelope::build(const nlohmann::json& param) {
    // The signed text and the nested "param" come from the same object and the same writer,
    // which orders members by name, so the service can recompute the signature.
    auto code = sign_code(fnd::json::dump(param));
    // Without a signing key no envelope is made at all, and the caller gets nullopt.
    if (!code) return std::nullopt;
    // The clock is read once, and the fraction of a second is dropped by the cast.
    auto seconds = static_cast<std::int64_t>(fnd::Clock::nowSeconds());
    nlohmann::json envelope = {
        {"version", service_host::get_version()},
        {"os_type", "ios"},
        {"ctime", static_cast<std::int32_t>(seconds)},
        {"app_name", service_host::app_name()},
        {"is_enc", 0},
        {"sign_code", *code},
        {"param", param},
    };
    return fnd::json::dump(envelope);
}

net::Request request_envelope::make_request(const std::string& url, const std::string& envelope,
                                            Posting posting, double timeoutSeconds) {
    net::Request request;
    switch (posting) {
        case Posting::Multipart:
            request = net::Request::postMultipart(url, {net::MultipartPart::text("req", envelope)});
            break;
        case Posting::Form:
            request = net::Request::postForm(url, {{"req", envelope}});
            break;
        case Posting::Plain:
            request =
                net::Request::postBody(url, "req=" + envelope, "application/x-www-form-urlencoded");
            break;
    }
    // The cap applies to all three shapes alike.
    request.timeoutSeconds = effective_timeout(timeoutSeconds);
    return request;
}

net::Response request_envelope::post(const std::string& url, const std::string& envelope,
                                     Posting posting, double timeoutSeconds) {
    // Blocks the calling thread until the shared client gives an answer or a failure.
    return net::HttpClient::shared().send(make_request(url, envelope, posting, timeoutSeconds));
}

void request_envelope::set_timeout_limit(std::optional<double> seconds) {
    // Removing the cap stores -1. A limit of 0 also means no cap, because effective_timeout only
    // applies a positive limit.
    timeoutLimit = seconds ? *seconds : -1.0;
}

double request_envelope::effective_timeout(double seconds) {
    double limit = timeoutLimit.load();
    // With a limit of 3 s, a 10-second request gets 3. With a limit of 20, it keeps 10. With a
    // limit of -1, it keeps 10.
    return limit > 0 && limit < seconds ? limit : seconds;
}

}  // namespace zorvan
