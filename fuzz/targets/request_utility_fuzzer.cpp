// The service calls that read their answers inline as they build the screens' records (home,
// discover, search, relations, cards, the account's sign-in and codes) and the payment check of
// the web pages. The first byte picks the call, the rest is the answer every host gives; a user
// is signed in, so the calls that need one go out as they do at home.
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "fnd/object.h"
#include "fnd/run_loop.h"
#include "loopback_answer_server.h"
#include "sections/web/net_work.h"
#include "service/GRChatPermissionObject.h"
#include "service/GRFriendListData.h"
#include "service/GRHotRankData.h"
#include "service/GRRequestUtility.h"
#include "service/GRSearchConditionData.h"
#include "service/access_token_store.h"
#include "service/net_work_fun.h"

using namespace zorvan;

namespace {

void signIn() {
    fnd::RunLoop::main();  // the loop of this thread, not of a transfer's
    fuzz::pointHostsAtServer("hosts", {"api", "web", "account", "device_token"});
    access_token_store::store("f1e2d3c4b5a6", "a6b5c4d3e2f1", "4102444800");
    net_work_fun::net_fun_instance()->login_with_id("1001");
}

using Call = std::function<void()>;

const Call kCalls[] = {
    [] { GRRequestUtility::requestCheckPageShowObject(); },
    [] { GRRequestUtility::requestHotAdDataArr(); },
    [] { GRRequestUtility::requestHotDataArr(); },
    [] {
        auto query = fnd::make<GRHotRankData>();
        query->setQueryStyleStr("1");
        query->setQueryLimitStr("0");
        GRRequestUtility::requestHotRankListWithQueryData(query);
    },
    [] { GRRequestUtility::requestFoundObject(); },
    [] {
        auto condition = fnd::make<GRSearchConditionData>();
        condition->setStyleStr("人像");
        condition->setKeyStr("杭州");
        GRRequestUtility::requestSearchSortDataArrWithCondition(condition);
    },
    [] { GRRequestUtility::requestSearchRecommendTagWithPage(1); },
    [] { GRRequestUtility::getGroupDataObject(); },
    [] {
        auto list = fnd::make<GRFriendListData>();
        list->setGroupTypeStr("1");
        GRRequestUtility::requestFriendsWithType(list);
    },
    [] {
        auto permission = fnd::make<GRChatPermissionObject>();
        permission->setMyUserId("1001");
        permission->setToUserId("1002");
        GRRequestUtility::requestChatPermissionWithObject(permission);
    },
    [] { GRRequestUtility::requestModelCardInfoWithUserId(std::string("1002")); },
    [] { GRRequestUtility::requestSetFollowWithUserId("1002"); },
    [] { GRRequestUtility::requestFollowsOrFansWithUserId_limitStr_isFans("1002", "0", true); },
    [] { GRRequestUtility::requestModelCardEditor(); },
    [] {
        GRRequestUtility::postModelCardEditorWithDic(
            nlohmann::json{{"nickname", "林晓雨"}, {"city", "杭州"}});
    },
    [] { GRRequestUtility::request_login_with_user_id_password("13800138000", "secret"); },
    [] { GRRequestUtility::request_verification_codeWithVid_andWhichCode("13800138000", "0"); },
    [] { GRRequestUtility::request_verification_codeWithVid_verify_code("13800138000", "1234"); },
    [] { GRRequestUtility().requestToLoginWithUserId_andPassword("13800138000", "secret"); },
    [] { net_work::net_work_weixin_pay_no("4200001234"); },
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool signedIn = (signIn(), true);
    (void)signedIn;
    if (size == 0) return 0;
    fuzz::answeringServer().setBody(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    kCalls[data[0] % std::size(kCalls)]();
    // What the calls post for the screens goes to the main loop, which no one runs here.
    fnd::RunLoop::main().reset();
    return 0;
}
