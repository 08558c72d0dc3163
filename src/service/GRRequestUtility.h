#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "fnd/object.h"
#include "service/service_call.h"

namespace zorvan {

class GRUserObject;
class GRHomePageRequestObject;
class GRAdRequestObject;
class GRRequestUserObject;
class GRHotRankData;
class GRFoundRequestObject;
class GRSearchConditionData;
class GRSearchTagRequestObject;
class GRGroupDataObject;
class GRFriendListData;
class GRChatPermissionObject;
class GRModelCardRequestObject;
class RequestSetFollowObject;
class ModelCardEditorObject;
class PostEditorRespObject;

// The synchronous client of the service's interface: one class method per endpoint. Every call
// takes the road of service_call with the endpoint's row of the table below, blocks its caller
// (a background queue, never the main thread) and hands back new objects. Holds no state.
class GRRequestUtility : public fnd::Object {
  public:
    // The row of an endpoint, by the call's selector name ("requestSetFollowWithUserId:").
    // An unknown name is a mistake in the caller and stops the program.
    static const service_call::Endpoint& endpoint_for(const std::string& selector);
    // Runs the endpoint on the road of service_call and hands back the outcome with its
    // reason. A call that stops logs one warning naming the call and why:
    // "requestHotDataArr failed (HTTP status, HTTP 500)".
    static service_call::Outcome call(const std::string& name,
                                      const service_call::Endpoint& endpoint,
                                      const service_call::Params& params,
                                      const service_call::Accept& accept = {});
    // The same with the selector's row of the table.
    static service_call::Outcome call(const std::string& selector,
                                      const service_call::Params& params,
                                      const service_call::Accept& accept = {});

    // The location id every listing sends: the stored city, or "101029001" when none is stored.
    static std::string location_id();

    using Users = std::vector<std::shared_ptr<GRUserObject>>;

    // --- Home, discover and search: no token, one attempt; nullptr or nullopt on failure.
    static std::shared_ptr<GRHomePageRequestObject> requestCheckPageShowObject();
    // nullopt also when the answer has no "list".
    static std::optional<std::vector<std::shared_ptr<GRAdRequestObject>>> requestHotAdDataArr();
    // nullopt also when the answer has no list of ranked lists.
    static std::optional<std::vector<std::shared_ptr<GRRequestUserObject>>> requestHotDataArr();
    // nullptr also for an empty list of rank lists.
    static std::shared_ptr<GRRequestUserObject> requestHotRankListWithQueryData(
        const std::shared_ptr<GRHotRankData>& query);
    // nullptr also when the answer has no data.
    static std::shared_ptr<GRFoundRequestObject> requestFoundObject();
    static std::shared_ptr<GRRequestUserObject> requestSearchSortDataArrWithCondition(
        const std::shared_ptr<GRSearchConditionData>& condition);
    static std::shared_ptr<GRSearchTagRequestObject> requestSearchRecommendTagWithPage(int page);

    // --- Relations, follow, chat permission and cards.
    static std::shared_ptr<GRGroupDataObject> getGroupDataObject();
    static std::optional<Users> requestFriendsWithType(
        const std::shared_ptr<GRFriendListData>& list);
    // Fills isAllow and tipMessage from a successful answer; otherwise leaves the record as it was.
    static void requestChatPermissionWithObject(
        const std::shared_ptr<GRChatPermissionObject>& object);
    // The card of a user, or one's own card for nullopt.
    static std::shared_ptr<GRModelCardRequestObject> requestModelCardInfoWithUserId(
        const std::optional<std::string>& userId);
    static std::shared_ptr<RequestSetFollowObject> requestSetFollowWithUserId(
        const std::string& userId);
    static std::optional<Users> requestFollowsOrFansWithUserId_limitStr_isFans(
        const std::string& userId, const std::string& limit, bool isFans);
    static std::shared_ptr<ModelCardEditorObject> requestModelCardEditor();
    // nullptr without a user or a token; a record with isSuccess false on any other failure.
    static std::shared_ptr<PostEditorRespObject> postModelCardEditorWithDic(
        const std::optional<nlohmann::json>& dic);

    // --- Account. These read their outcome from "code" inside "data", make one attempt and
    // send no token.

    // Sign-in with phone and password: {"res": bool, "msg": text}. Data code "1" with a user id
    // and a token signs the user in and stores the three token values before returning.
    static nlohmann::json request_login_with_user_id_password(const std::string& phone,
                                                              const std::string& password);
    // Asks for an SMS code ("reset": "0" registration, "1" password reset): data "code" as
    // text, "0" when the service could not be reached.
    static std::string request_verification_codeWithVid_andWhichCode(const std::string& phone,
                                                                     const std::string& reset);
    // Checks an SMS code: {"code", "msg"}.
    static nlohmann::json request_verification_codeWithVid_verify_code(
        const std::string& phone, const std::string& verifyCode);
    static std::string request_verificationWithVId_password_andVerifyCode_role(
        const std::string& phone, const std::string& password, const std::string& verifyCode,
        const std::string& role);
    static std::string request_reset_passWordWithVid_password_andVerificationCode(
        const std::string& phone, const std::string& password, const std::string& verifyCode);
    // Reports a signed-in start with the device's data in the background; returns false at once.
    static bool reportLogin();

    // Older twins of the account calls, for the older sign-in screen: up to three attempts of
    // 15 seconds. Sign-in repeats until data code "1" comes with a user and a token, and then
    // stores the token and the expiry (not the refresh token); the others repeat only when the
    // service could not be reached and give data "code" as text, or "0".
    bool requestToLoginWithUserId_andPassword(const std::string& phone,
                                              const std::string& password);
    std::string requestForVerificationCodeWithVid_andWhichCode(const std::string& phone,
                                                               const std::string& reset);
    std::string requestfortestingVerificationCodeWithVid_andVerificationCode(
        const std::string& phone, const std::string& verifyCode);
    std::string requestForRegistrationVerificationWithVId_password_andVerifyCode_role(
        const std::string& phone, const std::string& password, const std::string& verifyCode,
        const std::string& role);
    std::string requestForResetPassWordWithVid_password_andVerificationCode(
        const std::string& phone, const std::string& password, const std::string& verifyCode);

    // Makes sure each user's head picture lies in Documents under the user id (digits only;
    // any other id is skipped). A missing file is fetched and written when more than 100 bytes
    // came back; an existing one is kept. Returns true.
    static bool downloadHeadImageWithNewFriendsArr(
        const std::vector<std::shared_ptr<GRUserObject>>& friends);

    // A service value as text: null or missing gives "", a number its digits.
    static std::string filter_null(const nlohmann::json& value);
    // Percent-escapes every byte except ASCII letters, digits, "-", "_", ".", "~" and "%".
    // The encoding argument is kept for callers; UTF-8 is the only one used.
    static std::string URLEncodedStringWithCFStringEncoding_with_str(unsigned encoding,
                                                                     const std::string& text);
};

}  // namespace zorvan
