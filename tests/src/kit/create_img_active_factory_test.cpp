/*
 * Checks that create_img_active_factory turns design rectangles into frames for whichever screen
 * profile ui::Screen::setProfile last chose. The first test builds web views and compares each
 * frame with an expected one, including cases where the height is stretched to the screen bottom.
 * The second builds the same view from both this factory and create_active_factory and requires
 * equal frames. The profile has to be set before each build, because every frame is computed
 * against it.
 */
#include "kit/create_img_active_factory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ui_test.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/scroll_view.h"
#include "ui/table_view.h"
#include "ui/web/web_view.h"

namespace {

using zorvan::create_active_factory;
using zorvan::create_img_active_factory;
using I = create_img_active_factory;
using F = create_active_factory;

class CreateImgActiveFactoryTest : public zorvan::testing::UiTest {};

// The web view builder is the one the second test leaves out, because for tall designs its frame
// runs to the screen bottom instead of simply scaling.
TEST_F(CreateImgActiveFactoryTest, WebViewTakesTheSubMappingAndReachesTheBottom) {
    struct Case {
        ui::Screen::Profile profile;
        gfx::Rect design;
        gfx::Rect want;
    };
    // Traced from the cases: on iPhone5, design y 88 becomes 44 and width 640 becomes 320. Height
    // 872 becomes 524, so the bottom lands at 44+524=568 rather than at 872/2=436. Height 871.5 is
    // stretched the same way, while 871 gives the plain half 435.5 and 800 gives 400. On iPhone6
    // everything scales by 375/640, so y is about 51.56 and the height is 667 minus that.
    const std::vector<Case> cases = {
        {ui::Screen::Profile::iPhone5, {0, 88, 640, 872}, {0, 44, 320, 524}},
        {ui::Screen::Profile::iPhone5, {0, 88, 640, 800}, {0, 44, 320, 400}},
        {ui::Screen::Profile::iPhone5, {0, 88, 640, 871.5f}, {0, 44, 320, 524}},
        {ui::Screen::Profile::iPhone5, {0, 88, 640, 871}, {0, 44, 320, 435.5f}},
        {ui::Screen::Profile::iPhone4, {0, 88, 640, 872}, {0, 44, 320, 436}},
        {ui::Screen::Profile::iPhone6,
         {0, 88, 640, 872},
         {0, 88 * 375.0f / 640, 375, 667 - 88 * 375.0f / 640}},
    };
    for (const auto& c : cases) {
        // The profile is set inside the loop because consecutive cases switch between devices.
        ui::Screen::setProfile(c.profile);
        auto web = I::create_web_view_with_frame(c.design);
        ASSERT_TRUE(web);
        // Streaming c.design puts the input rectangle in the failure message, so a failing case
        // can be told apart.
        EXPECT_EQ(web->frame(), c.want) << c.design;
    }
}

// The builders it shares behave as the main factory's of the same name.
TEST_F(CreateImgActiveFactoryTest, SharedBuildersMatchTheMainFactory) {
    // One 2x2 image serves as the normal and highlight image for every image-taking builder, and
    // later as the background pattern.
    auto img = gfx::Image::filled(2, 2, gfx::Color::redColor());
    using Make = std::function<std::shared_ptr<ui::View>(const gfx::Rect&)>;
    // Each pair holds the same call made through this factory (first) and through the main factory
    // (second). The lambdas that need the image capture it with [=].
    const std::vector<std::pair<Make, Make>> pairs = {
        {[](auto& r) { return I::create_button_with_frame(r); },
         [](auto& r) { return F::create_button_with_frame(r); }},
        {[](auto& r) { return I::create_sub_button_with_frame(r); },
         [](auto& r) { return F::create_sub_button_with_frame(r); }},
        {[=](auto& r) {
             return I::
                 create_sub_button_with_frame_with_normal_img_with_highlight_img_with_target_with_touchup_sel(
                     r, img, img, nullptr, "");
         },
         [=](auto& r) {
             return F::
                 create_sub_button_with_frame_with_normal_img_with_highlight_img_with_target_with_touchup_sel(
                     r, img, img, nullptr, "");
         }},
        {[=](auto& r) {
             return I::create_imgview_with_frame_with_normal_img_with_highlight_img(r, img, img);
         },
         [=](auto& r) {
             return F::create_imgview_with_frame_with_normal_img_with_highlight_img(r, img, img);
         }},
        {[=](auto& r) {
             return I::create_sub_imgview_with_frame_with_normal_img_with_highlight_img(r, img,
                                                                                        img);
         },
         [=](auto& r) {
             return F::create_sub_imgview_with_frame_with_normal_img_with_highlight_img(r, img,
                                                                                        img);
         }},
        {[](auto& r) { return I::create_sub_view_with_frame(r); },
         [](auto& r) { return F::create_sub_view_with_frame(r); }},
        {[](auto& r) { return I::create_sub_uilable_with_frame_with_text_with_color(r, "x", {}); },
         [](auto& r) { return F::create_sub_uilable_with_frame_with_text_with_color(r, "x", {}); }},
        {[](auto& r) {
             return I::create_sub_scroll_with_frame_with_content_size_with_delegate_with_page(
                 r, {}, nullptr, true);
         },
         [](auto& r) {
             return F::create_sub_scroll_with_frame_with_content_size_with_delegate_with_page(
                 r, {}, nullptr, true);
         }},
        {[](auto& r) {
             return I::create_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page(
                 r, nullptr, nullptr, false);
         },
         [](auto& r) {
             return F::create_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page(
                 r, nullptr, nullptr, false);
         }},
        {[](auto& r) {
             return I::
                 create_sub_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page(
                     r, nullptr, nullptr, false);
         },
         [](auto& r) {
             return F::
                 create_sub_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page(
                     r, nullptr, nullptr, false);
         }},
    };
    // Every pair runs under two profiles and two designs: one small rectangle and one that starts
    // low at y 860. A builder that matches on only one profile or one position still fails.
    for (const auto& profile : {ui::Screen::Profile::iPhone4, ui::Screen::Profile::iPhone6}) {
        ui::Screen::setProfile(profile);
        for (const gfx::Rect& design : {gfx::Rect(10, 30, 200, 90), gfx::Rect(0, 860, 640, 100)}) {
            for (const auto& [img_made, main_made] : pairs)
                EXPECT_EQ(img_made(design)->frame(), main_made(design)->frame()) << design;
        }
        // The two fit helpers must also give the same result for the same input under each
        // profile.
        EXPECT_EQ(I::fit_width_to_bound(88), F::fit_width_to_bound(88));
        EXPECT_EQ(I::fit_height_to_bound(88), F::fit_height_to_bound(88));
    }
    auto view = fnd::make<ui::View>();
    // Only the pattern image's scale is checked: setting a background colour from the 2x2 image
    // must give a pattern image of scale 2.
    I::set_back_ground_color_with_img(view, img);
    EXPECT_EQ(view->backgroundColor().patternImage()->scale(), 2);
}

}  // namespace
