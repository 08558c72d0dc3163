// A sample screen made only of the kit's factories and shared widgets, drawn at 320 × 568 with
// the picker sheet open, kept as screens/kit_sample_screen.png (and the screen before the sheet
// opens as kit_sample_screen_closed.png).
#include <gtest/gtest.h>

#include "fnd/selector_table.h"
#include "gfx/context.h"
#include "gfx/path.h"
#include "kit/GRMsgStatusTipView.h"
#include "kit/GRPageControl.h"
#include "kit/GRPageNumControl.h"
#include "kit/GRPickerViewController.h"
#include "kit/GRUserInfoCell.h"
#include "kit/create_active_factory.h"
#include "kit/kitrel_top_bar.h"
#include "platform/ui/ui_test.h"
#include "support/fixture_people.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/testing.h"
#include "ui/testing_alert.h"

namespace {

using namespace zorvan;
using factory = create_active_factory;

// Accent colour for the book button's normal picture. Its second picture uses the darker (220, 50,
// 100).
const gfx::Color kAccent = gfx::Color::rgb255(255, 73, 120);

// Pictures the sample needs that the bundle does not hold, drawn here.
gfx::ImagePtr drawn(gfx::Size size, const std::function<void(gfx::Context&)>& draw) {
    // Each drawn picture is made at scale 2 in a context of the given size.
    gfx::Context context(size, 2, false);
    draw(context);
    return context.makeImage();
}

// A left-pointing chevron, stroked 2.5 wide with round caps and joins, in a 40 × 44 box. The top
// bar is given two copies, at grey 0.2 and grey 0.6.
gfx::ImagePtr backArrow(const gfx::Color& color) {
    return drawn({40, 44}, [&](gfx::Context& c) {
        c.setStrokeColor(color);
        c.setLineWidth(2.5f);
        c.setLineCap(gfx::LineCap::Round);
        c.setLineJoin(gfx::LineJoin::Round);
        c.beginPath();
        c.moveTo({24, 13});
        c.lineTo({15, 22});
        c.lineTo({24, 31});
        c.strokeCurrentPath();
    });
}

// A 40 × 40 fill with corners of radius 6, passed through stretchable(8, 8) so it can be sized to
// the button frames.
gfx::ImagePtr roundedFill(const gfx::Color& color) {
    return drawn({40, 40},
                 [&](gfx::Context& c) {
                     c.setFillColor(color);
                     c.fillPath(gfx::Path::roundedRect({0, 0, 40, 40}, 6));
                 })
        ->stretchable(8, 8);
}

// Owns every widget on the sample screen and serves as top-bar delegate, picker delegate and
// selector target. Button and tip selectors are named as strings and resolved through table().
class SampleScreen : public fnd::Object, public qiv_top_bar_delegate, public GRPickerViewDelegate {
  public:
    void build(ui::Window& window) {
        // build needs the screen to be owned by a shared pointer already, as fnd::make gives it in
        // the test.
        auto self = shared_from_this();
        root = fnd::make<ui::View>(gfx::Rect(0, 0, 320, 568));
        root->setBackgroundColor(gfx::Color::white(0.95f));
        window.addSubview(root);

        // The bar starts below a 20-point strip. Its height goes through fit_height_to_bound,
        // while x, y and width are given directly.
        bar = kitrel_top_bar::create(
            {0, 20, 320, factory::fit_height_to_bound(88)}, backArrow(gfx::Color::white(0.2f)),
            backArrow(gfx::Color::white(0.6f)), nullptr, nullptr, "选择城市");
        bar->setTop_delegate(std::dynamic_pointer_cast<qiv_top_bar_delegate>(self));
        root->addSubview(bar);

        // The tip view is given self as target with the selector "reload:", which table() maps to
        // reloadTapped.
        tip = GRMsgStatusTipView::create({0, 64, 320, factory::fit_height_to_bound(80)}, 0, self,
                                         "reload:");
        tip->setHidden(false);
        root->addSubview(tip);

        root->addSubview(
            factory::create_sub_uilable_with_frame_with_text_with_color_with_text_color_font_align(
                {30, 200, 580, 56}, "约一次外拍", gfx::Color::clearColor(),
                gfx::Color::white(0.13f),
                gfx::Font::boldSystemFont(factory::fit_width_to_bound(36)),
                gfx::TextAlignment::Left));
        root->addSubview(
            factory::create_sub_uilable_with_frame_with_text_with_color_with_text_color_font_align(
                {30, 262, 580, 40}, "选好城市，看看附近的模特和摄影师", gfx::Color::clearColor(),
                gfx::Color::white(0.45f), gfx::Font::systemFont(factory::fit_width_to_bound(26)),
                gfx::TextAlignment::Left));

        // The cell is filled from the first fixture person. Its subtitle joins role, city and tips
        // with " · ".
        auto cell = GRUserInfoCell::create(ui::TableViewCellStyle::Default, "person", self);
        cell->setFrame({0, factory::fit_y_to_bound(320), 320, factory::fit_height_to_bound(160)});
        cell->setBackgroundColor(gfx::Color::whiteColor());
        const auto& person = zorvan::testing::fixtureModel(0);
        cell->setHeadImage(zorvan::testing::fixtureHead(person));
        cell->setTitle(person.name);
        cell->setSubTitle(person.roleName + " · " + person.city + " · " + person.tips);
        root->addSubview(cell);

        // The book button sends "book:" to self on touch-up, resolved through table() to
        // bookTapped.
        book = factory::
            create_button_with_frame_with_normal_img_with_highlight_img_with_title_with_target_with_touchup_sel(
                {40, 540, 560, 84}, roundedFill(kAccent),
                roundedFill(gfx::Color::rgb255(220, 50, 100)), "立即预约", self, "book:");
        root->addSubview(book);
        // This button gets tag 7 and selector "later:" with self as delegate, plus a white rounded
        // background for its normal state.
        auto later =
            factory::create_button_with_frame_with_title_with_tag_with_selector_with_delegate(
                {40, 640, 560, 84}, "稍后再说", 7, "later:", self);
        later->setBackgroundImage_forState(roundedFill(gfx::Color::whiteColor()),
                                           ui::ControlState::Normal);
        root->addSubview(later);

        // A dark carousel holds an aspect-filled advert, page dots and a page number. Both
        // controls start on page 2 of 5.
        auto carousel = factory::create_view_with_frame({0, 750, 640, 170});
        carousel->setBackgroundColor(gfx::Color::rgb255(60, 64, 76));
        auto advert = fnd::make<ui::ImageView>(carousel->bounds());
        advert->setImage(zorvan::testing::fixturePicture("home-advert-1.jpg"));
        advert->setContentMode(ui::ContentMode::ScaleAspectFill);
        advert->setClipsToBounds(true);
        carousel->addSubview(advert);
        root->addSubview(carousel);
        float h = carousel->frame().height();
        // The dots hug the bottom of the carousel, using its height h minus the fitted 40.
        dots = GRPageControl::create(
            {0, h - factory::fit_height_to_bound(40), 320, factory::fit_height_to_bound(40)});
        dots->setNumberOfPages(5);
        dots->setCurrentPage(2);
        carousel->addSubview(dots);
        number = GRPageNumControl::create({260, 8, 50, 24});
        number->setNumberOfPages(5);
        number->setCurrentPage(2);
        carousel->addSubview(number);
    }

    // The default object chooses 广东/深圳, which is index 1 of the value list, so the wheel's second
    // column opens on row 1.
    void openPicker() {
        auto data = fnd::make<GRPickerViewData>();
        data->setKeyComponentsArr({"广东", "北京", "上海", "浙江"});
        data->setValueComponentsArr({"广州", "深圳", "珠海", "佛山"});
        auto chosen = fnd::make<GRPickerObject>();
        chosen->setKeyComponentStr("广东");
        chosen->setValueComponentStr("深圳");
        data->setDefaultObj(chosen);
        picker = GRPickerViewController::create(data);
        picker->setDelegate(std::dynamic_pointer_cast<GRPickerViewDelegate>(shared_from_this()));
        // The picker's view is added over everything on root and takes the touches until close
        // removes it.
        root->addSubview(picker->view());
    }

    // Cancelling and choosing both end in close. The answer is "cancel", or key/value with an
    // empty value when the value is absent.
    void pickerControllerDidCancel(GRPickerViewController&) override { close("cancel"); }
    void pickerController_selectObject(GRPickerViewController&,
                                       std::shared_ptr<GRPickerObject> object) override {
        close(object->keyComponentStr() + "/" + object->valueComponentStr().value_or(""));
    }
    void close(std::string answer) {
        picked = std::move(answer);
        picker->view()->removeFromSuperview();
        // After close, picker is null, so the test reads the picker's widgets before it confirms.
        picker.reset();
    }
    void qiv_top_bar_select_left() override { events.push_back("back"); }
    void bookTapped() { events.push_back("book"); }
    void laterTapped() { events.push_back("later"); }
    void reloadTapped() { events.push_back("reload"); }

    // Built once, on first use, as a function-local static shared by every SampleScreen. It maps
    // selector names to member functions.
    static const fnd::SelectorTable& table() {
        static const fnd::SelectorTable t = fnd::SelectorTable()
                                                .add("book:", &SampleScreen::bookTapped)
                                                .add("later:", &SampleScreen::laterTapped)
                                                .add("reload:", &SampleScreen::reloadTapped);
        return t;
    }
    const fnd::SelectorTable* selectors() const override { return &table(); }

    std::shared_ptr<ui::View> root;
    std::shared_ptr<kitrel_top_bar> bar;
    std::shared_ptr<GRMsgStatusTipView> tip;
    std::shared_ptr<ui::Button> book;
    std::shared_ptr<GRPageControl> dots;
    std::shared_ptr<GRPageNumControl> number;
    std::shared_ptr<GRPickerViewController> picker;
    std::string picked;
    std::vector<std::string> events;
};

class SampleScreenTest : public zorvan::testing::UiTest {};

TEST_F(SampleScreenTest, DrawsAt320By568WithThePickerOpen) {
    // Labels are measured with the pango measurer for this test only.
    gfx::ScopedTextMeasurer realText(gfx::TextMeasurer::pango());
    auto screen = fnd::make<SampleScreen>();
    screen->build(window());
    // Saves the screen as it looks before the picker opens.
    EXPECT_TRUE(ui::render(window())->writePNG(
        zorvan::testing::screenPath("kit_sample_screen_closed.png")));
    screen->openPicker();

    auto picture = ui::render(window());
    ASSERT_TRUE(picture);
    // The 320 × 568 window renders at 640 × 1136, so points are doubled when pixels are read
    // below.
    EXPECT_EQ(picture->pixelWidth(), 640);
    EXPECT_EQ(picture->pixelHeight(), 1136);
    EXPECT_TRUE(picture->writePNG(zorvan::testing::screenPath("kit_sample_screen.png")));

    // The sheet is drawn white over a veil that darkens the rest below the status bar.
    gfx::Rect sheet = screen->picker->bgView()->frame();
    // Takes a point 10 in and 90 down inside the sheet and converts it to window coordinates
    // (nullptr), then doubles it to index the picture.
    gfx::Point inside = screen->picker->view()->convertPoint_toView(
        {sheet.minX() + 10, sheet.minY() + 90}, nullptr);
    auto px = picture->pixel(int(inside.x * 2), int(inside.y * 2));
    EXPECT_GT(px.r, 240);
    // Pixel (20, 120) is point (10, 60), on the top bar. Pixel (20, 20) is point (10, 10), in the
    // strip above it. Both must read dark.
    auto barPixel = picture->pixel(20, 20 * 2 + 80);
    EXPECT_LT(barPixel.r, 120);
    auto stripPixel = picture->pixel(20, 20);
    EXPECT_LT(stripPixel.r, 120);

    // Underneath, the screen answers as it was built; the sheet takes the touches while open.
    auto wheel = screen->picker->pickerView();
    EXPECT_EQ(wheel->selectedRowInComponent(1), 1);
    // While the sheet is open, a tap on the book button must not land.
    EXPECT_FALSE(ui::testing::tap(*screen->book));
    // Row 2 of column 1 is 珠海. Confirming with the sure button closes the picker through the
    // delegate.
    ASSERT_TRUE(ui::testing::choosePickerRow(*wheel, 2, 1));
    EXPECT_TRUE(ui::testing::tap(*screen->picker->sureButton()));
    EXPECT_EQ(screen->picked, "广东/珠海");
    clock().advance(1);
    EXPECT_TRUE(ui::testing::tap(*screen->book));
    EXPECT_TRUE(ui::testing::tap(*screen->bar->leftButton()));
    // Only the book tap and the back tap were recorded; the tap blocked earlier added nothing.
    EXPECT_EQ(screen->events, (std::vector<std::string>{"book", "back"}));
}

}  // namespace
