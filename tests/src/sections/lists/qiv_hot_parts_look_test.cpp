// Pictures of the home parts as a user sees them: top bar, carousel and tile grid in both
// layouts, filled from the service fixtures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fnd/file.h"
#include "fnd/json.h"
#include "gfx/pango_text_measurer.h"
#include "sections/lists/qiv_hot_ad_bar.h"
#include "sections/lists/qiv_hot_tag_model.h"
#include "sections/lists/qiv_hot_tag_view.h"
#include "sections/lists/qiv_hot_top_bar.h"
#include "src/sections/lists/home_screen_fixture.h"
#include "support/app_test.h"
#include "support/fixtures.h"
#include "support/screens.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace zorvan::testing {
namespace {

// No service stub is used; the model is fed parsed fixtures through its success callback, so no
// request is made.
class HotPartsLookTest : public AppTest {};

TEST_F(HotPartsLookTest, BothLayoutsLookRight) {
    struct Case {
        const char* fixture;
        const char* picture;
    };
    const std::vector<Case> cases = {
        {"service/home_top_photographer.json", "home_parts_photographer.png"},
        {"service/home_top_model.json", "home_parts_model.png"},
    };
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        auto answer = fnd::json::parse(fnd::file::read(fixturePath(c.fixture)).value_or(""));
        ASSERT_TRUE(answer);
        auto model = fnd::make<qiv_hot_tag_model>();
        model->init();
        // Tiles and adverts each arrive under their own tag into the same model.
        model->qiv_hot_req_success_with_data_with_tag(*answer, qiv_hot_tag_model::kTileTag);
        auto adAnswer = fnd::json::parse(
            fnd::file::read(fixturePath("service/home_ad_three.json")).value_or(""));
        ASSERT_TRUE(adAnswer);
        model->qiv_hot_req_success_with_data_with_tag(*adAnswer, qiv_hot_tag_model::kAdTag);
        placeHomeAdvertPictures();

        // unit maps the 640-wide design to screen points; for a screen 320 wide it is 0.5, making
        // the bar 44 tall.
        const float w = ui::Screen::main().bounds().width(), unit = w / 640;
        auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window->setBackgroundColor(gfx::Color::whiteColor());
        window->makeKeyAndVisible();
        auto bar = fnd::make<qiv_hot_top_bar>();
        bar->initWithFrame_with_city({0, 20, w, 88 * unit}, model->get_city());
        window->addSubview(bar);
        auto ads = fnd::make<qiv_hot_ad_bar>();
        // Under the bar, as the home table places its rows below it.
        const float top = 20 + 88 * unit;
        auto adverts = fnd::make<GRAdvertiseData>();
        adverts->setAdDataArray(model->get_ad_array());
        ads->initWithFrame_data({10 * unit, top + 10 * unit, 620 * unit, 290 * unit}, adverts);
        ads->setBackgroundColor(gfx::Color::white(0.85f));
        // Stopping the timer keeps the first advert page in the picture.
        ads->close_timer();
        window->addSubview(ads);
        auto grid = fnd::make<qiv_hot_tag_view>();
        // The grid starts 310 units under the bar: a 10 gap, 290 of carousel and another 10.
        grid->initWithFrame({0, top + 310 * unit, w, 610 * unit});
        grid->refresh_hot_camera_tag_by_info_isModel(model->get_info_dic(), model->isModel());
        window->addSubview(grid);

        auto picture = ui::render(*window);
        ASSERT_TRUE(picture);
        EXPECT_TRUE(picture->writePNG(screenPath(c.picture)));
    }
}

}  // namespace
}  // namespace zorvan::testing
