/*
 * Checks how create_active_factory converts frames from a 640×960 design space to the current
 * screen. topLevel and sub repeat the two mappings in single precision and in the factory's order;
 * expected() then applies a builder's bottom rule; builders() pairs each factory call with its
 * mapping and rule. The main test runs every builder over three phone profiles and several design
 * frames. The remaining tests check literal numbers, the bottom-edge threshold, the single-value
 * converters, the autoresize modes and fit_view_viewFrame.
 */
#include "kit/create_active_factory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "fnd/selector_table.h"
#include "platform/ui/ui_test.h"
#include "ui/activity_indicator_view.h"
#include "ui/button.h"
#include "ui/date_picker.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/map_view.h"
#include "ui/page_control.h"
#include "ui/scroll_view.h"
#include "ui/search_bar.h"
#include "ui/slider.h"
#include "ui/switch.h"
#include "ui/table_view.h"
#include "ui/table_view_cell.h"
#include "ui/text_field.h"
#include "ui/text_view.h"

namespace {

using zorvan::create_active_factory;
using F = create_active_factory;

// Three phone profiles; each test sets one with ui::Screen::setProfile before building anything.
const ui::Screen::Profile kProfiles[] = {ui::Screen::Profile::iPhone4, ui::Screen::Profile::iPhone5,
                                         ui::Screen::Profile::iPhone6};

// The two mappings, in single precision and in the order the factory must use.
gfx::Rect topLevel(const gfx::Rect& r, float W, float H) {
    // x, width and height scale by W/640, and y by (2H)/(3W)·W/640. That equals y·H/960 only in
    // exact arithmetic. On the 320×480 profile 2H/(3W) is 1, so every value is halved.
    return {r.x() * W / 640, r.y() * (2 * H) / (3 * W) * W / 640, r.width() * W / 640,
            r.height() * W / 640};
}
gfx::Rect sub(const gfx::Rect& r, float W) {
    // All four values scale by the width, so the layout keeps its proportions but may fall short
    // of the bottom on taller screens.
    return {r.x() * W / 640, r.y() * W / 640, r.width() * W / 640, r.height() * W / 640};
}

enum class Map { Top, Sub };
// None leaves the frame as mapped; Pin moves a frame that ends at the bottom so its bottom meets
// the screen's; Stretch always extends the height to the screen bottom; StretchAtBottom extends it
// only when the frame ends at the bottom.
enum class Rule { None, Pin, Stretch, StretchAtBottom };

gfx::Rect expected(const gfx::Rect& design, Map map, Rule rule, gfx::Size screen) {
    const float W = screen.width, H = screen.height;
    gfx::Rect f = map == Map::Top ? topLevel(design, W, H) : sub(design, W);
    // The bottom ends within less than one unit of 960: 959.5 and 960.9 count, 959 and 961 do not,
    // since a difference of exactly 1 fails the test.
    const bool atBottom = std::fabs(design.y() + design.height() - 960) < 1;
    // Pin keeps the mapped height and moves y. On 320×568, a 100-unit bar becomes 50 points high
    // at y = 518.
    if ((rule == Rule::Pin && atBottom)) f.origin.y = H - f.height();
    if (rule == Rule::Stretch || (rule == Rule::StretchAtBottom && atBottom))
        f.size.height = H - f.y();
    return f;
}

struct Builder {
    std::string name;
    // Takes the design frame and returns the built view, whose frame is compared with expected().
    std::function<std::shared_ptr<ui::View>(const gfx::Rect&)> make;
    Map map;
    Rule rule;
};

std::vector<Builder> builders() {
    // One picture shared by every builder; only frames are checked, so targets are null and
    // selectors empty.
    auto img = gfx::Image::filled(4, 4, gfx::Color::redColor());
    const auto white = gfx::Color::whiteColor();
    const auto font = gfx::Font::systemFont(12);
    const auto center = gfx::TextAlignment::Center;
    return {
        {"button", [](auto& r) { return F::create_button_with_frame(r); }, Map::Top, Rule::Pin},
        {"sub_button", [](auto& r) { return F::create_sub_button_with_frame(r); }, Map::Sub,
         Rule::Pin},
        {"button_img_target",
         [=](auto& r) {
             return F::
                 create_button_with_frame_with_normal_img_with_highlight_img_with_target_with_touchup_sel(
                     r, img, img, nullptr, "");
         },
         Map::Top, Rule::Pin},
        {"sub_button_img_target",
         [=](auto& r) {
             // Unlike sub_button, this picture-and-target variant applies no bottom rule.
             return F::
                 create_sub_button_with_frame_with_normal_img_with_highlight_img_with_target_with_touchup_sel(
                     r, img, img, nullptr, "");
         },
         Map::Sub, Rule::None},
        {"sub_button_img",
         [=](auto& r) {
             return F::create_sub_button_with_frame_with_normal_img_with_highlight_img(r, img, img);
         },
         Map::Sub, Rule::None},
        {"button_img_str",
         [](auto& r) {
             return F::
                 create_button_with_frame_with_normal_img_str_with_highlight_img_str_with_target_with_touchup_sel(
                     r, "a", "b", nullptr, "");
         },
         Map::Top, Rule::Pin},
        {"sub_button_img_str",
         [](auto& r) {
             return F::
                 create_sub_button_with_frame_with_normal_img_str_with_highlight_img_str_with_target_with_touchup_sel(
                     r, "a", "b", nullptr, "");
         },
         Map::Sub, Rule::None},
        {"button_title",
         [=](auto& r) {
             return F::
                 create_button_with_frame_with_normal_img_with_highlight_img_with_title_with_target_with_touchup_sel(
                     r, img, img, "t", nullptr, "");
         },
         Map::Top, Rule::Pin},
        {"button_title_tag",
         [](auto& r) {
             return F::create_button_with_frame_with_title_with_tag_with_selector_with_delegate(
                 r, "t", 3, "", nullptr);
         },
         Map::Top, Rule::Pin},
        {"imgview",
         [=](auto& r) {
             return F::create_imgview_with_frame_with_normal_img_with_highlight_img(r, img, img);
         },
         Map::Top, Rule::Pin},
        {"near_share_imgview",
         [=](auto& r) {
             // Unlike imgview, this variant applies no bottom rule.
             return F::create_near_share_imgview_with_frame_with_normal_img_with_highlight_img(
                 r, img, img);
         },
         Map::Top, Rule::None},
        {"sub_imgview_img",
         [=](auto& r) {
             return F::create_sub_imgview_with_frame_with_normal_img_with_highlight_img(r, img,
                                                                                        img);
         },
         Map::Sub, Rule::None},
        {"sub_imgview", [](auto& r) { return F::create_sub_imgview_with_frame(r); }, Map::Sub,
         Rule::None},
        {"view", [](auto& r) { return F::create_view_with_frame(r); }, Map::Top, Rule::Pin},
        {"sub_view", [](auto& r) { return F::create_sub_view_with_frame(r); }, Map::Sub,
         Rule::None},
        {"label",
         [=](auto& r) { return F::create_uilable_with_frame_with_text_with_color(r, "x", white); },
         Map::Top, Rule::None},
        {"sub_label",
         [=](auto& r) {
             return F::create_sub_uilable_with_frame_with_text_with_color(r, "x", white);
         },
         Map::Sub, Rule::None},
        {"label_font",
         [=](auto& r) {
             return F::create_uilable_with_frame_with_text_with_color_with_text_color_font_align(
                 r, "x", white, white, font, center);
         },
         Map::Top, Rule::None},
        {"sub_label_font",  // top-level mapping despite the name
         [=](auto& r) {
             return F::
                 create_sub_uilable_with_frame_with_text_with_color_with_text_color_font_align(
                     r, "x", white, white, font, center);
         },
         Map::Top, Rule::None},
        {"scroll",
         [](auto& r) {
             return F::create_scroll_with_frame_with_content_size_with_delegate_with_page(
                 r, {10, 10}, nullptr, false);
         },
         Map::Top, Rule::Pin},
        {"sub_scroll",
         [](auto& r) {
             // The sub scroll view pins to the bottom even though it maps by width only.
             return F::create_sub_scroll_with_frame_with_content_size_with_delegate_with_page(
                 r, {10, 10}, nullptr, false);
         },
         Map::Sub, Rule::Pin},
        {"tableview",
         [](auto& r) {
             return F::create_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page(
                 r, nullptr, nullptr, false);
         },
         Map::Top, Rule::Stretch},
        {"sub_tableview",
         [](auto& r) {
             return F::
                 create_sub_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page(
                     r, nullptr, nullptr, false);
         },
         Map::Sub, Rule::Stretch},
        {"sub_ground_tableview",
         [](auto& r) {
             return F::
                 create_sub_ground_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page(
                     r, nullptr, nullptr, false);
         },
         Map::Sub, Rule::Stretch},
        {"tableview_style",
         [](auto& r) {
             // The styled table stretches only when its frame ends at the bottom, unlike the plain
             // table, which always stretches.
             return F::
                 create_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page_style(
                     r, nullptr, nullptr, false, ui::TableViewStyle::Plain);
         },
         Map::Top, Rule::StretchAtBottom},
        {"sub_tableview_style",
         [](auto& r) {
             return F::
                 create_sub_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page_style(
                     r, nullptr, nullptr, false, ui::TableViewStyle::Grouped);
         },
         Map::Sub, Rule::StretchAtBottom},
        {"tableviewcell",
         [](auto& r) {
             return F::create_tableviewcell_with_frame_with_style_reuseIdentifier(
                 r, ui::TableViewCellStyle::Default, "c");
         },
         Map::Top, Rule::None},
        {"slider", [](auto& r) { return F::create_slider_with_frame(r); }, Map::Top, Rule::None},
        {"slider_full",
         [=](auto& r) {
             return F::
                 create_slider_with_frame_with_min_img_with_max_img_with_thumb_with_min_value_with_max_value_with_value_with_target_with_value_change_action_with_up_action(
                     r, img, img, img, 0, 1, 0.5f, nullptr, "", "");
         },
         Map::Top, Rule::Pin},
        {"sub_slider_full",
         [=](auto& r) {
             return F::
                 create_sub_slider_with_frame_with_min_img_with_max_img_with_thumb_with_min_value_with_max_value_with_value_with_target_with_value_change_action_with_up_action(
                     r, img, img, img, 0, 1, 0.5f, nullptr, "", "");
         },
         Map::Sub, Rule::Pin},
        {"page_control", [](auto& r) { return F::create_page_control_view_with_frame(r); },
         Map::Top, Rule::None},
        {"uipagectrl", [](auto& r) { return F::create_uipagectrl_with_frm(r); }, Map::Top,
         Rule::None},
        {"activity", [](auto& r) { return F::create_uiactivityIndicatorView_with_frame(r); },
         Map::Top, Rule::None},
        {"textfield", [](auto& r) { return F::create_uitextfield_with_frm(r); }, Map::Top,
         Rule::None},
        {"sub_textfield", [](auto& r) { return F::create_sub_uitextfield_with_frm(r); }, Map::Sub,
         Rule::None},
        {"textview", [](auto& r) { return F::create_uitextview_with_frm(r); }, Map::Top,
         Rule::None},
        {"sub_textview", [](auto& r) { return F::create_sub_uitextview_with_frm(r); }, Map::Sub,
         Rule::None},
        {"searchbar", [](auto& r) { return F::create_uisearchbar_with_frm(r); }, Map::Top,
         Rule::None},
        {"sub_searchbar", [](auto& r) { return F::create_sub_uisearchbar_with_frm(r); }, Map::Sub,
         Rule::None},
        {"datepicker", [](auto& r) { return F::create_uidatepicker_with_frm(r); }, Map::Top,
         Rule::None},
        {"mkmapview", [](auto& r) { return F::create_mkmapview_with_frame(r); }, Map::Sub,
         Rule::None},  // all four values by the width, although the name has no "sub"
        {"sub_datepicker", [](auto& r) { return F::create_sub_uidatepicker_with_frm(r); }, Map::Sub,
         Rule::None},
    };
}

class CreateActiveFactoryTest : public zorvan::testing::UiTest {};

// Every builder on the three phones with a frame in the middle, frames ending at 960 and at
// 959.5 (both at the bottom) and one ending at 959 (not at the bottom).
TEST_F(CreateActiveFactoryTest, BuildersMapAndApplyTheirBottomRuleOnEveryScreen) {
    // The full-height frame from 88 to 960 checks both stretch and pin at once; the odd small
    // frame checks rounding.
    const gfx::Rect designs[] = {
        {20, 100, 200, 80},  {0, 860, 640, 100}, {10, 859.5f, 300, 100},
        {10, 859, 300, 100}, {0, 88, 640, 872},  {33, 11, 97, 45},
    };
    for (const auto& profile : kProfiles) {
        ui::Screen::setProfile(profile);
        // The builders are rebuilt for each profile, so no view is reused across screens.
        for (const auto& b : builders()) {
            for (const auto& design : designs) {
                auto view = b.make(design);
                ASSERT_TRUE(view) << b.name;
                // Exact equality, so the factory must compute in the same float order as topLevel
                // and sub.
                EXPECT_EQ(view->frame(), expected(design, b.map, b.rule, profile.size))
                    << b.name << " on " << profile.size << " design " << design;
            }
        }
    }
}

TEST_F(CreateActiveFactoryTest, LiteralFramesOfTheDesignSpace) {
    ui::Screen::setProfile(ui::Screen::Profile::iPhone4);
    // W/640 = H/960 = 0.5: both mappings agree.
    EXPECT_EQ(F::setFrame({40, 100, 200, 60}), gfx::Rect(20, 50, 100, 30));
    EXPECT_EQ(F::set_sub_frame({40, 100, 200, 60}), gfx::Rect(20, 50, 100, 30));

    ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
    // On 320×568: 860·1136/960·320/640 ≈ 508.83, the mapped y before any pinning.
    EXPECT_NEAR(F::setFrame({0, 860, 640, 100}).y(), 508.83f, 0.005f);
    // A pinned view: height 100·0.5 = 50, y = 568 − 50 = 518.
    EXPECT_EQ(F::create_view_with_frame({0, 860, 640, 100})->frame(), gfx::Rect(0, 518, 320, 50));
    // The sub table starts at 88·0.5 = 44 and stretches to 568 − 44 = 524 points high.
    EXPECT_EQ(F::create_sub_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page(
                  {0, 88, 640, 872}, nullptr, nullptr, false)
                  ->frame(),
              gfx::Rect(0, 44, 320, 524));
    // The plain table stretches even though its design frame stops at 500.
    EXPECT_EQ(F::create_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page(
                  {0, 0, 640, 500}, nullptr, nullptr, false)
                  ->frame()
                  .height(),
              568);
    auto label = F::create_sub_uilable_with_frame_with_text_with_color_with_text_color_font_align(
        {0, 20, 100, 40}, "x", gfx::Color::clearColor(), gfx::Color::blackColor(),
        gfx::Font::systemFont(10), gfx::TextAlignment::Left);
    // 20·1136/960·0.5 ≈ 11.83 shows that the sub label with font and alignment uses the top-level
    // mapping.
    EXPECT_NEAR(label->frame().y(), 11.83f, 0.005f);
    // Single precision in the written order: y·(2H)/(3W)·W/640, not y·H/960.
    EXPECT_EQ(F::setFrame({0, 11, 0, 0}).y(), 6.50833273f);
    EXPECT_NE(F::setFrame({0, 11, 0, 0}).y(), 6.50833321f);

    ui::Screen::setProfile(ui::Screen::Profile::iPhone6);
    const gfx::Rect r = F::setFrame({20, 20, 100, 40});
    // On 375×667 the width factor is 375/640 = 0.5859375, so x = 11.71875 and y ≈
    // 20·1334/1125·0.5859375 ≈ 13.8958.
    EXPECT_EQ(r.x(), 11.71875f);
    EXPECT_NEAR(r.y(), 13.8958f, 0.0001f);
    EXPECT_EQ(r.width(), 58.59375f);
    EXPECT_EQ(r.height(), 23.4375f);
}

TEST_F(CreateActiveFactoryTest, BottomRulesCompare959Point5And959) {
    ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
    struct Case {
        gfx::Rect design;
        bool atBottom;
    };
    const Case cases[] = {{{0, 859.5f, 640, 100}, true},
                          {{0, 859, 640, 100}, false},
                          {{0, 860.9f, 640, 100}, true},
                          {{0, 861, 640, 100}, false}};
    for (const auto& c : cases) {
        // ends_at_bottom must agree with the one-unit threshold that expected() uses.
        EXPECT_EQ(F::ends_at_bottom(c.design), c.atBottom) << c.design;
        auto pinned = F::create_view_with_frame(c.design);
        EXPECT_EQ(std::fabs(pinned->frame().maxY() - 568) < 0.001f, c.atBottom) << c.design;
        // The table is built to end where the case does, so the styled table's stretch rule
        // follows the same test.
        auto table =
            F::create_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page_style(
                {0, 100, 640, c.design.maxY() - 100}, nullptr, nullptr, false,
                ui::TableViewStyle::Plain);
        EXPECT_EQ(std::fabs(table->frame().maxY() - 568) < 0.001f, c.atBottom) << c.design;
    }
}

TEST_F(CreateActiveFactoryTest, ConvertersOnEveryScreen) {
    for (const auto& profile : kProfiles) {
        ui::Screen::setProfile(profile);
        const float W = profile.size.width, H = profile.size.height;
        const gfx::Rect d{30, 200, 300, 120};
        const gfx::Rect bottom{0, 600, 640, 360};
        EXPECT_EQ(F::fit_frame_to_bound(d), topLevel(d, W, H));
        EXPECT_EQ(F::fit_sub_frame_to_bound(d), sub(d, W));
        EXPECT_EQ(F::set_sub_table_frame(d), sub(d, W));
        // A frame ending at 960 stretches to the screen bottom: y = 600·W/640, height = H − y.
        EXPECT_EQ(F::set_sub_table_frame(bottom),
                  gfx::Rect(0, 600 * W / 640, W, H - 600 * W / 640));
        // The height-rate rect scales x and width by W/640, and y and height by H/960.
        EXPECT_EQ(F::fit_rect_for_height_rate_to_bound(d),
                  gfx::Rect(30 * W / 640, 200 * H / 960, 300 * W / 640, 120 * H / 960));
        for (float v : {1.0f, 11.0f, 88.0f, 959.5f}) {
            EXPECT_EQ(F::fit_x_to_bound(v), v * W / 640);
            EXPECT_EQ(F::fit_sub_y_to_bound(v), v * W / 640);
            EXPECT_EQ(F::fit_width_to_bound(v), v * W / 640);
            // fit_height_to_bound scales by the width; only the height-rate variant below uses
            // H/960.
            EXPECT_EQ(F::fit_height_to_bound(v), v * W / 640);
            EXPECT_EQ(F::fit_y_to_bound(v), v * H / 960);
            EXPECT_EQ(F::fit_height_for_height_rate_to_bound(v), v * H / 960);
        }
    }
}

TEST_F(CreateActiveFactoryTest, AutoresizeByAlignAndResizeType) {
    ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
    const float W = 320, H = 568;
    const gfx::Rect d{40, 100, 200, 300};
    struct Case {
        int align, type;
        gfx::Rect want;
    };
    // On 320×568: x = 20, w = 100, h0 = 150, h1 = h3 = 177.5, h2 = 568 − 330 = 238.
    const float x = 40 * W / 640, w = 200 * W / 640;
    const float h1 = 300 * H / 960, h2 = H - (960 - 300.0f) * W / 640,
                h3 = H - (960 - 300.0f) * H / 960, h0 = 300 * W / 640;
    // Align 1 keeps the bottom margin of 460 design units, scaled by width: (568 − 150) − 230 =
    // 188 for type 0. Align 4 centres: x = 110, y = 209. The pair 9/7 gives the same frame as 0/0.
    const Case cases[] = {
        {0, 0, {x, 100 * W / 640, w, h0}},
        {2, 1, {x, 100 * W / 640, w, h1}},
        {3, 2, {x, 100 * H / 960, w, h2}},
        {1, 0, {x, (H - h0) - (960 - 100.0f - 300) * W / 640, w, h0}},
        {1, 3, {x, (H - h3) - (960 - 100.0f - 300) * W / 640, w, h3}},
        {4, 0, {(W - w) / 2, (H - h0) / 2, w, h0}},
        {9, 7, {x, 100 * W / 640, w, h0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(F::autoresize_to_main_bound_align_resize_type(d, c.align, c.type), c.want)
            << c.align << "/" << c.type;
    // Type 2 keeps the width-scaled design space outside the frame: 660 units → 330 points.
    EXPECT_EQ(F::autoresize_to_main_bound_align_resize_type(d, 0, 2).height(), 238);
}

TEST_F(CreateActiveFactoryTest, FitViewToTheScreenWidth) {
    ui::Screen::setProfile(ui::Screen::Profile::iPhone4);
    const gfx::Rect view{0, 0, 320, 480};
    struct Case {
        gfx::Size picture;
        gfx::Rect view;
        gfx::Size want;
    };
    // A picture that fits inside the view keeps its size. Otherwise it is scaled to the view's
    // width, and if the height then exceeds the view it is scaled to the view's height instead.
    // 900×1600 would be 569 points high at width 320, so it becomes 270×480.
    const Case cases[] = {
        {{100, 100}, view, {100, 100}},
        {{1000, 1000}, view, {320, 320}},
        {{3000, 1000}, view, {320, 320 * 1000.0f / 3000}},
        {{750, 1000}, view, {320, 320 * 4.0f / 3}},
        {{1600, 900}, view, {320, 320 * 9.0f / 16}},
        {{1200, 900}, view, {320, 240}},
        {{900, 1600}, view, {480 * 9.0f / 16, 480}},
        {{300, 1000}, view, {480 * 300.0f / 1000, 480}},
        {{2000, 2000}, {0, 0, 768, 1024}, {768, 768}},
        {{700, 1000}, {0, 0, 768, 1024}, {700, 1000}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(F::fit_view_viewFrame(c.picture, c.view), c.want) << c.picture;
    // 320·1000/3000 ≈ 106.67, the height of the width-limited wide picture.
    EXPECT_NEAR(F::fit_view_viewFrame({3000, 1000}, view).height, 106.67f, 0.005f);
}

}  // namespace
