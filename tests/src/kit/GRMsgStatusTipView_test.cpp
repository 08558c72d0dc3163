#include "kit/GRMsgStatusTipView.h"

#include <gtest/gtest.h>

#include "fnd/selector_table.h"
#include "platform/ui/ui_test.h"
#include "ui/gesture_recognizer.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/testing.h"

namespace {

using zorvan::GRMsgStatusTipView;

// The owning screen: counts reload taps by name.
class Owner : public fnd::Object {
  public:
    void tapTipView(ui::GestureRecognizer&) { ++taps; }
    static const fnd::SelectorTable& table() {
        static const fnd::SelectorTable t =
            fnd::SelectorTable().add("tapTipView:", &Owner::tapTipView);
        return t;
    }
    const fnd::SelectorTable* selectors() const override { return &table(); }
    int taps = 0;
};

class GRMsgStatusTipViewTest : public zorvan::testing::UiTest {
  protected:
    std::shared_ptr<GRMsgStatusTipView> make(int type) {
        auto tip = GRMsgStatusTipView::create({0, 64, 320, 504}, type, owner, "tapTipView:");
        window().addSubview(tip);
        return tip;
    }
    static std::string text(const std::shared_ptr<ui::View>& view, int tag) {
        auto label = std::dynamic_pointer_cast<ui::Label>(view->viewWithTag(tag));
        return label ? label->text() : "<none>";
    }
    // Sub-views shown now, by what they hold.
    static std::vector<std::string> shown(GRMsgStatusTipView& tip) {
        std::vector<std::string> names;
        for (const auto& sub : tip.subviews()) {
            if (sub->isHidden()) continue;
            if (sub->viewWithTag(10001))
                names.push_back("no content");
            else if (sub->viewWithTag(10002))
                names.push_back("no network");
            else
                names.push_back("banner");
        }
        return names;
    }
    std::shared_ptr<Owner> owner = fnd::make<Owner>();
};

TEST_F(GRMsgStatusTipViewTest, StartsHiddenWithTheContentOfItsType) {
    struct Case {
        int type;
        std::vector<std::string> shown;
        const char* tipView;
    };
    const std::vector<Case> cases = {
        {0, {"banner"}, nullptr},
        {1, {"no content"}, "no content"},
        {2, {"no network"}, "no network"},
        {5, {}, nullptr},
    };
    for (const auto& c : cases) {
        auto tip = make(c.type);
        EXPECT_TRUE(tip->isHidden()) << c.type;
        EXPECT_EQ(tip->tipType(), c.type);
        EXPECT_EQ(shown(*tip), c.shown) << c.type;
        if (c.tipView) {
            ASSERT_TRUE(tip->tipView());
            EXPECT_FALSE(tip->tipView()->isHidden());
            EXPECT_TRUE(tip->tipView()->viewWithTag(
                std::string(c.tipView) == "no content" ? 10001 : 10002));
        } else {
            EXPECT_FALSE(tip->tipView()) << c.type;
        }
    }
}

TEST_F(GRMsgStatusTipViewTest, BannerLayoutOnA320PointScreen) {
    auto tip = make(0);
    ASSERT_EQ(tip->subviews().size(), 1u);
    auto banner = tip->subviews()[0];
    EXPECT_EQ(banner->frame(), gfx::Rect(0, 0, 320, 40));
    EXPECT_TRUE(banner->isUserInteractionEnabled());
    ASSERT_EQ(banner->subviews().size(), 3u);
    EXPECT_EQ(banner->subviews()[0]->frame(), gfx::Rect(10, 10, 20, 20));
    EXPECT_EQ(banner->subviews()[1]->frame(), gfx::Rect(299, 15, 6, 10));
    auto label = std::dynamic_pointer_cast<ui::Label>(banner->subviews()[2]);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->frame(), gfx::Rect(40, 0, 256, 40));
    EXPECT_EQ(label->text(), "当前网络不可用,请检查网络设置。");
    EXPECT_EQ(label->font().pointSize(), 12);
    EXPECT_EQ(label->textAlignment(), gfx::TextAlignment::Left);
}

TEST_F(GRMsgStatusTipViewTest, TipLayoutStacksPictureTitleAndHint) {
    // Fixed metrics: a line is 1.2 × the font size.
    auto tip = make(2);
    auto network = tip->tipView();
    ASSERT_EQ(network->subviews().size(), 3u);
    EXPECT_EQ(network->frame(), gfx::Rect(0, 0, 320, 504));
    EXPECT_EQ(network->subviews()[0]->frame(), gfx::Rect(120, 150, 80, 80));
    auto title = network->viewWithTag(10002);
    EXPECT_FLOAT_EQ(title->frame().y(), 250);
    EXPECT_FLOAT_EQ(title->frame().height(), 16 * 1.2f);
    EXPECT_EQ(title->frame().width(), 320);
    auto hint = network->viewWithTag(10003);
    EXPECT_FLOAT_EQ(hint->frame().y(), 250 + 16 * 1.2f + 10);
    EXPECT_EQ(hint->frame().height(), 40);
    EXPECT_EQ(text(network, 10003), "请检查网络后，轻触屏幕重新加载");

    auto content = tip->subviews()[0];
    auto line = content->viewWithTag(10001);
    ASSERT_TRUE(line);
    EXPECT_FLOAT_EQ(line->frame().y(), 250);
    EXPECT_FLOAT_EQ(line->frame().height(), 14 * 1.2f);
    EXPECT_EQ(text(content, 10001), "暂时无内容");
}

TEST_F(GRMsgStatusTipViewTest, TipLayoutScalesByTheWidthOnEveryScreen) {
    for (const auto& profile : {ui::Screen::Profile::iPhone4, ui::Screen::Profile::iPhone5,
                                ui::Screen::Profile::iPhone6}) {
        ui::Screen::setProfile(profile);
        const float w = profile.size.width, k = w / 640;
        auto tip = GRMsgStatusTipView::create({0, 0, w, profile.size.height}, 2, owner, "");
        auto network = tip->tipView();
        gfx::Rect picture = network->subviews()[0]->frame();
        EXPECT_FLOAT_EQ(picture.x(), (w - 160 * k) / 2) << w;
        EXPECT_FLOAT_EQ(picture.y(), 300 * k) << w;
        EXPECT_FLOAT_EQ(picture.width(), 160 * k) << w;
        gfx::Rect title = network->viewWithTag(10002)->frame();
        EXPECT_FLOAT_EQ(title.y(), 500 * k) << w;
        EXPECT_FLOAT_EQ(title.height(), 32 * k * 1.2f) << w;
        gfx::Rect hint = network->viewWithTag(10003)->frame();
        EXPECT_FLOAT_EQ(hint.y(), title.maxY() + 20 * k) << w;
        EXPECT_FLOAT_EQ(hint.height(), 80 * k) << w;
    }
}

TEST_F(GRMsgStatusTipViewTest, SwitchingTypesKeepsTheTipViewChosenAtCreation) {
    auto tip = make(1);
    auto content = tip->tipView();
    auto network = tip->subviews()[1];

    tip->setTipType(2);
    EXPECT_EQ(shown(*tip), std::vector<std::string>{"no network"});
    EXPECT_EQ(tip->tipView(), content);
    // The no-content view has no title of type 2: nothing is written anywhere.
    tip->setTipTitle("未找到符合该条件的模特");
    EXPECT_EQ(text(content, 10001), "暂时无内容");
    EXPECT_EQ(text(network, 10002), "当前网络不可用");

    tip->setTipType(1);
    EXPECT_EQ(shown(*tip), std::vector<std::string>{"no content"});
    tip->setTipTitle("未找到符合该条件的模特");
    EXPECT_EQ(text(content, 10001), "未找到符合该条件的模特");
    tip->setTipSubtitle("ignored");  // no hint in the no-content view
    EXPECT_EQ(text(network, 10003), "请检查网络后，轻触屏幕重新加载");

    // Type 0 was not built: nothing shows. An unknown type changes nothing.
    tip->setTipType(0);
    EXPECT_TRUE(shown(*tip).empty());
    tip->setTipType(1);
    tip->setTipType(9);
    EXPECT_EQ(shown(*tip), std::vector<std::string>{"no content"});
}

TEST_F(GRMsgStatusTipViewTest, NoNetworkTitlesAndBannerShowingNothingForOtherTypes) {
    auto network = make(2);
    network->setTipTitle("网络断了");
    network->setTipSubtitle("稍后再试");
    EXPECT_EQ(text(network->tipView(), 10002), "网络断了");
    EXPECT_EQ(text(network->tipView(), 10003), "稍后再试");

    auto banner = make(0);
    banner->setTipType(1);
    EXPECT_TRUE(shown(*banner).empty());
    banner->setTipTitle("x");  // no tip view: nothing happens
    banner->setTipType(0);
    EXPECT_EQ(shown(*banner), std::vector<std::string>{"banner"});
}

TEST_F(GRMsgStatusTipViewTest, TapAnywhereSendsTheOwnersAction) {
    for (int type : {0, 2}) {
        owner->taps = 0;
        auto tip = make(type);
        EXPECT_FALSE(ui::testing::tap(*tip));  // hidden: the tap goes elsewhere
        tip->setHidden(false);
        // On the banner and on the empty area below it alike.
        EXPECT_TRUE(ui::testing::tap(*tip, {300, 20}));
        EXPECT_TRUE(ui::testing::tap(*tip, {160, 400}));
        clock().advance(1);
        EXPECT_EQ(owner->taps, 2) << type;
        tip->removeFromSuperview();
    }
}

}  // namespace
