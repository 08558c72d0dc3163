/*
 * Covers GRUserObject's archive form and decoding, and how QVStatisticsObjectBase copies
 * statistics ids from an answer item onto a user. fullUser fills every text field, so archiving it
 * and reading it back checks that all 21 stored keys survive, and a raw unarchive then shows the
 * key names actually written. The decoding and archive tests check two rules. Fields of a wrong
 * type read as empty texts. A non-object, a corrupt file or a missing file gives no user.
 */
#include "service/GRUserObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fnd/file.h"
#include "fnd/plist.h"
#include "src/service/record_test_support.h"
#include "support/app_test.h"

namespace zorvan::testing {
namespace {

using nlohmann::json;

// Sets all 21 text fields, each to its own non-empty value, so a field lost or swapped in a round
// trip shows up as a mismatch.
std::shared_ptr<GRUserObject> fullUser() {
    auto user = fnd::make<GRUserObject>();
    user->setUserId("10086");
    user->setUserName("小雨");
    user->setUserHeadImageName("http://img.example/head.jpg");
    user->setGradeValueStr("520");
    user->setGradeUnitStr("魅力");
    user->setStyleStr("清新 日系");
    user->setGprsUrl("zorvan://goto?user_id=10086&pid=1220025&type=inner_app");
    user->setWifiUrl("http://w.example/10086");
    user->setCreditStr("3");
    user->setTimeStr("2");
    user->setPriceStr("300");
    user->setDateNumStr("12");
    user->setRoleStr("model");
    user->setTipsStr("本周末有空");
    user->setTipsRemarkStr("杭州");
    user->setTemplateId("122LT01003");
    user->setDmId("77");
    user->setJigouId("j1");
    user->setVId("v1");
    user->setRmStr("rm");
    user->setPageId("1220046");
    return user;
}

class GRUserObjectTest : public AppTest {};

TEST_F(GRUserObjectTest, ArchiveKeepsAllTextsAndStatisticsIds) {
    auto user = fullUser();
    const std::string path = fnd::file::join(home(), "user.plist");
    auto back = archiveRoundTrip(*user, path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->encode(), user->encode());
    EXPECT_EQ(back->gradeValueStr(), "520");
    EXPECT_EQ(back->pageId(), "1220046");

    // The grade value is stored under its historical key, next to the six ids.
    auto stored = fnd::plist::unarchive(path);
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["charmValueStr"], "520");
    EXPECT_FALSE(stored->contains("gradeValueStr"));
    for (const char* key : {"templateId",   "dmId",         "jigouId",
                            "vId",          "rmStr",        "pageId",
                            "userId",       "userName",     "userHeadImageName",
                            "gradeUnitStr", "styleStr",     "gprsUrl",
                            "wifiUrl",      "creditStr",    "timeStr",
                            "priceStr",     "dateNumStr",   "roleStr",
                            "tipsStr",      "tipsRemarkStr"})
        EXPECT_TRUE(stored->contains(key)) << key;
    // Twenty listed keys plus charmValueStr make 21, so nothing else is written to the archive.
    EXPECT_EQ(stored->size(), 21u);
}

TEST_F(GRUserObjectTest, DecodingToleratesMissingAndWrongFields) {
    struct Case {
        const char* name;
        json fields;
        bool decodes;
    };
    // Only the kind of the top-level value decides whether decode succeeds. Inside an object,
    // numbers, booleans, nulls and containers all read as empty texts.
    std::vector<Case> cases = {
        {"empty dictionary", json::object(), true},
        {"numbers and nulls",
         {{"userId", 10086}, {"userName", nullptr}, {"charmValueStr", true}},
         true},
        {"nested containers", {{"userId", json::array({"1"})}, {"tipsStr", {{"a", 1}}}}, true},
        {"array", json::array({1, 2}), false},
        {"text", "user", false},
        {"null", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto user = GRUserObject::decode(c.fields);
        ASSERT_EQ(user != nullptr, c.decodes);
        if (!user) continue;
        // Even the number 10086 given for userId reads as empty, so decode keeps only string
        // values.
        EXPECT_EQ(user->userId(), "");
        EXPECT_EQ(user->userName(), "");
        EXPECT_EQ(user->gradeValueStr(), "");
        EXPECT_EQ(user->tipsStr(), "");
        EXPECT_EQ(user->templateId(), "");
    }
}

TEST_F(GRUserObjectTest, CorruptOrMissingArchiveReadsAsNone) {
    const std::string path = fnd::file::join(home(), "user.plist");
    EXPECT_FALSE(fnd::plist::unarchive(path));

    ASSERT_TRUE(fnd::plist::archive(fullUser()->encode(), path));
    auto bytes = fnd::file::read(path);
    // More than 40 bytes ensures that both cuts below leave real partial content rather than an
    // empty file.
    ASSERT_TRUE(bytes && bytes->size() > 40);
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"truncated", bytes->substr(0, bytes->size() / 2)},
        {"tail cut", bytes->substr(0, bytes->size() - 7)},
        {"not a property list", "{\"userId\": \"1\"}"},
        {"empty file", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(fnd::file::writeAtomic(path, c.bytes));
        auto fields = fnd::plist::unarchive(path);
        // Either unarchive refuses the bytes or decode refuses what it returns. Neither path may
        // yield a user.
        EXPECT_FALSE(fields && GRUserObject::decode(*fields));
    }
}

TEST_F(GRUserObjectTest, StatisticsIdsComeFromTheAnswerItem) {
    struct Case {
        const char* name;
        json item;
        std::vector<std::string> ids;  // dmId, jigouId, vId, rmStr, templateId, pageId
    };
    // Every one of the six ids is overwritten. A null or missing key clears an id, so fullUser's
    // "77" for dmId becomes "". Numbers become their text, so 1.5 gives "1.5". Anything that is
    // not an object clears all six.
    std::vector<Case> cases = {
        {"texts",
         {{"dmid", "7"},
          {"jid", "j"},
          {"vid", "v"},
          {"rm", "r"},
          {"mid", "122LT01003"},
          {"pid", "1"}},
         {"7", "j", "v", "r", "122LT01003", "1"}},
        {"numbers become digits",
         {{"dmid", 7}, {"pid", 1220046}, {"mid", 1.5}},
         {"7", "", "", "", "1.5", "1220046"}},
        {"nulls and missing ids are empty",
         {{"dmid", nullptr}, {"user_id", "9"}},
         {"", "", "", "", "", ""}},
        {"not an object", json::array({"dmid", "7"}), {"", "", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto user = fullUser();
        QVStatisticsObjectBase::setStatisticsObject_withDic(user, c.item);
        EXPECT_EQ((std::vector<std::string>{user->dmId(), user->jigouId(), user->vId(),
                                            user->rmStr(), user->templateId(), user->pageId()}),
                  c.ids);
        // Fields other than the six statistics ids are left as they were.
        EXPECT_EQ(user->userId(), "10086");
    }
    // A missing record is ignored.
    QVStatisticsObjectBase::setStatisticsObject_withDic(nullptr, {{"dmid", "7"}});
}

}  // namespace
}  // namespace zorvan::testing
