// Every build stops at once when a view tree or a table is changed from another thread.
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ui/ui_test.h"
#include "ui/table_view.h"

namespace zorvan::testing {
namespace {

using MainThreadMutatorsTest = UiTest;

TEST_F(MainThreadMutatorsTest, ViewAndTableMutatorsRefuseOtherThreads) {
    // The threadsafe style re-runs the test binary for each death test instead of forking the
    // current process, which is needed here because the calls start threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto parent = add({0, 0, 200, 200});
    auto child = fnd::make<ui::View>();
    auto table = add<ui::TableView>({0, 0, 200, 200});
    // Each entry pairs a name for the trace with a closure. The closure holds shared pointers to
    // the views, so it stays valid on either thread.
    const std::vector<std::pair<const char*, std::function<void()> > > calls = {
        {"setFrame",
         [child] {
             child->setFrame({0, 0, 10, 10});
         }},
        {"setBounds",
         [child] {
             child->setBounds({0, 0, 10, 10});
         }},
        {"addSubview", [parent, child] { parent->addSubview(child); }},
        {"bringSubviewToFront", [parent, child] { parent->bringSubviewToFront(child.get()); }},
        {"sendSubviewToBack", [parent, child] { parent->sendSubviewToBack(child.get()); }},
        {"setNeedsLayout", [parent] { parent->setNeedsLayout(); }},
        {"layoutIfNeeded", [parent] { parent->layoutIfNeeded(); }},
        {"removeFromSuperview", [child] { child->removeFromSuperview(); }},
        {"reloadData", [table] { table->reloadData(); }},
        {"beginUpdates", [table] { table->beginUpdates(); }},
        {"endUpdates", [table] { table->endUpdates(); }},
    };
    for (const auto& [what, call] : calls) {
        SCOPED_TRACE(what);
        // Running the call on a new thread must end the process with the main-thread message.
        EXPECT_DEATH(std::thread(call).join(), "must run on the main thread");
        // The death runs in a child process, so the main-thread call sees unchanged state. The
        // list order matters here: addSubview runs before the calls that reorder the child, and
        // removeFromSuperview runs after them.
        call();  // the same call on the main thread is fine
    }
}

}  // namespace
}  // namespace zorvan::testing
