#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fnd/date.h"
#include "fnd/file.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "gfx/context.h"
#include "gfx/fixed_text_measurer.h"
#include "gfx/image.h"
#include "kit/GRTableViewHandler.h"
#include "kit/general_fun.h"
#include "service/chat/chet_info_db.h"
#include "src/service/service_test_fixture.h"
#include "support/fixture_people.h"
#include "ui/alert_view.h"
#include "ui/application.h"
#include "ui/screen.h"
#include "ui/view.h"
#include "ui/window.h"

namespace zorvan::testing {

// The chat screens against the loopback service: user "1" signed in, an empty chat database,
// a 320 × 568 screen with a visible window, the fixed text metrics and the virtual clock.
class ChatScreenTest : public ServiceTest {
  protected:
    static constexpr const char* kOwn = "1";
    static constexpr const char* kPartner = "100200";  // the one most chats are with

    void SetUp() override {
        ServiceTest::SetUp();
        ui::Application::resetShared();
        ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
        ui::View::setAnimationsEnabled(true);
        gfx::Image::setScreenScale(2);
        window_ = fnd::make<ui::Window>();
        window_->makeKeyAndVisible();
        signIn(kOwn);
        ASSERT_TRUE(chet_info_db::create_chet_db());
    }
    void TearDown() override {
        // An alert left on screen would belong to the next test.
        for (auto& alert : ui::AlertView::visibleAlertViews())
            alert->dismissWithClickedButtonIndex_animated(0, false);
        clock_->advance(1);
        fnd::RunLoop::main().drainTasks();
        window_.reset();
        ui::Application::resetShared();
        fnd::RunLoop::main().drainTasks();
        chet_info_db::close_connections();
        ServiceTest::TearDown();
    }

    // A conversation whose last message came `ago` seconds before now.
    static void conversation(const std::string& partner, double ago, const std::string& content,
                             const std::string& pic = "", const std::string& mp3 = "") {
        chet_info_db::replace_last_message_table_rec_id_pic_content_mp3_with_send_time(
            partner, kOwn, pic, content, mp3, fnd::date::format(fnd::Clock::nowSeconds() - ago));
    }
    static void unread(const std::string& partner, int times) {
        for (int i = 0; i < times; ++i)
            chet_info_db::update_chat_list_num_with_send_id_with_rec_id_with_type(partner, kOwn, 1);
    }
    static void named(const std::string& partner, const std::string& name,
                      const std::string& city = "") {
        general_fun::syn_info_with_droskid_with_send_id_with_dic(
            partner, kOwn, {{"receivername", name}, {"city", city}});
    }
    // A head picture file for the user: the head of the n-th fixture person, 120 pixels square
    // as the service hands heads out.
    static void headPicture(const std::string& userId, int person) {
        const auto& people = fixturePeople();
        auto head = fixturePictureCropped(
            "person-" + people[std::size_t(person) % people.size()].id + ".jpg", {120, 120});
        ASSERT_TRUE(head);
        ASSERT_TRUE(head->writePNG(fnd::Sandbox::documentsPath(userId)));
    }
    // The picture browser laid over the screen's view, if one is.
    static std::shared_ptr<GRTableViewHandler> pictureBrowser(const ui::View& screen) {
        for (const auto& view : screen.subviews())
            if (auto browser = std::dynamic_pointer_cast<GRTableViewHandler>(view)) return browser;
        return nullptr;
    }
    // The browser over the screen shows the pictures from the first; a tap takes it off the
    // screen and the screen lets go of it.
    static void expectBrowserThenTapItAway(const ui::View& screen,
                                           const std::vector<std::string>& pictures, int first) {
        std::weak_ptr<GRTableViewHandler> browser = pictureBrowser(screen);
        ASSERT_FALSE(browser.expired());
        EXPECT_EQ(browser.lock()->imageArr(), pictures);
        EXPECT_EQ(browser.lock()->data()->tableViewFirstShowRow(), first);
        EXPECT_EQ(browser.lock()->frame(), screen.bounds());
        browser.lock()->tapToStopPreview();
        EXPECT_FALSE(pictureBrowser(screen));
        drain();
        EXPECT_TRUE(browser.expired());
    }
    // Runs the main queue until nothing is left (tasks may queue more).
    static void drain() {
        for (int i = 0; i < 10; ++i)
            fnd::RunLoop::main().drainTasks();
    }

    gfx::ScopedTextMeasurer fixedText_{std::make_shared<gfx::FixedTextMeasurer>()};
    std::shared_ptr<ui::Window> window_;
};

}  // namespace zorvan::testing
