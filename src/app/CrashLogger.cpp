/*
 * Turns a crash record, JSON read from the plist archive, into the report text and posts it.
 * sendCrash() takes sendMutex_ and gets the upload URL from the bundle settings. It loads the
 * stored record when given null and builds the body through reportBody(), which fills the member
 * fields. The body is posted as a multipart form, and applyAnswer() then decides from the status,
 * the answer's body and the crash flag whether to clear the flag and delete the stored record.
 * recallFinished and recallFailed apply the same rules to answers that arrive later and end the
 * loop pumpRunLoop() runs.
 */
#include "app/CrashLogger.h"

#include <nlohmann/json.hpp>

#include "app/CrashController.h"
#include "base/upload/uploadlib/drosk/CLReporting.h"
#include "fnd/bundle.h"
#include "fnd/clock.h"
#include "fnd/file.h"
#include "fnd/format.h"
#include "fnd/json.h"
#include "fnd/log.h"
#include "fnd/plist.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "fnd/user_defaults.h"
#include "net/http_client.h"
#include "service/net_work_fun.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

// A record value as text: texts as they are, numbers written out; nullopt when missing.
std::optional<std::string> crashRecordText(const nlohmann::json& record, const char* key) {
    const auto& value = fnd::json::member(record, key);
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return fnd::json::textValue(value);
    return std::nullopt;
}

// A value as it goes into the report's pairs: it can neither start a pair nor a line. Commas
// and brackets stay readable ("1,234,567", "(null)").
std::string crashPairValue(const std::optional<std::string>& value) {
    // A missing value is sent as "(null)"; the listed characters are left unescaped.
    return CLReporting::escapedValue(value.value_or("(null)"), ",()");
}

}  // namespace

std::string CrashLogger::reportURL() const {
    std::string host = fnd::Bundle::main().setting("hosts/usage_upload/normal");
    // With no host set, the URL is empty, and sendCrash then sends nothing.
    return host.empty() ? host : host + kPostPath;
}

std::optional<std::string> CrashLogger::reportBody(const nlohmann::json& record) {
    // Cleared first so that values from an earlier report never carry into this one.
    system_.clear();
    version_.clear();
    callstack_str_.clear();
    callstack_.clear();
    const auto& stack = fnd::json::member(record, "Callstack");
    if (stack.is_array()) {
        // The JSON text is what gets posted; callstack_ keeps only the string frames.
        callstack_str_ = fnd::json::dump(stack);
        for (const auto& frame : stack)
            if (frame.is_string()) callstack_.push_back(frame.get<std::string>());
    }
    signa_Name_ = crashPairValue(crashRecordText(record, "Signal Name"));
    totalMemory_ = crashPairValue(crashRecordText(record, "totalMemory"));
    userMemory_ = crashPairValue(crashRecordText(record, "userMemory"));
    freedisk_ = crashPairValue(crashRecordText(record, "freedisk"));

    // The running application and device speak for the report, not the stored values.
    auto reporter = CLReporting::sharedInstance();
    system_ = reporter->currentSystemVersion();
    version_ = fnd::Bundle::main().infoString("CFBundleShortVersionString");
    Platform_String_ = reporter->platformString();
    uniqueIdentifier_ = reporter->uniqueIdentifier();
    // A record without a Callstack array leaves callstack_str_ empty, so the report stops here.
    if (version_.empty() || callstack_str_.empty() || uniqueIdentifier_.empty() ||
        Platform_String_.empty() || system_.empty()) {
        fnd::log::warn("crash is nil return");
        return std::nullopt;
    }

    std::string key = CLReporting::appKeySetting();
    auto userId = net_work_fun::net_fun_instance()->_send_client_id();
    auto now = static_cast<long long>(fnd::Clock::nowSeconds());
    pose_string_ = fnd::format(
        "tj_ver=2&sub_type=crash&client_ver=%@&client_id=%@&uid=%@&phone_type=%@&ios_ver=%@"
        "&usermem=%@&totalmemory=%@&freedisk=%@&signalname=%@&use_times=%lld&user_id=%@\r\n\r\n",
        crashPairValue(fnd::Bundle::main().infoString("CFBundleVersion")),
        crashPairValue(key.substr(0, key.find('_'))), crashPairValue(uniqueIdentifier_),
        crashPairValue(Platform_String_), crashPairValue(system_), userMemory_, totalMemory_,
        freedisk_, signa_Name_, now, crashPairValue(userId.value_or("notlogin")));
    // The length line counts the 16-bit code units of the JSON text, as fnd::str::length16
    // measures them.
    pose_string_ += fnd::format("type=json&Length=%d\r\n",
                                static_cast<long long>(fnd::str::length16(callstack_str_)));
    pose_string_ += callstack_str_;
    return pose_string_;
}

void CrashLogger::sendCrash(const nlohmann::json& given) {
    std::lock_guard lock(sendMutex_);
    // Systems with a major version below 4 send nothing.
    if (ui::Screen::main().systemMajorVersion() < 4) return;
    std::string url = reportURL();
    if (url.empty()) {
        fnd::log::warn("crash report: no usage upload host in the settings");
        return;
    }
    nlohmann::json record = given;
    if (record.is_null())
        record = fnd::plist::unarchive(CrashController::recordPath()).value_or(nullptr);

    auto body = reportBody(record);
    if (!body) return;
    fnd::log::debug("postkeywordstr  %@", *body);
    // A body that is not valid UTF-8 is not posted, and the record stays.
    if (!fnd::str::isValidUtf8(*body)) return;
    json_data_post_ = *body;

    std::string fileName = fnd::format("crashLog-%@-%lld.txt", CLReporting::appKeySetting(),
                                       static_cast<long long>(fnd::Clock::nowSeconds()));
    auto request = net::Request::postMultipart(
        url, {net::MultipartPart::text("CrashLogger", *body),
              net::MultipartPart::file("tongji", *body, fileName, "text/plain")});
    request.timeoutSeconds = kTimeout;
    // The send blocks until the answer arrives or kTimeout seconds pass.
    applyAnswer(net::HttpClient::shared().send(request));
}

void CrashLogger::applyAnswer(const net::Response& response) {
    auto& defaults = fnd::UserDefaults::standard();
    bool flagged = defaults.boolean(CrashController::kCrashFlagKey);
    if (response.status == 200) {
        // A flag set again stands for a newer crash: its record waits for the next start.
        if (response.body != "OK" && flagged) return;
        defaults.set(CrashController::kCrashFlagKey, false);
        defaults.synchronize();
        removeFile(CrashController::kRecordName);
        return;
    }
    fnd::log::warn("回调失败！！");
    // On failure the record is kept only while the flag is set, so a flagged crash can still be
    // sent after the next start.
    if (!flagged) removeFile(CrashController::kRecordName);
}

void CrashLogger::removeFile(const std::string& name) {
    // Names rejected by fnd::file::isSafeName are ignored without a message.
    if (!fnd::file::isSafeName(name)) return;
    fnd::file::removeAll(fnd::Sandbox::documentsPath(name));
}

void CrashLogger::pumpRunLoop() {
    auto& loop = fnd::RunLoop::main();
    // Off the main thread it returns at once without running the loop.
    if (!loop.isCurrent()) return;
    finishPump_ = false;
    // finishPump_ is set by the answer handlers; as an atomic it can be set from any thread.
    while (!finishPump_)
        loop.runOnce(1.0 / 120);
}

void CrashLogger::recallFinished(const net::Response& response) {
    applyAnswer(response);
    finishPump_ = true;
}

void CrashLogger::recallFailed(const net::Response&) {
    // The same rule as a non-200 answer in applyAnswer, without the warning.
    if (!fnd::UserDefaults::standard().boolean(CrashController::kCrashFlagKey))
        removeFile(CrashController::kRecordName);
    finishPump_ = true;
}

}  // namespace zorvan
