/*
 * Runs net::userAgentHeaderValue over a table of inputs, each under its own trace name so a
 * failing row is named. The expected values show that well-formed products and parenthesised
 * comments are kept, and that stray words are wrapped as comments. They also show that open
 * comments are closed, non-ASCII text and line breaks are dropped, and runs of spaces collapse.
 */
#include <gtest/gtest.h>

#include "net/user_agent.h"

namespace {

TEST(UserAgentHeaderValue, KeepsProductsAndCommentsAndBracketsWhatIsNeither) {
    struct Case {
        const char* name;
        std::string text, expected;
    };
    // In the empty-version row, "A/" is not kept as a product and comes back bracketed as "(A/)".
    const std::vector<Case> cases = {
        {"an engine's own", "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15",
         "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15"},
        {"a build number after the version",
         "Mobile Zorvan 2.3.1 rv:320 (iPhone; iPhone OS 17.0; zh_CN.UTF-8)",
         "Mobile Zorvan 2.3.1 (rv:320) (iPhone; iPhone OS 17.0; zh_CN.UTF-8)"},
        {"a word with a bracket inside", "A b)c", "A (b\\)c)"},
        {"a comment left open", "A (iPhone; (17", "A (iPhone; (17))"},
        {"nested comments and a quoted bracket", "A (x (y) \\) z) B/1", "A (x (y) \\) z) B/1"},
        {"characters outside ASCII and line breaks", "A\r\n照相/1 B", "A (/1) B"},
        {"a product with an empty version", "A/ B", "(A/) B"},
        {"runs of spaces", "  A   B  ", "A B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(net::userAgentHeaderValue(c.text), c.expected);
    }
}

}  // namespace
