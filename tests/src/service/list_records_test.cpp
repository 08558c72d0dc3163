/*
 * Archives and decodes list-type request records: a user list with its recommended users, the
 * discover page with its optional style, topic and advertisement lists, advertisement and topic
 * records, and the home-page switches. Each record goes through archiveRoundTrip to a plist file
 * in the fixture's home directory and is compared with the original by encode(). The stored plist
 * is then unarchived as raw JSON to check which keys the archive really uses. decode is also fed
 * hand-built JSON, to show how wrong types and missing keys read back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fnd/file.h"
#include "fnd/plist.h"
#include "service/GRAdRequestObject.h"
#include "service/GRFoundRequestObject.h"
#include "service/GRHomePageRequestObject.h"
#include "service/GRRequestUserObject.h"
#include "service/GRTopicRequestObject.h"
#include "src/service/record_test_support.h"
#include "support/app_test.h"

namespace zorvan::testing {
namespace {

using nlohmann::json;

// The grade value is the id followed by "0", for example "2" gives "20", so that the raw archive
// check can find it. Every user carries the same template id.
std::shared_ptr<GRUserObject> user(const std::string& id, const std::string& name) {
    auto u = fnd::make<GRUserObject>();
    u->setUserId(id);
    u->setUserName(name);
    u->setGradeValueStr(id + "0");
    u->setTemplateId("122LT01003");
    return u;
}

class ListRecordsTest : public AppTest {
  protected:
    // Joins a file name onto home(), so every archive this test writes stays in the fixture's
    // directory.
    std::string path(const char* name) const { return fnd::file::join(home(), name); }
};

TEST_F(ListRecordsTest, UserListKeepsItsUsersInOrderWithTheirIds) {
    auto list = fnd::make<GRRequestUserObject>();
    list->setUserObjectArray({user("1", "甲"), user("2", "乙"), user("3", "丙")});
    list->setRecommendUserObjectArray({user("9", "Bob")});
    list->setRankName("人气榜");
    list->setMoreListTapUrl("hot_01");
    list->setQueryIconName("more.png");
    list->setAboutTapUrlStr("http://m.example/about");
    list->setRequestTotalLimit("45");
    list->setDmId("88");
    list->setTemplateId("122LT01003");

    // Equal encode() output compares every field at once. The checks after it pin the order of the
    // nested users and one of their fields.
    auto back = archiveRoundTrip(*list, path("list.plist"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->encode(), list->encode());
    ASSERT_EQ(back->userObjectArray().size(), 3u);
    EXPECT_EQ(back->userObjectArray()[2]->userName(), "丙");
    EXPECT_EQ(back->userObjectArray()[0]->templateId(), "122LT01003");
    ASSERT_EQ(back->recommendUserObjectArray().size(), 1u);
    EXPECT_EQ(back->recommendUserObjectArray()[0]->userId(), "9");

    // The users are nested as archives of their own under the list's keys.
    auto stored = fnd::plist::unarchive(path("list.plist"));
    ASSERT_TRUE(stored);
    // Element 1 is user("2"), whose grade value "20" is stored under the "charmValueStr" key.
    EXPECT_EQ((*stored)["userObjectArray"][1]["charmValueStr"], "20");
}

// decode keeps only the object elements of an array: the string, number and null are skipped and
// the two objects keep their order. A string where a list belongs gives an empty list, and a
// number where text belongs gives empty text. An array in place of the whole record gives no
// record.
TEST_F(ListRecordsTest, UserListSkipsBrokenElementsAndWrongTypes) {
    json fields = {{"userObjectArray",
                    json::array({{{"userId", "1"}}, "junk", 5, nullptr, {{"userId", "2"}}})},
                   {"recommendUserObjectArray", "not a list"},
                   {"rankName", 12},
                   {"requestTotalLimit", "45"}};
    auto list = GRRequestUserObject::decode(fields);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->userObjectArray().size(), 2u);
    EXPECT_EQ(list->userObjectArray()[1]->userId(), "2");
    EXPECT_TRUE(list->recommendUserObjectArray().empty());
    EXPECT_EQ(list->rankName(), "");
    EXPECT_EQ(list->requestTotalLimit(), "45");
    EXPECT_FALSE(GRRequestUserObject::decode(json::array()));
}

// has_value() separates a list that was never set from one set to empty. Only the set ones are
// restored as present.
TEST_F(ListRecordsTest, DiscoverPageKeepsUnsetListsApartFromEmptyOnes) {
    auto style = fnd::make<GRStyleRequestObject>();
    style->setStyleNameStr("清新");
    style->setStyleIdStr("12");
    auto topic = fnd::make<GRTopicRequestObject>();
    topic->setTopicImageStr("http://img.example/t.jpg");
    topic->setGprsUrlStr("http://m.example/t");
    topic->setWifiUrlStr("http://w.example/t");
    topic->setDmId("5");

    auto found = fnd::make<GRFoundRequestObject>();
    found->setStyleReqObjectArr(GRFoundRequestObject::Styles{style});
    // Set explicitly to empty, to contrast with the advertisement list, which is never set.
    found->setTopicReqObjectArr(GRFoundRequestObject::Topics{});
    found->setTopicTitle("专题");
    found->setMoreTopicUrlStr("http://m.example/topics");
    // The advertisements were never sent: the list stays unset.

    auto back = archiveRoundTrip(*found, path("found.plist"));
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->adReqObjectArr().has_value());
    ASSERT_TRUE(back->topicReqObjectArr().has_value());
    EXPECT_TRUE(back->topicReqObjectArr()->empty());
    ASSERT_TRUE(back->styleReqObjectArr().has_value());
    ASSERT_EQ(back->styleReqObjectArr()->size(), 1u);
    EXPECT_EQ((*back->styleReqObjectArr())[0]->styleNameStr(), "清新");
    EXPECT_EQ(back->topicTitle(), "专题");
    EXPECT_EQ(back->encode(), found->encode());

    auto stored = fnd::plist::unarchive(path("found.plist"));
    ASSERT_TRUE(stored);
    // The unset list is left out of the archive entirely rather than stored as empty. That is how
    // it comes back unset.
    EXPECT_FALSE(stored->contains("adReqObjectArr"));

    // A list of the wrong type reads as unset.
    auto odd = GRFoundRequestObject::decode({{"adReqObjectArr", {{"ad_image_str", "x"}}}});
    // The record still decodes; only the malformed field is lost.
    ASSERT_TRUE(odd);
    EXPECT_FALSE(odd->adReqObjectArr().has_value());
}

// The advertisement archives under snake_case keys such as "ad_image_str". The topic's encoded
// form uses camelCase keys such as "topicImageStr".
TEST_F(ListRecordsTest, AdvertisementAndTopicUseTheirArchiveKeys) {
    auto ad = fnd::make<GRAdRequestObject>();
    ad->setAdImageStr("http://img.example/ad.jpg");
    ad->setAdUrlStr("http://m.example/ad");
    ad->setDmId("3");
    ad->setTemplateId("122AD01001");
    auto backAd = archiveRoundTrip(*ad, path("ad.plist"));
    ASSERT_TRUE(backAd);
    EXPECT_EQ(backAd->adImageStr(), "http://img.example/ad.jpg");
    EXPECT_EQ(backAd->adUrlStr(), "http://m.example/ad");
    EXPECT_EQ(backAd->dmId(), "3");
    auto storedAd = fnd::plist::unarchive(path("ad.plist"));
    ASSERT_TRUE(storedAd);
    EXPECT_EQ((*storedAd)["ad_image_str"], "http://img.example/ad.jpg");
    EXPECT_EQ((*storedAd)["ad_url_str"], "http://m.example/ad");

    auto topic = fnd::make<GRTopicRequestObject>();
    topic->setTopicImageStr("cover");
    topic->setGprsUrlStr("g");
    topic->setWifiUrlStr("w");
    topic->setPageId("1220006");
    auto backTopic = archiveRoundTrip(*topic, path("topic.plist"));
    ASSERT_TRUE(backTopic);
    EXPECT_EQ(backTopic->encode(), topic->encode());
    EXPECT_EQ(backTopic->encode()["topicImageStr"], "cover");
}

TEST_F(ListRecordsTest, HomePageSwitchesSurviveTheArchive) {
    struct Case {
        const char* name;
        bool found, hot;
    };
    // Every combination reuses the same file, and each round trip overwrites the previous one.
    for (const auto& c : std::vector<Case>{
             {"both", true, true}, {"hot only", false, true}, {"neither", false, false}}) {
        SCOPED_TRACE(c.name);
        auto page = fnd::make<GRHomePageRequestObject>();
        page->setIsShowFoundPage(c.found);
        page->setIsShowHotPage(c.hot);
        page->setLocationIdStr("101029001");
        auto back = archiveRoundTrip(*page, path("home.plist"));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->isShowFoundPage(), c.found);
        EXPECT_EQ(back->isShowHotPage(), c.hot);
        EXPECT_EQ(back->locationIdStr(), "101029001");
    }
    // Stored as booleans.
    auto xml = fnd::plist::toXml(fnd::make<GRHomePageRequestObject>()->encode());
    ASSERT_TRUE(xml);
    // A freshly made page encodes its switches as plist booleans, and unset switches are false.
    EXPECT_NE(xml->find("<false/>"), std::string::npos);

    struct Old {
        const char* name;
        json fields;
        bool found, hot;
    };
    // Missing switch keys read as false. The numbers 1 and 0 read as true and false. Text such as
    // "1" or "YES" is not accepted and reads as false.
    std::vector<Old> old = {
        {"without the switch keys", {{"locationIdStr", "101029001"}}, false, false},
        {"numbers", {{"isShowFoundPage", 1}, {"isShowHotPage", 0}}, true, false},
        {"texts are not switches",
         {{"isShowFoundPage", "1"}, {"isShowHotPage", "YES"}},
         false,
         false},
    };
    for (const auto& c : old) {
        SCOPED_TRACE(c.name);
        auto page = GRHomePageRequestObject::decode(c.fields);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->isShowFoundPage(), c.found);
        EXPECT_EQ(page->isShowHotPage(), c.hot);
    }
}

}  // namespace
}  // namespace zorvan::testing
