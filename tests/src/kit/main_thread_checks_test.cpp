// Every build stops at once when a main-thread-only helper is called from another thread.
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "kit/GRTableControlBase.h"
#include "kit/general_deal_fun.h"
#include "kit/progress_slot.h"
#include "platform/ui/ui_test.h"

namespace zorvan::testing {
namespace {

// Each test clears progress_slot before the base teardown, so overlay state left by the
// main-thread calls does not reach the next test.
class MainThreadChecksTest : public UiTest {
  protected:
    void TearDown() override {
        progress_slot::clear();
        UiTest::TearDown();
    }
};

TEST_F(MainThreadChecksTest, OverlaysAndTheListScreenRefuseOtherThreads) {
    // Threadsafe style runs the death statement in a freshly started child process, which the
    // spawned thread needs.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto view = add({0, 0, 100, 100});
    auto list = fnd::make<GRTableControlBase>();
    window().setRootViewController(list);
    // Each entry pairs a trace label with a call that may run only on the main thread.
    const std::vector<std::pair<const char*, std::function<void()> > > calls = {
        {"loading overlay", [] { general_deal_fun::showProgressView(); }},
        {"inline spinner",
         [view] {
             general_deal_fun::show_progress_in_view_with_frame(view, {0, 0, 10, 10});
         }},
        {"footer", [list] { list->createScrollFooter(); }},
        {"load cycle", [list] { list->resetRefreshControl(); }},
    };
    for (const auto& [what, call] : calls) {
        SCOPED_TRACE(what);
        // Run on a new thread, the call must end the process with this message.
        EXPECT_DEATH(std::thread(call).join(), "must run on the main thread");
        call();  // the same call on the main thread is fine
    }
}

}  // namespace
}  // namespace zorvan::testing
