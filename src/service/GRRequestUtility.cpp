#include "service/GRRequestUtility.h"

#include <map>

#include "fnd/json.h"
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

constexpr const char* kDefaultLocation = "101029001";

Endpoint row(const char* path, Role role, Host host, Token token, bool needsUser, int attempts,
             On205 on205, double timeout) {
    Endpoint e;
    e.path = path;
    e.role = role;
    e.host = host;
    e.token = token;
    e.needsUser = needsUser;
    e.attempts = attempts;
    e.on205 = on205;
    e.timeoutSeconds = timeout;
    return e;
}

const std::map<std::string, Endpoint>& endpointTable() {
    static const std::map<std::string, Endpoint> rows = {
        {"requestCheckPageShowObject", row("/mobile_app/event/check_page_show.php", Role::Api,
                                           Host::Fixed, Token::None, false, 1, On205::Fail, 15)},
        {"requestHotAdDataArr", row("/mobile_app/event/get_hot_ad.php", Role::Api, Host::Table,
                                    Token::None, false, 1, On205::Fail, 10)},
        {"requestHotDataArr", row("/mobile_app/event/get_hot_data.php", Role::Api, Host::Table,
                                  Token::None, false, 1, On205::Fail, 10)},
        {"requestHotRankListWithQueryData:",
         row("/mobile_app/event/get_hot_list.php", Role::Api, Host::Table, Token::None, false, 1,
             On205::Fail, 15)},
        {"requestFoundObject", row("/mobile_app/event/get_find_index.php", Role::Api, Host::Table,
                                   Token::None, false, 1, On205::Fail, 15)},
        {"requestSearchSortDataArrWithCondition:",
         row("/mobile_app/event/search.php", Role::Api, Host::Table, Token::None, false, 1,
             On205::Fail, 15)},
        {"requestSearchRecommendTagWithPage:",
         row("/mobile_app/event/search_tag.php", Role::Api, Host::Table, Token::None, false, 1,
             On205::Fail, 15)},
        {"getGroupDataObject", row("/mobile_app/user/get_fiend_total.php", Role::Web, Host::Table,
                                   Token::Stored, true, 2, On205::RenewAndRepeat, 15)},
        {"requestFriendsWithType:",
         row("/mobile_app/user/get_fiend_list.php", Role::Web, Host::Table, Token::Stored, true, 2,
             On205::RenewAndRepeat, 15)},
        {"requestChatPermissionWithObject:",
         row("/mobile_app/user/check_chat_pass.php", Role::Api, Host::Reachability, Token::Current,
             false, 2, On205::RenewAndRepeat, 10)},
        {"requestModelCardInfoWithUserId:",
         row("/mobile_app/event/get_detail_info.php", Role::Api, Host::Table, Token::None, false, 1,
             On205::Fail, 15)},
        {"requestSetFollowWithUserId:",
         row("/mobile_app/user/set_user_follow.php", Role::Api, Host::Table, Token::Stored, true, 2,
             On205::RenewAndRepeat, 15)},
        {"requestFollowsOrFansWithUserId:limitStr:isFans:fans",
         row("/mobile_app/user/get_user_by_follow.php", Role::Api, Host::Table, Token::None, false,
             1, On205::Fail, 15)},
        {"requestFollowsOrFansWithUserId:limitStr:isFans:follows",
         row("/mobile_app/user/get_user_follow.php", Role::Api, Host::Table, Token::None, false, 1,
             On205::Fail, 15)},
        {"requestModelCardEditor", row("/mobile_app/user/edit_user.php", Role::Api, Host::Table,
                                       Token::Current, true, 2, On205::RenewAndRepeat, 15)},
        {"postModelCardEditorWithDic:",
         row("/mobile_app/user/edit_user_post.php", Role::Api, Host::Table, Token::Current, true, 1,
             On205::RenewAndStop, 15)},
        {"request_login_with_user_id:password:",
         row("/app/login.php", Role::Account, Host::Table, Token::None, false, 1, On205::Fail, 15)},
        {"request_verification_codeWithVid:andWhichCode:",
         row("/mobile_app/event/sent_verify_code.php", Role::Api, Host::Fixed, Token::None, false,
             1, On205::Fail, 20)},
        {"request_verification_codeWithVid:verify_code:",
         row("/mobile_app/event/verify_phone_code.php", Role::Api, Host::Table, Token::None, false,
             1, On205::Fail, 15)},
        {"request_verificationWithVId:password:andVerifyCode:role:",
         row("/app/reg.php", Role::Account, Host::Table, Token::None, false, 1, On205::Fail, 15)},
        {"request_reset_passWordWithVid:password:andVerificationCode:",
         row("/app/reset.php", Role::Account, Host::Table, Token::None, false, 1, On205::Fail, 15)},
        {"reportLogin", row("/mobile_app/user/mobile_ac.php", Role::Api, Host::Table,
                            Token::Current, true, 1, On205::Fail, 15)},
    };
    return rows;
}

}  // namespace

const Endpoint& GRRequestUtility::endpoint_for(const std::string& selector) {
    auto it = endpointTable().find(selector);
    // A name missing from the table is a mistake in the caller, not a call to make.
    FND_CHECK(it != endpointTable().end(), "unknown endpoint name");
    return it->second;
}

std::string GRRequestUtility::location_id() {
    const auto& value = fnd::UserDefaults::standard().object(net_word_img_down_load::kLocationKey);
    std::string text = fnd::json::textValue(value);
    return text.empty() ? kDefaultLocation : text;
}

std::string GRRequestUtility::filter_null(const nlohmann::json& value) {
    return fnd::json::textValue(value);
}

std::string GRRequestUtility::URLEncodedStringWithCFStringEncoding_with_str(
    unsigned, const std::string& text) {
    return fnd::str::percentEscape(text, "%");
}

}  // namespace zorvan
