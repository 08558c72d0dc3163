// The account calls of the request facade and the sign-in report.
#include "base/upload/uploadlib/drosk/CLReporting.h"
#include "fnd/bundle.h"
#include "fnd/dispatch.h"
#include "fnd/json.h"
#include "fnd/user_defaults.h"
#include "net/http_client.h"
#include "service/GRRequestUtility.h"
#include "service/access_token_store.h"
#include "service/net_word_img_down_load.h"
#include "service/net_work_fun.h"
#include "service/service_host.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

using Json = nlohmann::json;

// Returned as the message of the account calls whenever no readable answer came back.
constexpr const char* kNetworkFailure = "网络异常";
// The sign-in message used when a failed answer carries no "msg" of its own.
constexpr const char* kLoginFailure = "登录失败";

// Runs an account call: any HTTP 200 answer is read, whatever its own code.
std::optional<service_answer> accountCall(const char* selector, Json params) {
    // The params lambda ignores the context, so these calls go out whether or not a user is signed
    // in. The accept test takes any HTTP 200, which leaves a service-side refusal (data code other
    // than "1") to the caller. A non-200 status or a network stop gives nullopt.
    return GRRequestUtility::call(
               selector,
               [&](const service_call::Context&) -> std::optional<Json> { return params; },
               [](const service_answer& answer) { return answer.status() == 200; })
        .answer;
}

// Reads a member of the answer's data as text; a missing or null member gives "".
std::string dataText(const service_answer& answer, const char* key) {
    return fnd::json::text(answer.data(), key);
}

// Tells an absent or null member apart from one that is present but empty, which dataText cannot.
// For example, {"msg": ""} counts as present.
bool dataHas(const service_answer& answer, const char* key) {
    return !fnd::json::member(answer.data(), key).is_null();
}

}  // namespace

Json GRRequestUtility::request_login_with_user_id_password(const std::string& phone,
                                                           const std::string& password) {
    auto answer =
        accountCall("request_login_with_user_id:password:", {{"phone", phone}, {"pwd", password}});
    // nullopt covers both an unreachable service and a non-200 status.
    if (!answer) return {{"res", false}, {"msg", kNetworkFailure}};
    std::string userId = dataText(*answer, "user_id");
    std::string token = dataText(*answer, "app_access_token");
    // Code "1" without a user or a token is not a sign-in: nothing is stored.
    if (dataText(*answer, "code") == "1" && !userId.empty() && !token.empty()) {
        // Signs the user id in first, then stores the token, refresh token and expiry together;
        // every value is read from the same answer.
        net_work_fun::net_fun_instance()->login_with_id(userId);
        access_token_store::store(token, dataText(*answer, "refresh_token"),
                                  dataText(*answer, "app_expire_time"));
        return {{"res", true}, {"msg", ""}};
    }
    // A present but empty "msg" gives "" rather than kLoginFailure; only an absent or null "msg"
    // falls back to it.
    std::string message = dataHas(*answer, "msg") ? dataText(*answer, "msg") : kLoginFailure;
    return {{"res", false}, {"msg", message}};
}

std::string GRRequestUtility::request_verification_codeWithVid_andWhichCode(
    const std::string& phone, const std::string& reset) {
    auto answer = accountCall("request_verification_codeWithVid:andWhichCode:",
                              {{"phone", phone}, {"reset", reset}});
    // "0" marks an unreachable service. An answer with no data code gives "", so a caller can tell
    // the two cases apart.
    return answer ? dataText(*answer, "code") : "0";
}

Json GRRequestUtility::request_verification_codeWithVid_verify_code(const std::string& phone,
                                                                    const std::string& verifyCode) {
    auto answer = accountCall("request_verification_codeWithVid:verify_code:",
                              {{"phone", phone}, {"verify_code", verifyCode}});
    // The no-answer case returns the same two keys as the answered case, so callers can read
    // "code" and "msg" without checks.
    if (!answer) return {{"code", "0"}, {"msg", kNetworkFailure}};
    // An answer with no "code" reports "0", the same as no answer at all. A missing "msg" gets a
    // fixed fallback message.
    return {{"code", dataHas(*answer, "code") ? dataText(*answer, "code") : "0"},
            {"msg", dataHas(*answer, "msg") ? dataText(*answer, "msg") : "其他错误"}};
}

std::string GRRequestUtility::request_verificationWithVId_password_andVerifyCode_role(
    const std::string& phone, const std::string& password, const std::string& verifyCode,
    const std::string& role) {
    // Registration and reset add the app name; the two verification-code calls send none.
    auto answer = accountCall("request_verificationWithVId:password:andVerifyCode:role:",
                              {{"phone", phone},
                               {"pwd", password},
                               {"verify_code", verifyCode},
                               {"role", role},
                               {"app_name", service_host::app_name()}});
    return answer ? dataText(*answer, "code") : "0";
}

std::string GRRequestUtility::request_reset_passWordWithVid_password_andVerificationCode(
    const std::string& phone, const std::string& password, const std::string& verifyCode) {
    auto answer = accountCall("request_reset_passWordWithVid:password:andVerificationCode:",
                              {{"phone", phone},
                               {"pwd", password},
                               {"verify_code", verifyCode},
                               {"app_name", service_host::app_name()}});
    return answer ? dataText(*answer, "code") : "0";
}

namespace {

// The older account calls: three attempts of 15 seconds on the same address.
std::optional<service_answer> olderAccountCall(
    const char* selector, const Json& params,
    const std::function<bool(const service_answer&)>& accept) {
    // Copied so that raising attempts and timeout changes only this call and leaves the shared
    // table row as it is.
    service_call::Endpoint endpoint = GRRequestUtility::endpoint_for(selector);
    endpoint.attempts = 3;
    endpoint.timeoutSeconds = 15;
    // Runs the copied row under the selector's name, so failures are logged as that selector.
    return GRRequestUtility::call(
               selector, endpoint,
               [&](const service_call::Context&) -> std::optional<Json> { return params; }, accept)
        .answer;
}

// Any HTTP 200 is accepted, so the service's own refusal comes back as its data code rather than
// as "0".
std::string olderCodeCall(const char* selector, const Json& params) {
    auto answer = olderAccountCall(selector, params,
                                   [](const service_answer& a) { return a.status() == 200; });
    return answer ? dataText(*answer, "code") : "0";
}

}  // namespace

bool GRRequestUtility::requestToLoginWithUserId_andPassword(const std::string& phone,
                                                            const std::string& password) {
    // This accept test treats every answer short of code "1" with both a user id and a token as
    // not accepted, so such an answer yields nullopt and false. The header describes these as
    // repeated within the three attempts.
    auto answer = olderAccountCall(
        "request_login_with_user_id:password:", {{"phone", phone}, {"pwd", password}},
        [](const service_answer& a) {
            return a.status() == 200 && dataText(a, "code") == "1" &&
                   !dataText(a, "user_id").empty() && !dataText(a, "app_access_token").empty();
        });
    if (!answer) return false;
    // The accept test already ensured both values are non-empty, so they are read here without
    // checks.
    net_work_fun::net_fun_instance()->login_with_id(dataText(*answer, "user_id"));
    // Only the token and the expiry are written, key by key. Unlike
    // request_login_with_user_id_password, no refresh token is stored.
    access_token_store::set(access_token_store::kTokenKey, dataText(*answer, "app_access_token"));
    access_token_store::set(access_token_store::kExpiryKey, dataText(*answer, "app_expire_time"));
    return true;
}

std::string GRRequestUtility::requestForVerificationCodeWithVid_andWhichCode(
    const std::string& phone, const std::string& reset) {
    return olderCodeCall("request_verification_codeWithVid:andWhichCode:",
                         {{"phone", phone}, {"reset", reset}});
}

std::string GRRequestUtility::requestfortestingVerificationCodeWithVid_andVerificationCode(
    const std::string& phone, const std::string& verifyCode) {
    return olderCodeCall("request_verification_codeWithVid:verify_code:",
                         {{"phone", phone}, {"verify_code", verifyCode}});
}

std::string GRRequestUtility::requestForRegistrationVerificationWithVId_password_andVerifyCode_role(
    const std::string& phone, const std::string& password, const std::string& verifyCode,
    const std::string& role) {
    return olderCodeCall("request_verificationWithVId:password:andVerifyCode:role:",
                         {{"phone", phone},
                          {"pwd", password},
                          {"verify_code", verifyCode},
                          {"role", role},
                          {"app_name", service_host::app_name()}});
}

std::string GRRequestUtility::requestForResetPassWordWithVid_password_andVerificationCode(
    const std::string& phone, const std::string& password, const std::string& verifyCode) {
    return olderCodeCall("request_reset_passWordWithVid:password:andVerificationCode:",
                         {{"phone", phone},
                          {"pwd", password},
                          {"verify_code", verifyCode},
                          {"app_name", service_host::app_name()}});
}

namespace {

// Runs on the report queue. It returns silently, sending nothing, when no user is signed in or no
// token can be had.
void sendLoginReport() {
    auto userId = net_work_fun::net_fun_instance()->_send_client_id();
    if (!userId) return;
    // The token read may renew it first; this is the wait that reportLogin keeps off its caller's
    // thread.
    auto token = net_word_img_down_load::get_token();
    if (!token) return;
    // "machinecode" is the stored push token, or "" when none is stored yet.
    Json param = {
        {"user_id", *userId},
        {"access_token", *token},
        {"os", "ios"},
        {"os_ver", ui::Screen::main().systemVersion()},
        {"appver", fnd::Bundle::main().infoString("CFBundleShortVersionString")},
        {"machinecode",
         fnd::UserDefaults::standard().string(net_work_fun::kPushTokenKey).value_or("")},
        {"is_developer", "ent_pro"},
        {"model", CLReporting::deviceHardwareModel()},
    };
    // If the envelope cannot be built, nothing is sent.
    auto envelope = request_envelope::build(param);
    if (!envelope) return;
    // Only the row's address, posting mode and timeout are used. The request goes straight to the
    // HTTP client rather than through service_call::call, so the row's attempt count and answer
    // handling play no part.
    const auto& endpoint = GRRequestUtility::endpoint_for("reportLogin");
    auto url = service_call::address(endpoint);
    if (!url) return;
    // Nobody reads the answer.
    net::HttpClient::shared().sendAsync(
        request_envelope::make_request(*url, *envelope, endpoint.posting, endpoint.timeoutSeconds),
        [](const net::Response&) {});
}

}  // namespace

// Queues the report and returns at once; the serial queue sends the reports one at a time, in the
// order they were queued.
bool GRRequestUtility::reportLogin() {
    // Reading the token may renew it (two round trips at worst); the caller, often the main
    // thread answering the push registration, does not wait for that.
    fnd::dispatch::serial("report_login_queue")->async(sendLoginReport);
    // False whatever happens later, so the result tells the caller nothing about the report.
    return false;
}

}  // namespace zorvan
