/*
 * Tests for the hot screen's top bar, which shows a city label with an arrow, a city button, a QR
 * code button and a search button on a 640-unit design grid. The bar is made, given its starting
 * city and its delegate, and added to a key window; the tests then change the city and tap the
 * buttons. The checks cover how the label and arrow follow the city name while the button keeps
 * its width, and which taps reach the delegate.
 */
#include "sections/lists/qiv_hot_top_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/app_test.h"
#include "ui/screen.h"
#include "ui/testing.h"
#include "ui/window.h"

namespace zorvan::testing {
namespace {

// Answers only the city and QR code calls, which lets the test see that a search tap reaches
// nothing.
struct TopBarRecorder : qiv_hot_top_bar_delegate {
    std::vector<std::string> calls;
    void qiv_hot_click_city() override { calls.push_back("city"); }
    void qiv_hot_qrcode() override { calls.push_back("qrcode"); }
    // No search: the search button then does nothing.
};

class HotTopBarTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // One design unit in points, the screen width over the 640-unit design.
        unit_ = ui::Screen::main().bounds().width() / 640;
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window_->makeKeyAndVisible();
        bar_ = fnd::make<qiv_hot_top_bar>();
        bar_->initWithFrame_with_city({0, 20, 640 * unit_, 88 * unit_}, "广州");
        bar_->setTop_delegate(recorder_);
        window_->addSubview(bar_);
    }
    void TearDown() override {
        bar_.reset();
        window_.reset();
        AppTest::TearDown();
    }
    float unit_ = 0;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<qiv_hot_top_bar> bar_;
    std::shared_ptr<TopBarRecorder> recorder_ = std::make_shared<TopBarRecorder>();
};

// The label is 28 units per character, so two characters give 56 and 乌鲁木齐 gives 112.
TEST_F(HotTopBarTest, CityLabelFollowsTheNameAndTheButtonKeepsItsSize) {
    struct Case {
        const char* city;
        float labelWidth;
    };
    const std::vector<Case> cases = {{"广州", 56}, {"乌鲁木齐", 112}, {"西安", 56}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.city);
        bar_->onCitySelected(c.city);
        const auto label = bar_->cityLabel()->frame();
        const auto arrow = bar_->cityArrow()->frame();
        EXPECT_EQ(bar_->cityLabel()->text(), c.city);
        EXPECT_FLOAT_EQ(label.width(), c.labelWidth * unit_);
        // The arrow starts 10 units after the label's right edge and is centred on 44 units, half
        // the 88-unit bar height.
        EXPECT_FLOAT_EQ(arrow.x(), label.x() + label.width() + 10 * unit_);
        EXPECT_FLOAT_EQ(arrow.y() + arrow.height() / 2, 44 * unit_);
        // The city button stays 86 units wide whatever the length of the name.
        EXPECT_FLOAT_EQ(bar_->cityBtn()->frame().width(), 86 * unit_);
    }
    EXPECT_FALSE(bar_->clipsToBounds());
}

// Taps on city, QR code and search give only the first two calls, as the recorder has no search
// answer.
TEST_F(HotTopBarTest, TapsReachTheDelegateWhenItAnswers) {
    ASSERT_TRUE(ui::testing::tap(*bar_->cityBtn()));
    ASSERT_TRUE(ui::testing::tap(*bar_->qrcodeBtn()));
    ASSERT_TRUE(ui::testing::tap(*bar_->searchBtn()));
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"city", "qrcode"}));
    recorder_.reset();  // a dead delegate is no one
    EXPECT_TRUE(ui::testing::tap(*bar_->cityBtn()));
}

}  // namespace
}  // namespace zorvan::testing
