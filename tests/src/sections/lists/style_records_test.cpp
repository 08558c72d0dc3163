/*
 * Tests how style records and tag pages are written to and read back from property-list archives,
 * and how their decoding treats fields of the wrong type. style() builds a record with every field
 * set, and archiveRoundTrip writes that record to a path under the test home and decodes it again.
 * A truncated archive must read as nothing. The last test checks the GRTemplateData helpers that
 * add and drop the "122" template prefix, counting characters rather than bytes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fnd/file.h"
#include "fnd/plist.h"
#include "sections/lists/GRTemplateData.h"
#include "service/GRSearchTagRequestObject.h"
#include "service/GRStyleRequestObject.h"
#include "src/service/record_test_support.h"
#include "support/app_test.h"

namespace zorvan::testing {
namespace {

using nlohmann::json;

// The id is derived from the name, so "x" gets "x-id". The link is optional so callers can build a
// style without one.
std::shared_ptr<GRStyleRequestObject> style(const std::string& name,
                                            std::optional<std::string> url = std::nullopt) {
    auto s = fnd::make<GRStyleRequestObject>();
    s->setStyleNameStr(name);
    s->setStyleIdStr(name + "-id");
    s->setStyleTapUrl(std::move(url));
    s->setTemplateId("122LT02001");
    s->setDmId("4");
    s->setVId("v");
    return s;
}

class StyleRecordsTest : public AppTest {
  protected:
    // Archives are joined onto the fixture's home directory.
    std::string path(const char* name) const { return fnd::file::join(home(), name); }
};

TEST_F(StyleRecordsTest, StyleKeepsNameIdLinkAndIds) {
    auto withLink = style("清新", "zorvan://goto?tag=qingxin&pid=1220045&type=inner_app");
    auto back = archiveRoundTrip(*withLink, path("style.plist"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->styleNameStr(), "清新");
    EXPECT_EQ(back->styleIdStr(), "清新-id");
    EXPECT_EQ(back->styleTapUrl(), withLink->styleTapUrl());
    EXPECT_EQ(back->templateId(), "122LT02001");
    EXPECT_EQ(back->dmId(), "4");
    EXPECT_EQ(back->vId(), "v");

    // A style without a link reads back without one, not with an empty link.
    auto withoutLink = archiveRoundTrip(*style("复古"), path("style.plist"));
    // The same file is reused, so this read only sees the second record.
    ASSERT_TRUE(withoutLink);
    EXPECT_FALSE(withoutLink->styleTapUrl().has_value());
    // The raw archive is read to show the missing link is left out entirely rather than stored as
    // an empty value.
    auto stored = fnd::plist::unarchive(path("style.plist"));
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->contains("styleTapUrl"));
    EXPECT_EQ((*stored)["styleNameStr"], "复古");

    // A link of the wrong type is no link.
    auto odd = GRStyleRequestObject::decode({{"styleNameStr", "x"}, {"styleTapUrl", 3}});
    // Decoding does not fail on a number where the link should be; it drops only that field.
    ASSERT_TRUE(odd);
    EXPECT_FALSE(odd->styleTapUrl().has_value());
}

TEST_F(StyleRecordsTest, TagPageKeepsItsTagsInOrder) {
    auto page = fnd::make<GRSearchTagRequestObject>();
    // The duplicate name is kept, so both order and duplicates must survive the round trip.
    page->setStyleReqObjArray({style("清新"), style("日系", "http://m.example/rx"), style("清新")});
    page->setTemplateStr("tpl-3");
    auto back = archiveRoundTrip(*page, path("tags.plist"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->templateStr(), "tpl-3");
    ASSERT_EQ(back->styleReqObjArray().size(), 3u);
    EXPECT_EQ(back->styleReqObjArray()[1]->styleNameStr(), "日系");
    EXPECT_EQ(back->styleReqObjArray()[1]->styleTapUrl(),
              std::optional<std::string>("http://m.example/rx"));
    EXPECT_EQ(back->styleReqObjArray()[2]->styleNameStr(), "清新");
    // Equal encodings show that nothing was added or lost beyond the fields checked one by one.
    EXPECT_EQ(back->encode(), page->encode());

    auto broken = GRSearchTagRequestObject::decode(
        {{"styleReqObjArray", json::array({"x", {{"styleNameStr", "a"}}})},
         {"templateStr", nullptr}});
    ASSERT_TRUE(broken);
    // The non-object entry "x" is skipped, leaving only the object. A null templateStr reads as an
    // empty string rather than failing the decode.
    ASSERT_EQ(broken->styleReqObjArray().size(), 1u);
    EXPECT_EQ(broken->templateStr(), "");
}

TEST_F(StyleRecordsTest, CorruptTagArchiveReadsAsNone) {
    auto page = fnd::make<GRSearchTagRequestObject>();
    page->setStyleReqObjArray({style("清新")});
    ASSERT_TRUE(fnd::plist::archive(page->encode(), path("tags.plist")));
    auto bytes = fnd::file::read(path("tags.plist"));
    ASSERT_TRUE(bytes);
    // Cutting the last 10 bytes of the file is enough to make unarchive return nothing rather than
    // a partial record.
    ASSERT_TRUE(fnd::file::writeAtomic(path("tags.plist"), bytes->substr(0, bytes->size() - 10)));
    EXPECT_FALSE(fnd::plist::unarchive(path("tags.plist")));
}

TEST(GRTemplateDataTest, AddsAndRemovesThePrefix) {
    // The prefix is prepended unchanged: "LT01003" becomes "122LT01003".
    EXPECT_EQ(GRTemplateData::templateIdAppendBaseId("LT01003"), "122LT01003");
    EXPECT_EQ(
        GRTemplateData::templateIdDisposeBaseId(GRTemplateData::templateIdAppendBaseId("LT01003")),
        std::optional<std::string>("LT01003"));
    struct Case {
        const char* name;
        std::optional<std::string> id, result;
    };
    // Dropping the prefix removes the first three characters without checking them, so "模特卡LT"
    // loses three characters (nine UTF-8 bytes) and keeps "LT". Anything three characters or
    // shorter gives "", and a missing id stays missing.
    std::vector<Case> cases = {
        {"none", std::nullopt, std::nullopt},
        {"empty", "", ""},
        {"shorter than the prefix", "12", ""},
        {"the prefix alone", "122", ""},
        {"counts characters, not bytes", "模特卡LT", "LT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GRTemplateData::templateIdDisposeBaseId(c.id), c.result);
    }
}

}  // namespace
}  // namespace zorvan::testing
