#pragma once

#include <memory>
#include <string>

#include "fnd/file.h"
#include "gfx/color.h"
#include "gfx/context.h"
#include "gfx/fixed_text_measurer.h"
#include "gfx/image.h"
#include "gfx/text_measurer.h"
#include "service/local_picture.h"
#include "support/app_test.h"
#include "support/fixture_people.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace zorvan::testing {

// The card blocks' fixture: a 320 by 568 window of the screen's size to put blocks in (taps go
// through hit testing), the fixed text metrics, and picture files written where the download client
// would put them.
class CardBlockTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        useVirtualClock();
        profile_ = ui::Screen::main().profile();
        ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window_->setBackgroundColor(gfx::Color::whiteColor());
        window_->makeKeyAndVisible();
        unit_ = ui::Screen::main().bounds().width() / 640;
    }
    void TearDown() override {
        window_.reset();
        ui::Screen::setProfile(profile_);
        AppTest::TearDown();
    }

    // A plain picture of one colour as the downloaded file of the address.
    static void writePicture(const std::string& url, const gfx::Color& colour) {
        fnd::file::createDirectories(local_picture::web_folder());
        gfx::Context c({40, 40}, 2, true);
        c.setFillColor(colour);
        c.fillRect({0, 0, 40, 40});
        auto path = local_picture::path(local_picture::web_folder(), url);
        ASSERT_TRUE(path);
        ASSERT_TRUE(c.makeImage()->writePNG(*path));
    }

    // A picture of the shared fixtures ("person-1001.jpg") as the downloaded file of the address.
    static void writeFixturePicture(const std::string& url, const std::string& fileName) {
        fnd::file::createDirectories(local_picture::web_folder());
        auto path = local_picture::path(local_picture::web_folder(), url);
        ASSERT_TRUE(path);
        ASSERT_TRUE(fnd::file::writeAtomic(*path, fixturePictureBytes(fileName)));
    }

    gfx::ScopedTextMeasurer fixed_{std::make_shared<gfx::FixedTextMeasurer>()};
    ui::Screen::Profile profile_;
    std::shared_ptr<ui::Window> window_;
    float unit_ = 0.5f;
};

}  // namespace zorvan::testing
