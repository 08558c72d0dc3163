/*
 * Drives the relation and model-card requests of GRRequestUtility against scripted answers and
 * checks both the parsed objects and the parameters each request sent. Most tests sign in first,
 * then read the recorded calls for a path from stub_ and compare the sent parameters with the
 * signed-in user "1001" and its first token "token-0". Answers scripted for a path are used in
 * order, so a two-answer script covers a first attempt and its repeat. The network state set
 * through Reachability::setOverride holds for the later calls in the same test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "service/GRChatPermissionObject.h"
#include "service/GRFriendListData.h"
#include "service/GRGroupDataObject.h"
#include "service/GRModelCardRequestObject.h"
#include "service/GRRequestUtility.h"
#include "service/GRUserObject.h"
#include "service/ModelCardEditorObject.h"
#include "service/PostEditorRespObject.h"
#include "service/RequestSetFollowObject.h"
#include "service_test_fixture.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

class RelationRequestsTest : public ServiceTest {};

TEST_F(RelationRequestsTest, GroupTotals) {
    signIn();
    auto group = GRRequestUtility::getGroupDataObject();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->dateTotal(), "3");
    EXPECT_EQ(group->followTotal(), "12");
    // The group request sends only the session: the signed-in user id and the first token.
    auto call = stub_->calls("/mobile_app/user/get_fiend_total.php").at(0);
    EXPECT_EQ(call.param, (Json{{"user_id", "1001"}, {"access_token", "token-0"}}));
    // An empty array or an empty object under data still yields an object. Joining the three texts
    // and comparing with "" checks that each of them is empty, since any non-empty one would show
    // in the joined string.
    for (const Json& data : {Json::array(), Json::object()}) {
        stub_->script("/mobile_app/user/get_fiend_total.php", {StubAnswer::code("200", data)});
        group = GRRequestUtility::getGroupDataObject();
        ASSERT_TRUE(group);
        EXPECT_EQ(group->dateTotal() + group->followTotal() + group->lastTimeRequest(), "");
    }
}

TEST_F(RelationRequestsTest, FriendList) {
    signIn();
    auto list = fnd::make<GRFriendListData>();
    list->setGroupTypeStr("date");
    auto friends = GRRequestUtility::requestFriendsWithType(list);
    ASSERT_TRUE(friends);
    ASSERT_EQ(friends->size(), 2u);
    EXPECT_EQ((*friends)[0]->userHeadImageName(), "a.jpg");
    EXPECT_EQ((*friends)[1]->userId(), "1002");
    EXPECT_EQ((*friends)[1]->roleStr(), "");
    // The group type set on the list object is sent unchanged as the "type" parameter.
    EXPECT_EQ(stub_->calls("/mobile_app/user/get_fiend_list.php").at(0).text("type"), "date");
    // Two answers are scripted because this request is tried twice. A failed HTTP status followed
    // by a refused code leaves nothing to return.
    stub_->script("/mobile_app/user/get_fiend_list.php",
                  {StubAnswer::http(500), StubAnswer::code("1")});
    EXPECT_FALSE(GRRequestUtility::requestFriendsWithType(list));
}

TEST_F(RelationRequestsTest, ChatPermission) {
    const char* path = "/mobile_app/user/check_chat_pass.php";
    signIn();
    auto permission = fnd::make<GRChatPermissionObject>();
    permission->setMyUserId("1001");
    GRRequestUtility::requestChatPermissionWithObject(permission);  // no other user: nothing
    // Without a to-user the request is never built, so nothing reaches the path.
    EXPECT_EQ(stub_->count(path), 0u);

    permission->setToUserId("1007");
    stub_->script(path, {StubAnswer::code("200", Json::object()), StubAnswer::code("200")});
    GRRequestUtility::requestChatPermissionWithObject(permission);
    // Both scripted answers are used by this one call, as the count of two shows, and neither
    // grants permission, so isAllow stays false.
    EXPECT_EQ(stub_->count(path), 2u);
    EXPECT_FALSE(permission->isAllow());

    net::Reachability::setOverride(net::NetworkState::None);
    GRRequestUtility::requestChatPermissionWithObject(permission);
    // With no network the request is not sent at all, so the count stays at two.
    EXPECT_EQ(stub_->count(path), 2u);

    net::Reachability::setOverride(net::NetworkState::Mobile);
    GRRequestUtility::requestChatPermissionWithObject(permission);
    // With the script used up, this call gets the default answer, which grants permission and
    // carries the tip text.
    EXPECT_TRUE(permission->isAllow());
    EXPECT_EQ(permission->tipMessage(), "可以聊天");
    EXPECT_EQ(stub_->calls(path).back().param,
              (Json{{"user_id", "1001"}, {"access_token", "token-0"}, {"to_user_id", "1007"}}));
}

TEST_F(RelationRequestsTest, CardFollowAndFollowLists) {
    const char* card = "/mobile_app/event/get_detail_info.php";
    // Signed out with no user id there is nobody to show, so no request is made.
    EXPECT_FALSE(GRRequestUtility::requestModelCardInfoWithUserId(std::nullopt));  // nobody
    EXPECT_EQ(stub_->count(card), 0u);
    signIn();
    stub_->script(card, {StubAnswer::code("200", {{"mid", "RO02001"}}),
                         StubAnswer::code("200", Json::object())});
    auto own = GRRequestUtility::requestModelCardInfoWithUserId(std::nullopt);
    ASSERT_TRUE(own);
    EXPECT_FALSE(own->isModelCard());
    // Without a user id the card request views the signed-in user, so v_id repeats user_id. No
    // access token is sent.
    EXPECT_EQ(stub_->calls(card).at(0).param, (Json{{"user_id", "1001"}, {"v_id", "1001"}}));
    auto other = GRRequestUtility::requestModelCardInfoWithUserId("2002");
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->isModelCard());
    EXPECT_EQ(stub_->calls(card).at(1).text("v_id"), "2002");

    auto follow = GRRequestUtility::requestSetFollowWithUserId("2002");
    ASSERT_TRUE(follow);
    EXPECT_EQ(follow->responseSetFollowStr(), "关注成功");

    auto follows =
        GRRequestUtility::requestFollowsOrFansWithUserId_limitStr_isFans("2002", "0,20", false);
    ASSERT_TRUE(follows);
    ASSERT_EQ(follows->size(), 1u);
    EXPECT_EQ((*follows)[0]->userId(), "1007");
    auto fans =
        GRRequestUtility::requestFollowsOrFansWithUserId_limitStr_isFans("2002", "0,20", true);
    ASSERT_TRUE(fans);
    EXPECT_TRUE(fans->empty());
    // The follows request sends the viewer as user_id, the viewed user as v_id and the limit text
    // unchanged. Like the card request, it sends no token.
    EXPECT_EQ(stub_->calls("/mobile_app/user/get_user_by_follow.php").at(0).param,
              (Json{{"user_id", "1001"}, {"v_id", "2002"}, {"limit", "0,20"}}));
}

TEST_F(RelationRequestsTest, EditAndSaveTheCard) {
    const char* save = "/mobile_app/user/edit_user_post.php";
    // Saving while signed out gives no object and sends nothing.
    EXPECT_FALSE(GRRequestUtility::postModelCardEditorWithDic(Json::object()));  // signed out
    signIn();
    auto editor = GRRequestUtility::requestModelCardEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->nickName(), "小蓝");
    EXPECT_EQ(editor->pictureNum(), 9);
    EXPECT_EQ(editor->worksArray(), (std::vector<std::string>{"w1.jpg", "w2.jpg"}));

    stub_->script(
        save, {StubAnswer::json({{"code", "200"}, {"data", {{"code", 1}}}, {"message", "已保存"}}),
               StubAnswer::code("205")});
    // The dictionary's own user_id of "9999" is replaced by the signed-in "1001", while other
    // fields such as the nested pic_arr pass through as given.
    auto saved = GRRequestUtility::postModelCardEditorWithDic(
        Json{{"user_id", "9999"}, {"nickname", "新名字"}, {"pic_arr", {{{"img", "w1.jpg"}}}}});
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->isSuccess());
    EXPECT_EQ(saved->message(), "已保存");
    auto call = stub_->calls(save).at(0);
    EXPECT_EQ(call.text("user_id"), "1001");
    EXPECT_EQ(call.param["pic_arr"][0]["img"], "w1.jpg");

    // "205": renewed, not repeated, reported as not saved.
    saved = GRRequestUtility::postModelCardEditorWithDic(std::nullopt);
    // Even a missing dictionary sends a request. On 205 the answer object still exists but reports
    // failure with an empty message.
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->isSuccess());
    EXPECT_EQ(saved->message(), "");
    EXPECT_EQ(stub_->count(save), 2u);
    // Two saves made two requests in total, so the 205 led to one renewal and no repeat.
    EXPECT_EQ(stub_->renewals(), 1u);
}

}  // namespace
}  // namespace zorvan::testing
