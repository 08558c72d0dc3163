#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "service/GRRequestUtility.h"
#include "service/GRSearchTagRequestObject.h"
#include "src/service/service_test_fixture.h"

namespace zorvan::testing {
namespace {

class RecommendedTagPagesTest : public ServiceTest {};

// The stand-in keeps one answer per page of recommended tags and the endpoint's single answer for
// any other page; the search page asks for the next page on every "change batch" tap.
TEST_F(RecommendedTagPagesTest, EachPageHasItsOwnTags) {
    struct Case {
        int page;
        std::vector<std::string> names;
        std::string dmid;
    };
    const std::vector<Case> cases = {
        {0, {"清新", "复古", "古风", "汉服", "街拍", "日系", "婚纱"}, "4"},
        {1, {"森系", "胶片", "私房"}, "5"},
        {2, {}, "6"},
        {7, {"古风", "汉服"}, "td"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        auto tags = GRRequestUtility::requestSearchRecommendTagWithPage(c.page);
        ASSERT_TRUE(tags);
        std::vector<std::string> names;
        for (const auto& style : tags->styleReqObjArray()) {
            names.push_back(style->styleNameStr());
            EXPECT_EQ(style->dmId(), c.dmid);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(stub_->calls("/mobile_app/event/search_tag.php").back().param["page"], c.page);
    }
    EXPECT_TRUE(stub_->envelopeErrors().empty());
}

}  // namespace
}  // namespace zorvan::testing
