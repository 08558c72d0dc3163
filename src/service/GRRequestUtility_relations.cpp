// The relation calls of the request facade.
#include <algorithm>

#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "net/http_client.h"
#include "service/GRChatPermissionObject.h"
#include "service/GRFriendListData.h"
#include "service/GRGroupDataObject.h"
#include "service/GRModelCardRequestObject.h"
#include "service/GRRequestUtility.h"
#include "service/GRUserObject.h"
#include "service/ModelCardEditorObject.h"
#include "service/PostEditorRespObject.h"
#include "service/RequestSetFollowObject.h"
#include "service/net_word_img_down_load.h"
#include "service/net_work_fun.h"

namespace zorvan {

namespace {

// A user id from an answer becomes a file name only when it is digits and nothing else.
bool isDigitsOnly(const std::string& text) {
    // An empty text fails the first test, so an empty id is never used as a file name; "123"
    // passes, while "12a" and "-5" fail because each character must be between '0' and '9'.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

using Json = nlohmann::json;

using fnd::json::text;

// The user and the token the call was given (both present: the road checked them).
Json userAndToken(const service_call::Context& context) {
    // value_or("") means that an id or token missing from the context would be sent as an empty
    // text rather than left out of the parameters.
    return {{"user_id", context.userId.value_or("")}, {"access_token", context.token.value_or("")}};
}

// Hands the selector, the parameter builder and the acceptance check to GRRequestUtility::call and
// keeps only its answer, so callers see no answer as std::nullopt. Each builder gets the call's
// context, which is where the user id and token come from.
std::optional<service_answer> run(
    const char* selector,
    const std::function<std::optional<Json>(const service_call::Context&)>& params,
    const service_call::Accept& accept = {}) {
    return GRRequestUtility::call(selector, params, accept).answer;
}

// Answer elements of a user list, in order; anything but an array gives none.
template <class Fill>
GRRequestUtility::Users users(const Json& data, Fill fill) {
    GRRequestUtility::Users list;
    if (!data.is_array()) return list;
    for (const auto& element : data) {
        auto user = fnd::make<GRUserObject>();
        fill(*user, element);
        list.push_back(std::move(user));
    }
    return list;
}

// Seconds for one head-picture download, passed through request_envelope::effective_timeout before
// it is set on the request.
constexpr double kPictureTimeout = 30;
// A picture body must be larger than this to be written, so a 100-byte body is dropped and a
// 101-byte body is kept.
constexpr std::size_t kSmallestFriendPicture = 100;

}  // namespace

std::shared_ptr<GRGroupDataObject> GRRequestUtility::getGroupDataObject() {
    auto answer =
        run("getGroupDataObject",
            [](const service_call::Context& c) -> std::optional<Json> { return userAndToken(c); });
    // No answer gives nullptr rather than an empty group, so callers can tell a failed call from a
    // user with no totals.
    if (!answer) return nullptr;
    auto group = fnd::make<GRGroupDataObject>();
    // A user with neither follows nor partners gets an array: all three stay empty.
    const Json& data = answer->data();
    group->setDateTotal(text(data, "date_total"));
    group->setFollowTotal(text(data, "follow_total"));
    group->setLastTimeRequest(text(data, "last_time"));
    return group;
}

std::optional<GRRequestUtility::Users> GRRequestUtility::requestFriendsWithType(
    const std::shared_ptr<GRFriendListData>& list) {
    // A null list returns std::nullopt without sending anything.
    if (!list) return std::nullopt;
    auto answer =
        run("requestFriendsWithType:", [&](const service_call::Context& c) -> std::optional<Json> {
            Json params = userAndToken(c);
            // The list's groupTypeStr selects which kind of friends the service returns.
            params["type"] = list->groupTypeStr();
            return params;
        });
    if (!answer) return std::nullopt;
    // The head picture address comes from the answer's "iconv" key, and the id, nickname and role
    // come from "id", "nickname" and "role".
    return users(answer->data(), [](GRUserObject& user, const Json& e) {
        user.setUserId(text(e, "id"));
        user.setUserHeadImageName(text(e, "iconv"));
        user.setUserName(text(e, "nickname"));
        user.setRoleStr(text(e, "role"));
    });
}

void GRRequestUtility::requestChatPermissionWithObject(
    const std::shared_ptr<GRChatPermissionObject>& object) {
    // Returns without sending anything when the object is null or either user id is empty, so the
    // object's fields keep their old values.
    if (!object || object->myUserId().empty() || object->toUserId().empty()) return;
    auto answer = run(
        "requestChatPermissionWithObject:",
        [&](const service_call::Context& c) -> std::optional<Json> {
            // The sender id comes from the object's myUserId, not from the context; only the token
            // is taken from the call.
            return Json{{"user_id", object->myUserId()},
                        {"access_token", c.token.value_or("")},
                        {"to_user_id", object->toUserId()}};
        },
        // A "200" without data is not an answer to the question.
        [](const service_answer& a) {
            const Json& data = a.data();
            // For example, code "200" with data {} or [] is rejected, while code "200" with
            // {"is_pass": ...} is accepted.
            return a.codeIs("200") && (data.is_object() || data.is_array()) && !data.empty();
        });
    // A rejected or missing answer leaves isAllow and tipMessage as they were, because the result
    // is only written into the object.
    if (!answer) return;
    // "is_pass" is read as a text and turned into a bool by fnd::str::boolValue.
    object->setIsAllow(fnd::str::boolValue(text(answer->data(), "is_pass")));
    object->setTipMessage(text(answer->data(), "tips"));
}

std::shared_ptr<GRModelCardRequestObject> GRRequestUtility::requestModelCardInfoWithUserId(
    const std::optional<std::string>& userId) {
    auto answer = run("requestModelCardInfoWithUserId:",
                      [&](const service_call::Context& c) -> std::optional<Json> {
                          // The viewed card belongs to the given user id, or to the caller's own
                          // id when none is given; when there is neither, the builder returns
                          // std::nullopt.
                          auto viewed = userId ? userId : c.userId;
                          if (!viewed) return std::nullopt;
                          Json params = {{"v_id", *viewed}};
                          // "user_id" is added only when the context has a user, so a card can be
                          // asked for without one.
                          if (c.userId) params["user_id"] = *c.userId;
                          return params;
                      });
    if (!answer) return nullptr;
    return GRModelCardRequestObject::fromAnswer(answer->data());
}

std::shared_ptr<RequestSetFollowObject> GRRequestUtility::requestSetFollowWithUserId(
    const std::string& userId) {
    auto answer = run(
        "requestSetFollowWithUserId:", [&](const service_call::Context& c) -> std::optional<Json> {
            Json params = userAndToken(c);
            params["v_id"] = userId;
            return params;
        });
    if (!answer) return nullptr;
    // The follow result is parsed by RequestSetFollowObject::fromAnswer, and no answer gives
    // nullptr.
    return RequestSetFollowObject::fromAnswer(answer->data());
}

std::optional<GRRequestUtility::Users>
GRRequestUtility::requestFollowsOrFansWithUserId_limitStr_isFans(const std::string& userId,
                                                                 const std::string& limit,
                                                                 bool isFans) {
    // isFans picks between two separate selectors, so fans and follows are two different calls
    // that share one builder; the limit text is passed through unchanged.
    auto answer = run(isFans ? "requestFollowsOrFansWithUserId:limitStr:isFans:fans"
                             : "requestFollowsOrFansWithUserId:limitStr:isFans:follows",
                      [&](const service_call::Context& c) -> std::optional<Json> {
                          Json params = {{"v_id", userId}, {"limit", limit}};
                          if (c.userId) params["user_id"] = *c.userId;
                          return params;
                      });
    if (!answer) return std::nullopt;
    return users(answer->data(), [](GRUserObject& user, const Json& e) {
        // In these lists the user id comes from "follow_user_id", and the head picture comes from
        // "user_icon" instead of "iconv".
        user.setUserId(text(e, "follow_user_id"));
        user.setUserName(text(e, "nickname"));
        user.setRoleStr(text(e, "role"));
        user.setUserHeadImageName(text(e, "user_icon"));
    });
}

std::shared_ptr<ModelCardEditorObject> GRRequestUtility::requestModelCardEditor() {
    auto answer =
        run("requestModelCardEditor",
            [](const service_call::Context& c) -> std::optional<Json> { return userAndToken(c); });
    if (!answer) return nullptr;
    // The whole data object goes to ModelCardEditorObject::fromAnswer, which fills the editor
    // fields and its lists.
    return ModelCardEditorObject::fromAnswer(answer->data());
}

std::shared_ptr<PostEditorRespObject> GRRequestUtility::postModelCardEditorWithDic(
    const std::optional<Json>& dic) {
    // Without a user or a token nothing is saved and there is no outcome to report.
    if (!net_work_fun::net_fun_instance()->_send_client_id() ||
        !net_word_img_down_load::get_token())
        return nullptr;
    auto answer = run(
        "postModelCardEditorWithDic:", [&](const service_call::Context& c) -> std::optional<Json> {
            // dic is used only when it is a JSON object; otherwise the parameters start empty.
            // "user_id" and "access_token" are written after it, so they replace any same-named
            // keys in dic.
            Json params = dic && dic->is_object() ? *dic : Json::object();
            params["user_id"] = c.userId.value_or("");
            params["access_token"] = c.token.value_or("");
            return params;
        });
    auto response = fnd::make<PostEditorRespObject>();
    // Once the early check has passed, a call with no answer still returns a response object with
    // its default fields, unlike the nullptr returned by that check.
    if (!answer) return response;
    // Success is "code" read from the data through boolValue, while the message is read from
    // answer->object() rather than from the data.
    response->setIsSuccess(fnd::str::boolValue(text(answer->data(), "code")));
    response->setMessage(text(answer->object(), "message"));
    return response;
}

bool GRRequestUtility::downloadHeadImageWithNewFriendsArr(
    const std::vector<std::shared_ptr<GRUserObject>>& friends) {
    // Friends are handled one after another, and each download is sent and awaited before the next
    // user.
    for (const auto& user : friends) {
        // Null entries and ids with anything other than digits are skipped, because the id becomes
        // the file name under the documents path.
        if (!user || !isDigitsOnly(user->userId())) continue;
        std::string path = fnd::Sandbox::documentsPath(user->userId());
        // A picture already on disk is never downloaded again, even when the user's head picture
        // address has changed.
        if (fnd::file::exists(path)) continue;
        auto request = net::Request::get(user->userHeadImageName());
        request.timeoutSeconds = request_envelope::effective_timeout(kPictureTimeout);
        auto response = net::HttpClient::shared().send(request);
        // Only a picture that really came back is kept; an error page is not one.
        if (!response.ok() || response.status != 200) continue;
        // writeAtomic is used only for bodies above kSmallestFriendPicture; smaller ones are
        // dropped without a write.
        if (response.body.size() > kSmallestFriendPicture)
            fnd::file::writeAtomic(path, response.body);
    }
    // Skipped users and failed downloads do not change the result; the only return in the method
    // gives true.
    return true;
}

}  // namespace zorvan
