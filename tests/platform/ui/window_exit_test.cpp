#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "fnd/object.h"
#include "ui/alert_view.h"
#include "ui/window.h"

namespace {

// A holder made before any window, as the application's singletons are, so it is destroyed after
// the toolkit's own statics when the program exits.
struct ExitHolder {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::AlertView> alert;
};

void exitWhileStaticsHoldAWindow() {
    static ExitHolder holder;
    holder.window = fnd::make<ui::Window>();
    holder.window->makeKeyAndVisible();
    holder.alert = fnd::make<ui::AlertView>();
    std::exit(0);
}

}  // namespace

// Under the sanitizer presets a window or alert that unregisters from a list already destroyed
// is reported and the child exits with an error.
TEST(WindowExitDeathTest, WindowsOwnedByStaticsUnregisterSafelyAtExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitWhileStaticsHoldAWindow(), ::testing::ExitedWithCode(0), "");
}
