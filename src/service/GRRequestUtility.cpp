/*
 * Maps each request selector name to its endpoint row and runs every call through service_call,
 * logging one warning for each call that ends without an answer. The table is a function-local
 * static built on first use; endpoint_for looks a name up and stops the program on a miss, and the
 * selector overload of call feeds endpoint_for's row into the endpoint overload. The other methods
 * are small helpers shared by the per-endpoint calls: the location id sent with listings, a text
 * reading of service values, and percent-escaping. Nothing is kept between calls beyond the table.
 */
#include "service/GRRequestUtility.h"

#include <map>

#include "fnd/json.h"
#include "fnd/log.h"
#include "fnd/str.h"
#include "fnd/thread_check.h"
#include "fnd/user_defaults.h"
#include "service/net_word_img_down_load.h"

namespace zorvan {

namespace {

using Endpoint = service_call::Endpoint;
using Host = service_call::HostChoice;
using Token = service_call::TokenSource;
using On205 = service_call::On205;
using Role = service_host::Role;

// Sent in place of the stored location whenever the stored value is missing or reads as empty
// text.
constexpr const char* kDefaultLocation = "101029001";

// Each row names what differs from an endpoint's usual values (service_call::Endpoint).
const std::map<std::string, Endpoint>& endpointTable() {
    // Built once on first use and kept for the program's life. Keys must match the selector text
    // callers pass exactly, colons included. The two follows/fans rows carry a ":fans" or
    // ":follows" suffix, so each key maps to its own path. Rows that leave out a field, such as
    // most listing rows with only a path, take the usual values of service_call::Endpoint for it.
    static const std::map<std::string, Endpoint> rows = {
        {"requestCheckPageShowObject",
         {.path = "/mobile_app/event/check_page_show.php", .host = Host::Fixed}},
        {"requestHotAdDataArr", {.path = "/mobile_app/event/get_hot_ad.php", .timeoutSeconds = 10}},
        {"requestHotDataArr", {.path = "/mobile_app/event/get_hot_data.php", .timeoutSeconds = 10}},
        {"requestHotRankListWithQueryData:", {.path = "/mobile_app/event/get_hot_list.php"}},
        {"requestFoundObject", {.path = "/mobile_app/event/get_find_index.php"}},
        {"requestSearchSortDataArrWithCondition:", {.path = "/mobile_app/event/search.php"}},
        {"requestSearchRecommendTagWithPage:", {.path = "/mobile_app/event/search_tag.php"}},
        {"getGroupDataObject",
         {.path = "/mobile_app/user/get_fiend_total.php",
          .role = Role::Web,
          .token = Token::Stored,
          .needsUser = true,
          .attempts = 2,
          .on205 = On205::RenewAndRepeat}},
        {"requestFriendsWithType:",
         {.path = "/mobile_app/user/get_fiend_list.php",
          .role = Role::Web,
          .token = Token::Stored,
          .needsUser = true,
          .attempts = 2,
          .on205 = On205::RenewAndRepeat}},
        {"requestChatPermissionWithObject:",
         {.path = "/mobile_app/user/check_chat_pass.php",
          .host = Host::Reachability,
          .token = Token::Current,
          .attempts = 2,
          .on205 = On205::RenewAndRepeat,
          .timeoutSeconds = 10}},
        {"requestModelCardInfoWithUserId:", {.path = "/mobile_app/event/get_detail_info.php"}},
        {"requestSetFollowWithUserId:",
         {.path = "/mobile_app/user/set_user_follow.php",
          .token = Token::Stored,
          .needsUser = true,
          .attempts = 2,
          .on205 = On205::RenewAndRepeat}},
        {"requestFollowsOrFansWithUserId:limitStr:isFans:fans",
         {.path = "/mobile_app/user/get_user_by_follow.php"}},
        {"requestFollowsOrFansWithUserId:limitStr:isFans:follows",
         {.path = "/mobile_app/user/get_user_follow.php"}},
        {"requestModelCardEditor",
         {.path = "/mobile_app/user/edit_user.php",
          .token = Token::Current,
          .needsUser = true,
          .attempts = 2,
          .on205 = On205::RenewAndRepeat}},
        {"postModelCardEditorWithDic:",
         {.path = "/mobile_app/user/edit_user_post.php",
          .token = Token::Current,
          .needsUser = true,
          .on205 = On205::RenewAndStop}},
        {"request_login_with_user_id:password:", {.path = "/app/login.php", .role = Role::Account}},
        {"request_verification_codeWithVid:andWhichCode:",
         {.path = "/mobile_app/event/sent_verify_code.php",
          .host = Host::Fixed,
          .timeoutSeconds = 20}},
        {"request_verification_codeWithVid:verify_code:",
         {.path = "/mobile_app/event/verify_phone_code.php"}},
        {"request_verificationWithVId:password:andVerifyCode:role:",
         {.path = "/app/reg.php", .role = Role::Account}},
        {"request_reset_passWordWithVid:password:andVerificationCode:",
         {.path = "/app/reset.php", .role = Role::Account}},
        {"reportLogin",
         {.path = "/mobile_app/user/mobile_ac.php", .token = Token::Current, .needsUser = true}},
    };
    // The reference stays valid for the program's life, so rows handed out by endpoint_for may be
    // held.
    return rows;
}

}  // namespace

// A single lookup serves every caller: both overloads of call, the older account calls (which copy
// the row before changing it) and the sign-in report.
const Endpoint& GRRequestUtility::endpoint_for(const std::string& selector) {
    auto it = endpointTable().find(selector);
    // A name missing from the table is a mistake in the caller, not a call to make.
    FND_CHECK(it != endpointTable().end(), "unknown endpoint name");
    // A reference into the static table; callers that need other attempts or timeouts must copy
    // the row first, as olderAccountCall does, or every later call would see the change.
    return it->second;
}

// Taking the row separately lets a caller run a modified copy while still logging under the
// selector's name.
service_call::Outcome GRRequestUtility::call(const std::string& name, const Endpoint& endpoint,
                                             const service_call::Params& params,
                                             const service_call::Accept& accept) {
    auto outcome = service_call::call(endpoint, params, accept);
    // An answer means success; nothing is logged and the outcome is returned as service_call gave
    // it.
    if (outcome.answer) return outcome;
    // A nonzero status means an HTTP answer came back and is shown; status 0, a stop before any
    // HTTP answer, logs only the reason, as in "requestFoundObject failed (<reason>)".
    if (outcome.status)
        fnd::log::warn("%@ failed (%@, HTTP %d)", name, service_call::stop_text(outcome.stop),
                       outcome.status);
    else
        fnd::log::warn("%@ failed (%@)", name, service_call::stop_text(outcome.stop));
    return outcome;
}

// Equivalent to call(selector, endpoint_for(selector), ...), so an unknown selector stops the
// program before any request is made.
service_call::Outcome GRRequestUtility::call(const std::string& selector,
                                             const service_call::Params& params,
                                             const service_call::Accept& accept) {
    return call(selector, endpoint_for(selector), params, accept);
}

std::string GRRequestUtility::location_id() {
    // Reads the stored value under the location key as JSON, whatever its type.
    const auto& value = fnd::UserDefaults::standard().object(net_word_img_down_load::kLocationKey);
    std::string text = fnd::json::textValue(value);
    // Missing, null or empty stored values all become "" from textValue and so fall back to the
    // default; a stored number is sent as its digits.
    return text.empty() ? kDefaultLocation : text;
}

// Only a name for fnd::json::textValue, which several calls use to turn service values into text.
std::string GRRequestUtility::filter_null(const nlohmann::json& value) {
    return fnd::json::textValue(value);
}

// The encoding argument is never read. "%" is passed as an extra unescaped character, so text that
// is already escaped, such as "a%20b", comes back unchanged.
std::string GRRequestUtility::URLEncodedStringWithCFStringEncoding_with_str(
    unsigned, const std::string& text) {
    return fnd::str::percentEscape(text, "%");
}

}  // namespace zorvan
