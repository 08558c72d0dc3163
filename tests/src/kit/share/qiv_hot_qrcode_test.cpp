/*
 * Checks how long a shown hot QR code overlay lives once its last outside owner lets go. A running
 * scan keeps it alive. Its view leaves the host between 0.4 s and 0.6 s later, and it reports no
 * link. An overlay that was never shown is freed as soon as its owner drops it.
 */
#include "kit/share/qiv_hot_qrcode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fnd/run_loop.h"
#include "support/app_test.h"
#include "ui/screen.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

struct QrcodeRecorder : qiv_hot_qrcode_delegate {
    std::vector<std::string> urls;
    void qiv_hot_qrcode_with_url(const std::string& url) override { urls.push_back(url); }
};

class HotQrcodeTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        useVirtualClock();
    }
};

TEST_F(HotQrcodeTest, AScanEndsAsCancelledAndTheOverlayGoes) {
    auto host = fnd::make<ui::View>(ui::Screen::main().bounds());
    auto recorder = std::make_shared<QrcodeRecorder>();
    auto overlay = fnd::make<qiv_hot_qrcode>();
    overlay->init();
    overlay->setQrcode_delegate(recorder);
    host->addSubview(overlay->view());
    overlay->show_qrcode();
    // The weak pointer and the view are taken before the only strong reference is dropped, so the
    // test can watch the overlay's lifetime without keeping it alive itself.
    std::weak_ptr<qiv_hot_qrcode> weak = overlay;
    auto view = overlay->view();
    overlay.reset();
    ASSERT_FALSE(weak.expired()) << "a running scan keeps its overlay";
    EXPECT_EQ(view->superview(), host);

    // The view is still attached at 0.4 s and gone at 0.6 s, so its removal must fall inside that
    // window.
    ui::testing::advance(0.4);
    EXPECT_EQ(view->superview(), host);
    ui::testing::advance(0.2);
    EXPECT_FALSE(view->superview());
    // Expiry is checked only after queued tasks have run, since the overlay's release may itself
    // be posted as a task.
    fnd::RunLoop::main().drainTasks();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(recorder->urls.empty());
}

TEST_F(HotQrcodeTest, AnOverlayNeverShownIsAnOrdinaryObject) {
    auto overlay = fnd::make<qiv_hot_qrcode>();
    overlay->init();
    std::weak_ptr<qiv_hot_qrcode> weak = overlay;
    overlay.reset();
    EXPECT_TRUE(weak.expired());
    // Advancing the clock after the overlay is gone makes any timer still aimed at it fire within
    // the test.
    ui::testing::advance(1);
}

}  // namespace
}  // namespace zorvan::testing
