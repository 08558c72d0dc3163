/*
 * Tests the list requests of GRRequestUtility against the stub service's default answers and
 * scripted ones: hot lists and advertisements, the rank list, the discover page, search,
 * recommended tags and page switches. Each test checks how answer fields land in the result
 * objects and which parameters were sent. It also checks which malformed answers give no result
 * and which give an empty one. Several cases show a list-level mid overriding each item's
 * templateId.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fnd/user_defaults.h"
#include "service/GRAdRequestObject.h"
#include "service/GRFoundRequestObject.h"
#include "service/GRHomePageRequestObject.h"
#include "service/GRHotRankData.h"
#include "service/GRRequestUserObject.h"
#include "service/GRRequestUtility.h"
#include "service/GRSearchConditionData.h"
#include "service/GRSearchTagRequestObject.h"
#include "service/GRStyleRequestObject.h"
#include "service/GRTopicRequestObject.h"
#include "service/GRUserObject.h"
#include "service_test_fixture.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

class ListRequestsTest : public ServiceTest {};

TEST_F(ListRequestsTest, HotListsFromTheAnswer) {
    // Uses the stub's default answer, with nothing scripted.
    auto lists = GRRequestUtility::requestHotDataArr();
    ASSERT_TRUE(lists);
    ASSERT_EQ(lists->size(), 2u);
    const auto& first = *(*lists)[0];
    EXPECT_EQ(first.rankName(), "人气模特");
    EXPECT_EQ(first.moreListTapUrl(), "https://m.zorvan.example/rank?s=1");
    EXPECT_EQ(first.queryIconName(), "完整榜单");
    ASSERT_EQ(first.userObjectArray().size(), 2u);
    const auto& u = *first.userObjectArray()[0];
    EXPECT_EQ(u.gradeValueStr(), "88");
    EXPECT_EQ(u.roleStr(), "model");
    // The first user has no Wi-Fi address in the answer, so it falls back to the normal address.
    EXPECT_EQ(u.wifiUrl(), u.gprsUrl());  // no Wi-Fi address: the normal one
    EXPECT_EQ(u.vId(), "v9");
    const auto& second = *first.userObjectArray()[1];
    EXPECT_EQ(second.userId(), "1002");
    EXPECT_EQ(second.userName(), "");
    EXPECT_EQ(second.wifiUrl(), "");  // an empty Wi-Fi address is kept
    EXPECT_TRUE((*lists)[1]->userObjectArray().empty());

    // Signed out, nothing stored: only the default city is sent.
    EXPECT_EQ(stub_->calls("/mobile_app/event/get_hot_data.php").at(0).param,
              (Json{{"location_id", "101029001"}}));

    // An answer without data and one whose data holds no lists both give no result.
    stub_->script("/mobile_app/event/get_hot_data.php",
                  {StubAnswer::code("200"), StubAnswer::code("200", {{"a", 1}})});
    EXPECT_FALSE(GRRequestUtility::requestHotDataArr());
    EXPECT_FALSE(GRRequestUtility::requestHotDataArr());
}

TEST_F(ListRequestsTest, HotAdvertisements) {
    auto ads = GRRequestUtility::requestHotAdDataArr();
    ASSERT_TRUE(ads);
    ASSERT_EQ(ads->size(), 2u);
    EXPECT_EQ((*ads)[0]->adImageStr(), "https://img.zorvan.example/ad1.jpg");
    EXPECT_EQ((*ads)[0]->dmId(), "ad-d1");
    EXPECT_EQ((*ads)[0]->templateId(), "");  // no list mid: the item's own is replaced too
    EXPECT_EQ((*ads)[1]->adImageStr(), "");

    // With a list-level mid of "lm", the item's templateId becomes "lm". The second answer has a
    // mid but no list, so it gives no result.
    stub_->script("/mobile_app/event/get_hot_ad.php",
                  {StubAnswer::code("200", {{"mid", "lm"}, {"list", {{{"dmid", "x"}}}}}),
                   StubAnswer::code("200", {{"mid", "lm"}})});
    ads = GRRequestUtility::requestHotAdDataArr();
    ASSERT_TRUE(ads);
    EXPECT_EQ((*ads)[0]->templateId(), "lm");
    EXPECT_FALSE(GRRequestUtility::requestHotAdDataArr());  // no list
}

TEST_F(ListRequestsTest, RankList) {
    // Signed in, with a stored location id; both are sent alongside the query and limit taken from
    // the query object.
    net_work_fun::net_fun_instance()->login_with_id("1001");
    fnd::UserDefaults::standard().set("NET_WORK_LOCATION_ID_KEY", "101010100");
    auto query = fnd::make<GRHotRankData>();
    query->setQueryStyleStr("古风");
    query->setQueryLimitStr("0,20");
    auto list = GRRequestUtility::requestHotRankListWithQueryData(query);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->rankName(), "本周榜");
    EXPECT_EQ(list->aboutTapUrlStr(), "https://m.zorvan.example/about");
    ASSERT_EQ(list->userObjectArray().size(), 1u);
    const auto& u = *list->userObjectArray()[0];
    // This user's Wi-Fi address "w" is kept, and a missing role comes back empty.
    EXPECT_EQ(u.wifiUrl(), "w");
    EXPECT_EQ(u.roleStr(), "");
    EXPECT_EQ(u.templateId(), "m7");
    EXPECT_EQ(u.dmId(), "d7");
    EXPECT_EQ(stub_->calls("/mobile_app/event/get_hot_list.php").at(0).param,
              (Json{{"location_id", "101010100"},
                    {"query", "古风"},
                    {"limit", "0,20"},
                    {"user_id", "1001"}}));

    // An array as data gives no result, but an answer with no data gives an empty list object with
    // an empty name; the hot lists give no result for that case instead.
    stub_->script("/mobile_app/event/get_hot_list.php",
                  {StubAnswer::code("200", Json::array()), StubAnswer::code("200")});
    EXPECT_FALSE(GRRequestUtility::requestHotRankListWithQueryData(query));
    auto empty = GRRequestUtility::requestHotRankListWithQueryData(query);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->rankName(), "");
    EXPECT_TRUE(empty->userObjectArray().empty());
}

TEST_F(ListRequestsTest, DiscoverPage) {
    auto found = GRRequestUtility::requestFoundObject();
    ASSERT_TRUE(found);
    ASSERT_TRUE(found->styleReqObjectArr());
    ASSERT_EQ(found->styleReqObjectArr()->size(), 2u);
    const auto& style = *(*found->styleReqObjectArr())[0];
    EXPECT_EQ(style.styleNameStr(), "古风");
    EXPECT_EQ(style.styleTapUrl(), "https://m.zorvan.example/t/7");
    EXPECT_EQ(style.templateId(), "tm");
    EXPECT_EQ((*found->styleReqObjectArr())[1]->styleIdStr(), "8");
    // The second style has no tap URL, so its optional is empty rather than holding an empty
    // string.
    EXPECT_FALSE((*found->styleReqObjectArr())[1]->styleTapUrl());
    ASSERT_TRUE(found->adReqObjectArr());
    EXPECT_EQ((*found->adReqObjectArr())[0]->templateId(), "am");
    EXPECT_EQ((*found->adReqObjectArr())[0]->dmId(), "ad1");
    ASSERT_TRUE(found->topicReqObjectArr());
    EXPECT_EQ((*found->topicReqObjectArr())[0]->topicImageStr(), "c.jpg");
    EXPECT_EQ((*found->topicReqObjectArr())[0]->templateId(), "pm");
    EXPECT_EQ(found->topicTitle(), "专题");

    // The ad list's list is a string and the tag's list is empty, and the answer has no topic
    // data. The ad and topic arrays come back absent, while the style array is present but empty.
    stub_->script("/mobile_app/event/get_find_index.php",
                  {StubAnswer::code(
                       "200", {{"ad_list", {{"list", "x"}}}, {"tag", {{"list", Json::array()}}}}),
                   StubAnswer::code("200")});
    found = GRRequestUtility::requestFoundObject();
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->adReqObjectArr());
    EXPECT_FALSE(found->topicReqObjectArr());
    ASSERT_TRUE(found->styleReqObjectArr());
    EXPECT_TRUE(found->styleReqObjectArr()->empty());
    EXPECT_FALSE(GRRequestUtility::requestFoundObject());  // no data
}

TEST_F(ListRequestsTest, SearchByConditions) {
    auto condition = fnd::make<GRSearchConditionData>();
    condition->setStyleStr("古风");
    condition->setKeyStr("a b&c");
    condition->setLimitStr("0,20");
    auto result = GRRequestUtility::requestSearchSortDataArrWithCondition(condition);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->requestTotalLimit(), "1");
    ASSERT_EQ(result->userObjectArray().size(), 1u);
    EXPECT_EQ(result->userObjectArray()[0]->priceStr(), "300");
    EXPECT_EQ(result->userObjectArray()[0]->tipsRemarkStr(), "r");
    EXPECT_EQ(result->userObjectArray()[0]->templateId(), "sm");
    ASSERT_EQ(result->recommendUserObjectArray().size(), 1u);
    EXPECT_EQ(result->recommendUserObjectArray()[0]->gradeValueStr(), "9");
    EXPECT_EQ(result->recommendUserObjectArray()[0]->dmId(), "sd");
    auto call = stub_->calls("/mobile_app/event/search.php").at(0);
    // The key is percent-encoded (space as %20, & as %26), unset conditions are sent as empty
    // strings, and the limit travels outside the query object.
    EXPECT_EQ(
        call.param["query"],
        (Json{{"tag", "古风"}, {"order", ""}, {"key", "a%20b%26c"}, {"price", ""}, {"hour", ""}}));
    EXPECT_EQ(call.text("limit"), "0,20");

    // A user_list item holding only user_id yields no users, while the recommended list still
    // reports one entry.
    stub_->script("/mobile_app/event/search.php",
                  {StubAnswer::code("200", {{"user_list", {{{"user_id", "9"}}}}})});
    result = GRRequestUtility::requestSearchSortDataArrWithCondition(condition);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->userObjectArray().empty());
    EXPECT_EQ(result->recommendUserObjectArray().size(), 1u);
}

TEST_F(ListRequestsTest, RecommendedTagsAndPageSwitches) {
    auto tags = GRRequestUtility::requestSearchRecommendTagWithPage(3);
    ASSERT_TRUE(tags);
    EXPECT_EQ(tags->templateStr(), "tpl");
    ASSERT_EQ(tags->styleReqObjArray().size(), 2u);
    EXPECT_EQ(tags->styleReqObjArray()[1]->templateId(), "tm");
    // The page number is sent as a JSON number.
    EXPECT_EQ(stub_->calls("/mobile_app/event/search_tag.php").at(0).param, (Json{{"page", 3}}));

    // The page-switch answer shows the discover page, hides the hot page and carries the default
    // location id.
    auto page = GRRequestUtility::requestCheckPageShowObject();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isShowFoundPage());
    EXPECT_FALSE(page->isShowHotPage());
    EXPECT_EQ(page->locationIdStr(), "101029001");
    EXPECT_TRUE(stub_->envelopeErrors().empty());
}

}  // namespace
}  // namespace zorvan::testing
