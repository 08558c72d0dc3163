#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fnd/file.h"
#include "fnd/run_loop.h"
#include "kit/nav_request_delegate.h"
#include "service/local_picture.h"
#include "src/service/service_test_fixture.h"
#include "support/people_lists.h"
#include "ui/application.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace zorvan::testing {

// Records what a list asks of its navigation.
class ListNavRecorder : public nav_request_delegate {
  public:
    void open_web_from_set_with_url(const std::string& url) override { opened.push_back(url); }
    void close_view() override { ++closes; }
    std::vector<std::string> opened;
    int closes = 0;
};

// A list screen against the loopback service answering the paged people rules: the test
// window, a navigation recorder, and waits for the list's requests.
class ResultsTest : public ServiceTest {
  protected:
    void SetUp() override {
        ServiceTest::SetUp();
        ui::Application::resetShared();
        ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
        PeopleLists::install(*stub_, [this](int n) { return picture(n); });
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        releaseWindow();
        window_.reset();
        fnd::RunLoop::main().drainTasks();
        ui::Application::resetShared();
        ServiceTest::TearDown();
    }

    // No head pictures unless a test gives them.
    virtual std::string picture(int) { return ""; }

    // Until the screen has taken every answer over and its queued steps ran.
    template <class Screen>
    void settle(Screen& screen) {
        ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return screen.requestsInFlight() == 0; }));
        fnd::RunLoop::main().drainTasks();
    }

    // The "limit" of every request the endpoint received, in order.
    std::vector<std::string> windows(const std::string& path) {
        std::vector<std::string> seen;
        for (const auto& call : stub_->calls(path))
            seen.push_back(call.text("limit"));
        return seen;
    }

    // Copies a demo picture to where the download of the address would have written it.
    void placePicture(const std::string& url, const std::string& demoName) {
        auto bytes = fnd::file::read(std::string(ZORVAN_SOURCE_DIR) + "/resources/demo/pictures/" +
                                     demoName);
        ASSERT_TRUE(bytes);
        auto path = local_picture::path(local_picture::web_folder(), url);
        ASSERT_TRUE(path);
        fnd::file::createDirectories(local_picture::web_folder());
        ASSERT_TRUE(fnd::file::writeAtomic(*path, *bytes));
    }

    // Answers of one window ("20,20") of the endpoint wait until releaseWindow, so a later
    // request can be answered first.
    void holdWindow(const std::string& path, const std::string& window) {
        auto latch = latch_ = std::make_shared<WindowLatch>();
        auto rules = path == kSearch ? &PeopleLists::search : &PeopleLists::rankList;
        stub_->answer(path, [this, latch, window, rules](const ServiceCall& call) {
            if (call.text("limit") == window) {
                std::unique_lock lock(latch->mutex);
                ++latch->waiting;
                fnd::RunLoop::main().wake();
                latch->released.wait(lock, [&] { return latch->open; });
            }
            return rules(call, [this](int n) { return picture(n); }, {});
        });
    }
    int windowsWaiting() {
        if (!latch_) return 0;
        std::lock_guard lock(latch_->mutex);
        return latch_->waiting;
    }
    void releaseWindow() {
        if (!latch_) return;
        {
            std::lock_guard lock(latch_->mutex);
            latch_->open = true;
        }
        latch_->released.notify_all();
    }

    static constexpr const char* kSearch = "/mobile_app/event/search.php";
    static constexpr const char* kRank = "/mobile_app/event/get_hot_list.php";

    struct WindowLatch {
        std::mutex mutex;
        std::condition_variable released;
        bool open = false;
        int waiting = 0;
    };
    std::shared_ptr<WindowLatch> latch_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ListNavRecorder> nav_ = std::make_shared<ListNavRecorder>();
};

}  // namespace zorvan::testing
