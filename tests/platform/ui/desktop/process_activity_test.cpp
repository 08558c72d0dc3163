#include <gtest/gtest.h>

#include <string>

#include "platform/ui/desktop/process_activity_support.h"
#include "platform/ui/desktop/xvfb_support.h"

namespace zorvan::testing {
namespace {

// A second look over about a second: the first one has nothing to compare with.
bool quietAfterAWhile(ProcessActivity& activity) {
    activity.quiet();
    bool quiet = false;
    eventually([&] { return quiet = activity.quiet(); }, 1, 100);
    return quiet;
}

// Works until its parent goes, so that nothing is left behind when the test kills its child.
constexpr const char* kWork = "while kill -0 $PPID 2>/dev/null; do :; done";

TEST(ProcessActivityTest, AProgramBelowThatWorksIsSeenUnlessItIsLeftOut) {
    struct Case {
        const char* name;
        std::string script;
        bool ignored;
        bool quiet;
    };
    const Case cases[] = {
        {"sleeping child", "exec sleep 30", false, true},
        {"working child", kWork, false, false},
        {"working grandchild", "sh -c '" + std::string(kWork) + "'; sleep 30", false, false},
        {"working child left out", kWork, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChildProgram child({"sh", "-c", c.script});
        ASSERT_TRUE(child.started());
        ProcessActivity activity;
        if (c.ignored) activity.ignore(child.pid());
        EXPECT_EQ(quietAfterAWhile(activity), c.quiet);
    }
}

TEST(ProcessActivityTest, TheFirstLookIsNeverQuiet) {
    ProcessActivity activity;
    EXPECT_FALSE(activity.quiet());
}

}  // namespace
}  // namespace zorvan::testing
