#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/upload/uploadlib/drosk/CLReporting.h"
#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "gfx/image.h"
#include "kit/QVStatisticsDataCenter.h"
#include "sections/lists/GRHotFoundData.h"
#include "sections/lists/hot_found_list_base.h"
#include "sections/lists/hot_more_and_web_delegate.h"
#include "service/GRHotRankData.h"
#include "service/local_picture.h"
#include "service/net_word_img_down_load.h"
#include "src/service/service_test_fixture.h"
#include "support/fixture_people.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/table_view.h"
#include "ui/table_view_cell.h"
#include "ui/window.h"

namespace zorvan::testing {

// Stands in for the navigation that opened the screen and notes what it is asked to open.
class HotFoundRouter : public fnd::Object, public nav_request_delegate {
  public:
    void open_web_from_set_with_url(const std::string& url) override { urls.push_back(url); }
    void open_new_web_view_with_url(const std::string& url) override { newViews.push_back(url); }
    void close_view() override { ++closes; }
    std::vector<std::string> urls;
    std::vector<std::string> newViews;
    int closes = 0;
};

// A navigation that opens whole ranked lists itself.
class HotMoreRouter : public HotFoundRouter, public hot_more_and_web_delegate {
  public:
    void open_hot_more_view_by_data(const std::shared_ptr<GRHotRankData>& data) override {
        queries.push_back(data ? data->queryStyleStr() : "<null>");
    }
    std::vector<std::string> queries;
};

// The hot lists or discover screen against the loopback service, shown full-screen in a
// window of 320 by 568 points at scale 2.
class HotFoundScreenTest : public ServiceTest {
  protected:
    static constexpr const char* kHotAdPath = "/mobile_app/event/get_hot_ad.php";
    static constexpr const char* kHotDataPath = "/mobile_app/event/get_hot_data.php";
    static constexpr const char* kFoundPath = "/mobile_app/event/get_find_index.php";

    void SetUp() override {
        ServiceTest::SetUp();
        ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
        gfx::Image::setScreenScale(2);
        CLReporting::release_instance();
        QVStatisticsDataCenter::release_instance();
        router_ = std::make_shared<HotFoundRouter>();
    }
    void TearDown() override {
        window_.reset();
        screen_.reset();
        drain();
        CLReporting::release_instance();
        QVStatisticsDataCenter::release_instance();
        ServiceTest::TearDown();
    }

    // The screen as the router makes it, shown in a window.
    template <class Screen>
    std::shared_ptr<Screen> open() {
        auto data = std::make_shared<GRHotFoundData>();
        data->setDelegate(router_);
        data->setController(router_);
        auto screen = std::make_shared<Screen>();
        screen->initWithData(data);
        screen->setNav_delegate(router_);
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window_->setRootViewController(screen);
        window_->makeKeyAndVisible();
        screen_ = screen;
        ui::render(*window_);
        return screen;
    }

    // Runs every pass, decode and main-thread hand-over queued so far.
    // Generous: a loaded machine or a sanitizer build takes many seconds for what takes
    // milliseconds otherwise; the waits end as soon as their condition holds.
    static constexpr double kPatienceSeconds = 90;

    void settle() {
        for (int round = 0; round < 3; ++round) {
            if (screen_) {
                EXPECT_TRUE(fnd::RunLoop::main().runUntil([this] { return screen_->passes() == 0; },
                                                          kPatienceSeconds))
                    << "the screen's passes never ended";
            }
            drain();
        }
        if (window_) ui::render(*window_);
    }
    static void drain() {
        fnd::dispatch::waitForBackgroundIdle(kPatienceSeconds);
        while (fnd::RunLoop::main().runOnce(0)) {
        }
    }

    // A downloaded picture's file, as the picture client leaves it.
    static void putPicture(const std::string& url,
                           gfx::Color color = gfx::Color::rgb255(90, 140, 200), int width = 60,
                           int height = 80) {
        auto path = local_picture::path(local_picture::web_folder(), url);
        ASSERT_TRUE(path);
        fnd::file::createDirectories(local_picture::web_folder());
        ASSERT_TRUE(gfx::Image::filled(width, height, color)->writeJPEG(*path, 0.9f));
    }
    // A picture of the shared fixtures cropped to the shape, as the downloaded file of the address.
    static void putFixturePicture(const std::string& url, const std::string& fileName, int width,
                                  int height) {
        auto path = local_picture::path(local_picture::web_folder(), url);
        ASSERT_TRUE(path);
        fnd::file::createDirectories(local_picture::web_folder());
        auto photo = fixturePictureCropped(fileName, gfx::Size(float(width), float(height)));
        ASSERT_TRUE(photo);
        ASSERT_TRUE(photo->writeJPEG(*path, 0.9f));
    }
    static void announce(const std::string& url) {
        fnd::NotificationCenter::defaultCenter().postValue(
            net_word_img_down_load::kPictureWrittenNotification, url);
    }

    // The cell the table builds for the row (shown or not).
    std::shared_ptr<ui::TableViewCell> cell(int section, int row) {
        auto table = screen_->tableView();
        return screen_->tableView_cellForRowAtIndexPath(*table, {section, row});
    }
    // The row's cell on screen, scrolled to the top when needed (for taps through the window).
    std::shared_ptr<ui::TableViewCell> shownCell(int section, int row) {
        auto table = screen_->tableView();
        table->scrollToRowAtIndexPath_atScrollPosition_animated(
            {section, row}, ui::TableViewScrollPosition::Top, false);
        ui::render(*window_);
        return table->cellForRowAtIndexPath({section, row});
    }
    template <class View>
    std::shared_ptr<View> viewIn(const std::shared_ptr<ui::TableViewCell>& c, int tag) {
        return c ? std::dynamic_pointer_cast<View>(c->viewWithTag(tag)) : nullptr;
    }

    std::shared_ptr<HotFoundRouter> router_;
    std::shared_ptr<hot_found_list_base> screen_;
    std::shared_ptr<ui::Window> window_;
};

}  // namespace zorvan::testing
