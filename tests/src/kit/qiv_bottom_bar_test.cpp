// The bottom bar: its badge rule, and the badge following the unread total posted from a
// worker thread without making the poster wait for the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "kit/qiv_bottom_bar.h"
#include "src/app/shell_test_fixture.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

// Each test gets a visible key window holding one bar, created with a frame from
// frameAtBottomOf({320, 568}).
class BottomBarTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window_->makeKeyAndVisible();
        bar_ = qiv_bottom_bar::create(qiv_bottom_bar::frameAtBottomOf({320, 568}), 0);
        window_->addSubview(bar_);
    }
    void TearDown() override {
        // The bar and window are dropped before the shell fixture tears down, so neither outlives
        // it.
        bar_.reset();
        window_.reset();
        ShellTest::TearDown();
    }
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<qiv_bottom_bar> bar_;
};

// A delegate that records each index it is told about, in order.
struct BarChoices : fnd::Object, qiv_bottom_bar_delegate {
    std::vector<int> chosen;
    void qiv_bottom_bar_select_idx(int index) override { chosen.push_back(index); }
};

TEST_F(BottomBarTest, BadgeShowsTheCountUpTo99ThenPlus) {
    struct Case {
        int count;
        bool shown;
        const char* text;
    };
    // All cases run in order on one bar, so the final 0 checks that the badge hides again after it
    // has shown 99+.
    for (const Case& c : std::vector<Case>{{0, false, ""},
                                           {1, true, "1"},
                                           {99, true, "99"},
                                           {100, true, "99+"},
                                           {250, true, "99+"},
                                           {0, false, ""}}) {
        SCOPED_TRACE(c.count);
        bar_->set_unread_num(c.count);
        // The badge view and its label must hide and show together. The text is only checked while
        // they are shown.
        EXPECT_EQ(!bar_->badge()->isHidden(), c.shown);
        EXPECT_EQ(!bar_->badgeLabel()->isHidden(), c.shown);
        if (c.shown) {
            EXPECT_EQ(bar_->badgeLabel()->text(), c.text);
        }
    }
}

TEST_F(BottomBarTest, LaysOutFourButtonsLeftToRightWithHomeSelected) {
    // List, home, messages, mine at 1/8, 3/8, 5/8 and 7/8 of the width.
    const int order[] = {qiv_bottom_bar::List, qiv_bottom_bar::Home, qiv_bottom_bar::Messages,
                         qiv_bottom_bar::Mine};
    for (int i = 0; i < 4; ++i) {
        auto button = bar_->buttonAtIndex(order[i]);
        ASSERT_TRUE(button);
        // Button i is centred at (2i + 1)/8 of 320. For example, i = 2 gives 320 × 5 / 8 = 200.
        EXPECT_FLOAT_EQ(button->center().x, 320.0f * (2 * i + 1) / 8);
        EXPECT_EQ(button->isSelected(), order[i] == qiv_bottom_bar::Home);
    }
    // The bar is 49 tall and sits flush with the bottom of the 568-high frame, at y = 519.
    EXPECT_FLOAT_EQ(bar_->frame().height(), 49);
    EXPECT_FLOAT_EQ(bar_->frame().y(), 568 - 49);
}

TEST_F(BottomBarTest, TapSelectsTheButtonAndTellsTheDelegate) {
    auto choices = std::make_shared<BarChoices>();
    // The tap must report Mine to the delegate and move the selection from Home to Mine.
    bar_->setQiv_bar_delegate(choices);
    ASSERT_TRUE(ui::testing::tap(*bar_->buttonAtIndex(qiv_bottom_bar::Mine)));
    EXPECT_EQ(choices->chosen, std::vector<int>{qiv_bottom_bar::Mine});
    EXPECT_TRUE(bar_->buttonAtIndex(qiv_bottom_bar::Mine)->isSelected());
    EXPECT_FALSE(bar_->buttonAtIndex(qiv_bottom_bar::Home)->isSelected());
    // set_highlighted tells nobody; a dead delegate is a no-op.
    bar_->set_highlighted(qiv_bottom_bar::List);
    EXPECT_EQ(choices->chosen.size(), 1u);
    // Releasing the only strong reference to the delegate must not stop the next tap from being
    // handled.
    choices.reset();
    EXPECT_TRUE(ui::testing::tap(*bar_->buttonAtIndex(qiv_bottom_bar::Home)));
}

TEST_F(BottomBarTest, BadgeFromAWorkerThreadReachesTheMainThreadWithoutBlockingThePoster) {
    // The main thread is not running its loop while the worker posts: a poster that waited
    // for the main thread would never finish.
    std::atomic<bool> posted{false};
    // The post is made from a real second thread. join returns only if postValue did not wait on
    // the main loop.
    std::thread worker([&] {
        fnd::NotificationCenter::defaultCenter().postValue(qiv_bottom_bar::kSetNumNotification,
                                                           120);
        posted = true;
    });
    worker.join();
    EXPECT_TRUE(posted);
    // Right after the worker ends, the badge must still be hidden: the update is queued for the
    // main thread and has not run yet.
    EXPECT_TRUE(bar_->badge()->isHidden()) << "changed off the main thread";
    // Running the main loop until the badge appears delivers the queued update. By the badge rule,
    // 120 shows as 99+.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !bar_->badge()->isHidden(); }));
    EXPECT_EQ(bar_->badgeLabel()->text(), "99+");
}

TEST_F(BottomBarTest, AGoneBarIgnoresLaterCounts) {
    // This queues a main-thread update for the count 3. The bar is then destroyed before the queue
    // drains.
    std::thread([] {
        fnd::NotificationCenter::defaultCenter().postValue(qiv_bottom_bar::kSetNumNotification, 3);
    }).join();
    bar_->removeFromSuperview();
    bar_.reset();
    // Draining now runs the queued update with no bar alive. The test passes by not crashing.
    fnd::RunLoop::main().drainTasks();
    // A further post, this time from the main thread, also finds no bar.
    fnd::NotificationCenter::defaultCenter().postValue(qiv_bottom_bar::kSetNumNotification, 4);
}

}  // namespace
}  // namespace zorvan::testing
