// The reports CLReporting sends as GET queries, and the exception report.
#include <cstdio>
#include <string>

#include "base/upload/uploadlib/drosk/CLReporting.h"
#include "fnd/bundle.h"
#include "fnd/clock.h"
#include "fnd/dispatch.h"
#include "fnd/format.h"
#include "fnd/log.h"
#include "fnd/str.h"
#include "fnd/url.h"
#include "fnd/user_defaults.h"
#include "net/http_client.h"

namespace zorvan {

namespace {

// Every exception report is one part under this boundary, as the service expects.
constexpr const char* kExceptionBoundary = "----16c17a9ea1d7b327e7489190e394d411----";

// Shorthand for escapedValue with its default keep set; every report below passes each text field
// through it before it goes into a query.
std::string esc(const std::string& value) {
    return CLReporting::escapedValue(value);
}

}  // namespace

// Carriage returns and line feeds are dropped rather than escaped, so "a\r\nb" is sent as the
// escaped form of "ab"; every other character goes to percentEscape with the given keep set.
std::string CLReporting::escapedValue(std::string_view value, std::string_view keep) {
    std::string clean;
    clean.reserve(value.size());
    for (char c : value)
        if (c != '\r' && c != '\n') clean += c;
    return fnd::str::percentEscape(clean, keep);
}

// An empty "hosts/usage_report/normal" setting yields an empty URL, and sendReport and
// reportException take that as the signal to send nothing.
std::string CLReporting::usageReportURL() const {
    std::string host = fnd::Bundle::main().setting("hosts/usage_report/normal");
    return host.empty() ? host : host + "/phone_tj.php";
}

// Read only by reportException, and only for the value of its Host header; an empty setting leaves
// the header unset.
std::string CLReporting::usageUploadURL() const {
    std::string host = fnd::Bundle::main().setting("hosts/usage_upload/normal");
    return host.empty() ? host : host + "/phone_tj_post.php";
}

// The full URL is built before any dispatch and captured by value, so the closure owns its own
// copy when it runs later on the global queue; the call that passes false sends on the calling
// thread instead.
void CLReporting::sendReport(const std::string& query, bool inBackground) {
    fnd::log::debug("_pushDataThread %@", query);
    std::string base = usageReportURL();
    // Returning here also skips building the closure, so nothing is queued when reporting is off.
    if (base.empty()) return;
    // The values of the query are escaped already; the answer is not read.
    auto send = [url = base + "?" + query] {
        net::HttpClient::shared().send(net::Request::get(url));
    };
    if (inBackground)
        fnd::dispatch::global()->async(send);
    else
        send();
}

void CLReporting::reportStartInfo() {
    // The run count is read before the lock is taken; only the member fields below are read under
    // stateMutex_.
    int runs = runCount();
    fnd::log::debug("reportStartInfo usedtimes:%d", runs);
    long long started = fnd::UserDefaults::standard().integer(kStartTimeKey);
    // Seconds since the stored start time, e.g. a stored 1000 and a clock at 1600 give a
    // run_interval of 600.
    long long interval = static_cast<long long>(fnd::Clock::nowSeconds()) - started;
    std::string query;
    {
        // The fields are copied under stateMutex_ so one query carries a consistent set of values;
        // the send itself happens after the lock is released.
        std::lock_guard lock(stateMutex_);
        query = fnd::format(
            "tj_ver=2&sub_type=env&client_ver=%@&client_id=%@&uid=%@&os=%@&os_ver=%@&screen=%@"
            "&run_interval=%d&run_num=%d&phone_type=%@",
            esc(bundleVersion_), esc(appKey_), esc(uniqueIdentifier_), esc(currentSystemName_),
            esc(currentSystemVersion_), esc(currentScreen_), interval, runs, esc(platformString_));
    }
    sendReport(query);
}

void CLReporting::reportMemoryWarningInfo(const std::string& subType) {
    int runs = runCount();
    long long started = fnd::UserDefaults::standard().integer(kStartTimeKey);
    long long interval = static_cast<long long>(fnd::Clock::nowSeconds()) - started;
    // The memory figure is taken outside the lock, like the run count and interval.
    double memory = usedMemory();
    std::string query;
    {
        std::lock_guard lock(stateMutex_);
        query = fnd::format(
            "tj_ver=2&sub_type=%@&client_ver=%@&client_id=%@&uid=%@&os=%@&os_ver=%@&screen=%f"
            "&run_interval=%d&run_num=%d&phone_type=%@",
            esc(subType), esc(bundleVersion_), esc(appKey_), esc(uniqueIdentifier_),
            esc(currentSystemName_), esc(currentSystemVersion_), memory, interval, runs,
            esc(platformString_));
    }
    sendReport(query);
}

void CLReporting::startSession() {
    std::string query;
    {
        std::lock_guard lock(stateMutex_);
        // The orientation is refreshed under the same lock that guards currentOrientation_, so the
        // value sent is the one just read from the device.
        updateOrientation();
        query = fnd::format(
            "type=startSession&appKey=%@&bundleVersion=%@&uniqueIdentifier=%@&currentLocale=%@"
            "&currentSystemName=%@&currentSystemVersion=%@&currentModel=%@&currentOrientation=%d",
            esc(appKey_), esc(bundleVersion_), esc(uniqueIdentifier_), esc(currentLocale_),
            esc(currentSystemName_), esc(currentSystemVersion_), esc(currentModel_),
            currentOrientation_);
    }
    sendReport(query);
}

void CLReporting::endSession() {
    std::string query;
    {
        std::lock_guard lock(stateMutex_);
        query = fnd::format("type=endSession&appKey=%@&uniqueIdentifier=%@", esc(appKey_),
                            esc(uniqueIdentifier_));
    }
    // Sent on the calling thread: the call returns only once the request has been handed to the
    // HTTP client.
    sendReport(query, false);
}

void CLReporting::reportMemoryWarning() {
    std::string query;
    {
        std::lock_guard lock(stateMutex_);
        query = fnd::format("type=addMemoryWarning&=%@&=%@&=%@&=%@&=%@&=%@&=%@&=%d", esc(appKey_),
                            esc(bundleVersion_), esc(uniqueIdentifier_), esc(currentLocale_),
                            esc(currentSystemName_), esc(currentSystemVersion_), esc(currentModel_),
                            currentOrientation_);
    }
    sendReport(query);
}

void CLReporting::reportTag(const std::string& tag) {
    std::string query;
    {
        std::lock_guard lock(stateMutex_);
        query = fnd::format("type=addTag&appKey=%@&bundleVersion=%@&uniqueIdentifier=%@&tag=%@",
                            esc(appKey_), esc(bundleVersion_), esc(uniqueIdentifier_), esc(tag));
    }
    sendReport(query);
}

void CLReporting::reportUserInput(const std::string& input) {
    std::string query;
    {
        std::lock_guard lock(stateMutex_);
        query =
            fnd::format("type=addUserInput&appKey=%@&bundleVersion=%@&uniqueIdentifier=%@&input=%@",
                        esc(appKey_), esc(bundleVersion_), esc(uniqueIdentifier_), esc(input));
    }
    sendReport(query);
}

void CLReporting::reportDeviceOrientation() {
    std::string query;
    {
        std::lock_guard lock(stateMutex_);
        updateOrientation();
        query = fnd::format(
            "type=addDeviceOrientation&appKey=%@&bundleVersion=%@&uniqueIdentifier=%@"
            "&currentOrientation=%d",
            esc(appKey_), esc(bundleVersion_), esc(uniqueIdentifier_), currentOrientation_);
    }
    sendReport(query);
}

void CLReporting::openURL(const std::string& url) {
    std::string query;
    {
        std::lock_guard lock(stateMutex_);
        query = fnd::format("addURL&=%@&=%@&=%@&=%@", esc(appKey_), esc(bundleVersion_),
                            esc(uniqueIdentifier_), esc(url));
    }
    sendReport(query);
}

void CLReporting::reverseGeocoder_didFindPlacemark(double latitude, double longitude,
                                                   const std::string& locality,
                                                   const std::string& country) {
    std::string query;
    {
        std::lock_guard lock(stateMutex_);
        query = fnd::format(
            "type=addUserLocation&appKey=%@&bundleVersion=%@&uniqueIdentifier=%@&latitude=%f"
            "&longitude=%f&locality=%@&country=%@",
            esc(appKey_), esc(bundleVersion_), esc(uniqueIdentifier_), latitude, longitude,
            esc(locality), esc(country));
    }
    sendReport(query);
}

void CLReporting::reverseGeocoder_didFailWithError(double latitude, double longitude) {
    // A failed lookup is still reported, as a placemark with fixed placeholder texts for locality
    // and country.
    reverseGeocoder_didFindPlacemark(latitude, longitude, "Unknown locality", "Unknown country");
}

void CLReporting::reportException(const CLReportingException& exception) {
    std::string base = usageReportURL();
    // Checked before the lock and the body are built, so nothing is assembled when reporting is
    // off.
    if (base.empty()) return;
    std::string query;
    {
        std::lock_guard lock(stateMutex_);
        query = fnd::format("addException&=%@&=%@&=%@&=%@&=%@&=%@&=%@&=%@&=%@&=%d", esc(appKey_),
                            esc(bundleVersion_), esc(uniqueIdentifier_), esc(exception.name),
                            esc(exception.reason), esc(currentLocale_), esc(currentSystemName_),
                            esc(currentSystemVersion_), esc(currentModel_), currentOrientation_);
    }
    // Each call-stack symbol becomes one line of the stacktrace part.
    std::string stack = fnd::str::join(exception.callStackSymbols, "\n");
    // The body is one form-data part named "stacktrace", opened by "--" plus the boundary and
    // closed by the boundary followed by "--", with CRLF line endings as multipart requires.
    std::string body = std::string("--") + kExceptionBoundary +
                       "\r\nContent-Disposition: form-data; name=\"stacktrace\"\r\n\r\n" + stack +
                       "\r\n--" + kExceptionBoundary + "--\r\n";
    auto request =
        net::Request::postBody(base + "?" + query, std::move(body),
                               std::string("multipart/form-data; boundary=") + kExceptionBoundary);
    // The service files the report under the upload host, whichever host carried it.
    if (auto upload = fnd::URL::parse(usageUploadURL()); upload && !upload->host().empty()) {
        std::string host = upload->host();
        if (upload->port()) host += ":" + std::to_string(*upload->port());
        request.header("Host", host);
    }
    // Set after the body is final, so the length matches the bytes actually sent.
    request.header("Content-Length", std::to_string(request.body.size()));
    // The request is moved into the closure, so the caller returns at once and the send runs on
    // the global queue.
    fnd::dispatch::global()->async([request = std::move(request)] {
        auto response = net::HttpClient::shared().send(request);
        // The answer goes to the standard error stream as it came, for whoever reads the log.
        std::fwrite(response.body.data(), 1, response.body.size(), stderr);
        std::fflush(stderr);
    });
}

}  // namespace zorvan
