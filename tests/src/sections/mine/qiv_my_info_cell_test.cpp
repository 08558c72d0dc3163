// The Mine page's rows: the general cell shows only the parts its record has, and the
// three-button row's badges, touch areas and links.
#include <gtest/gtest.h>

#include "gfx/fixed_text_measurer.h"
#include "kit/general_fun.h"
#include "sections/mine/qivMyInfoTheThreeButtonCell.h"
#include "sections/mine/qiv_info_unit.h"
#include "sections/mine/qiv_my_info_cell.h"
#include "support/app_test.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"
#include "ui/testing.h"
#include "ui/window.h"

namespace zorvan::testing {
namespace {

class MineRowTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        useVirtualClock(1.7e9);
        ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
    }
    // Installed for the whole life of the fixture, so every label in these tests is measured by
    // the fixed measurer and not by real fonts.
    gfx::ScopedTextMeasurer fixedText_{std::make_shared<gfx::FixedTextMeasurer>()};
};

// Builds a record with every part filled in. The head path names a file that does not exist, so
// the cell has to fall back to its default head picture.
std::shared_ptr<qiv_info_unit> fullRecord() {
    auto unit = qiv_info_unit::create(
        std::string("/nonexistent/head"), std::string("名字"), std::string("城市"),
        std::string("my_right_arrow"), std::string("my_camera"), std::string("128"),
        std::string("钱包"), std::string("约拍订单"), gfx::Color::whiteColor(), {}, {});
    // The arguments follow the setter's name in order: the up, down, right, h, l, t, money and m_d
    // rects, then the cell height of 80 and a separator 1 point high at y 79, the last row of that
    // height.
    unit->set_up_rect_set_down_rect_right_rect_h_rect_l_rect_t_rect_money_rect_m_d_rect_c_height_sep_rect(
        {75, 24, 150, 16}, {75, 46, 100, 12}, {299, 35, 6, 10}, {15, 15, 50, 50}, {15, 12, 20, 20},
        {45, 10, 100, 25}, {15, 12, 100, 18}, {15, 36, 100, 12}, 80, {0, 79, 320, 1});
    return unit;
}

TEST_F(MineRowTest, CellShowsOnlyThePartsItsRecordHas) {
    auto cell = qiv_my_info_cell::create("up_info_cell");
    // Every part of the cell is visible after this, because each part of the record is present.
    cell->refresh_cell_by_info_unit(*fullRecord());
    // A missing head picture file falls back to the default head picture.
    EXPECT_FALSE(cell->head_img_view()->isHidden());
    EXPECT_EQ(cell->head_img_view()->image(), gfx::Image::named("head_icon.png"));
    EXPECT_EQ(cell->money_up_label()->text(), "128");
    // The up label takes the record's up rect as it stands, with no offset added.
    EXPECT_EQ(cell->up_label()->frame(), gfx::Rect(75, 24, 150, 16));

    // Reused for a record with only a caption and a right picture.
    auto slim = qiv_info_unit::create({}, {}, {}, std::string("my_right_arrow"), {}, {}, {},
                                      std::string("信用等级"), gfx::Color::whiteColor(), {}, {});
    slim->set_up_rect_set_down_rect_right_rect_h_rect_l_rect_t_rect_money_rect_m_d_rect_c_height_sep_rect(
        {}, {}, {299, 17, 6, 10}, {}, {}, {45, 10, 100, 25}, {}, {}, 45, {0, 44, 320, 1});
    // The same cell is refreshed a second time, so parts shown for the full record must be hidden
    // again and not left over from before.
    cell->refresh_cell_by_info_unit(*slim);
    // Each entry pairs a part of the cell with whether the slim record should leave it visible;
    // only the caption and the right picture are expected.
    struct Part {
        const char* name;
        std::shared_ptr<ui::View> view;
        bool shown;
    };
    for (const Part& p : std::vector<Part>{{"head", cell->head_img_view(), false},
                                           {"up", cell->up_label(), false},
                                           {"down", cell->down_label(), false},
                                           {"money", cell->money_up_label(), false},
                                           {"money down", cell->money_down_label(), false},
                                           {"left", cell->left_img_view(), false},
                                           {"caption", cell->tool_label(), true},
                                           {"right", cell->right_img_view(), true}}) {
        // Names the part in any failure message, since all the parts are checked in one loop.
        SCOPED_TRACE(p.name);
        EXPECT_EQ(!p.view->isHidden(), p.shown);
    }
    EXPECT_EQ(cell->tool_label()->text(), "信用等级");
    EXPECT_EQ(cell->sep_img_view()->frame(), gfx::Rect(0, 44, 320, 1));
}

TEST_F(MineRowTest, RefreshRemovesTheWalletSpinner) {
    auto cell = qiv_my_info_cell::create("up_info_cell");
    cell->refresh_cell_by_info_unit(*fullRecord());
    // Adds the loading overlay to the content view under the inline overlay tag; the ASSERT makes
    // sure it is really there before the refresh is checked.
    cell->show_model_load();
    ASSERT_TRUE(cell->contentView()->viewWithTag(general_fun::kInlineOverlayTag));
    cell->refresh_cell_by_info_unit(*fullRecord());
    EXPECT_FALSE(cell->contentView()->viewWithTag(general_fun::kInlineOverlayTag));
}

// Delegate that logs every link the row reports. A missing link is stored as "(none)", and
// wifiSeen becomes true if any report carries a wifi value.
class Catcher : public fnd::Object, public qivMyInfoTheThreeButtonCellDelegate {
  public:
    void catchOneOfThreeButtonURL_andWifiURL(const std::optional<std::string>& url,
                                             const std::optional<std::string>& wifi) override {
        urls.push_back(url.value_or("(none)"));
        wifiSeen = wifiSeen || wifi.has_value();
    }
    std::vector<std::string> urls;
    bool wifiSeen = false;
};

TEST_F(MineRowTest, ThreeButtonRowBadgesTouchAreasAndLinks) {
    auto window = fnd::make<ui::Window>(gfx::Rect{0, 0, 320, 568});
    window->makeKeyAndVisible();
    auto cell = qivMyInfoTheThreeButtonCell::create("theThreeButtonCell1");
    // The cell starts at y 100 in the window, so a picture centred at y 28 in the cell is at y 128
    // in window coordinates.
    cell->setFrame({0, 100, 320, 74});
    window->addSubview(cell);
    auto catcher = fnd::make<Catcher>();
    cell->setDelegate(catcher);
    // Three kinds of count: the number 12, the string "0" and null. Only the first should produce
    // a badge.
    const nlohmann::json counts[] = {12, "0", nullptr};
    const std::optional<std::string> links[] = {std::nullopt, "https://e/2", "https://e/3"};
    // Centres of the three 23-point pictures, one for each column of a 320-point row.
    const float xs[] = {53, 160, 267};
    for (int i = 0; i < 3; ++i)
        cell->creatButtonWithImage_andCenter_andSize_andURL_andWifiURL_andConnerNumber_andTag(
            gfx::Image::named("1_qiv_ICON"), {xs[i], 28}, {23, 23}, links[i],
            std::string("https://wifi"), counts[i], i);
    // The caption sits under the first picture; the badge scan below checks that it gets no badge.
    cell->creatLableWithText_andCenter_andSize("约拍订单", {53, 52}, {75, 16});

    // Badges: only the count of 12; the caption never carries one.
    std::vector<std::string> badges;
    // A badge is a label two levels down in the button's subviews; a button without one gives an
    // empty string.
    for (const auto& button : cell->pictureButtons()) {
        std::string text;
        for (const auto& sub : button->subviews())
            for (const auto& inner : sub->subviews())
                if (auto label = std::dynamic_pointer_cast<ui::Label>(inner)) text = label->text();
        badges.push_back(text);
    }
    EXPECT_EQ(badges, (std::vector<std::string>{"12", "", ""}));

    // A tap 25 points beside the second picture still hits it; the first has no link.
    ASSERT_TRUE(ui::testing::tapInWindow(*window, {160 + 11.5f + 25, 128}));
    ASSERT_TRUE(ui::testing::tapInWindow(*window, {267, 128}));
    ASSERT_TRUE(ui::testing::tapInWindow(*window, {53, 128}));
    // Links come back in tap order: second, third, then the first, which has no link.
    EXPECT_EQ(catcher->urls, (std::vector<std::string>{"https://e/2", "https://e/3", "(none)"}));
    // Each button was given the same wifi link, yet none of these taps reports it.
    EXPECT_FALSE(catcher->wifiSeen);
}

}  // namespace
}  // namespace zorvan::testing
