/*
 * Helpers for the demo window tests. One lays out an alert with the program's own ui code on the
 * iPhone5 profile and finds where a titled button's centre falls in window pixels. The other signs
 * in through the Mine tab's sign-in page and then reopens the Mine tab once the program is back
 * home.
 */
#include "src/app/program/demo_window_test.h"

#include "ui/alert_view.h"
#include "ui/button.h"
#include "ui/screen.h"

namespace zorvan::testing {

gfx::Point alertButtonPixel(const std::string& title, const std::string& message,
                            std::optional<std::string> cancel, std::vector<std::string> others,
                            const std::string& button) {
    // The program's screen: 320 x 568 points at scale 2.
    ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
    auto alert = ui::AlertView::create(title, message, {}, std::move(cancel), std::move(others));
    alert->show();
    gfx::Point at{-1, -1};
    for (int i = 0; i < alert->numberOfButtons(); ++i) {
        if (alert->buttonTitleAtIndex(i) != button) continue;
        auto frame = alert->buttons()[std::size_t(i)]->frame();
        const float scale = ui::Screen::main().scale();
        // Button frames are relative to the alert, so its origin is added before scaling: a button
        // centred at 130,100 in an alert at 30,200 gives (160*2, 300*2) = 320,600. Repeated titles
        // keep the last match, and no match leaves -1,-1.
        at = {(alert->frame().origin.x + frame.midX()) * scale,
              (alert->frame().origin.y + frame.midY()) * scale};
    }
    alert->dismissWithClickedButtonIndex_animated(0, false);
    return at;
}

void DemoWindowTest::signInOnTheMineTab(const std::string& phone) {
    auto signInPage = [](const gfx::Image& shot) {
        return near(shot.pixel(320, 900), 234, 234, 234, 0);
    };
    ASSERT_TRUE(clickUntilShown({560, 1090}, signInPage)) << "the sign-in page never opened";
    ASSERT_EQ(clickAt(320, 213), 0);
    ASSERT_EQ(typeText(phone), 0);
    ASSERT_EQ(clickAt(320, 303), 0);
    ASSERT_EQ(typeText(service_->signInCode()), 0);
    // Counted before the click so the wait below sees this sign-in's own request.
    const auto asked = service_->stub().count("/app/login.php");
    ASSERT_EQ(clickAt(320, 413), 0);
    // Signed in, the program goes back to the home screen; the Mine tab then shows the page.
    ASSERT_TRUE(eventually(
        [&] {
            auto shot = capture();
            return service_->stub().count("/app/login.php") > asked && shot &&
                   showsHomeTiles(*shot);
        },
        kPatienceSeconds))
        << "not back home after signing in";
    // This second Mine click counts as done once the home tiles are gone, whatever page replaces
    // them.
    auto mine =
        clickUntilShown({560, 1090}, [&](const gfx::Image& shot) { return !showsHomeTiles(shot); });
    if (!mine && window_.lastCapture())
        window_.lastCapture()->writePNG(screenPath("zorvan-demo-window-signin-unsettled.png"));
    ASSERT_TRUE(mine) << "the Mine page never showed";
}

}  // namespace zorvan::testing
