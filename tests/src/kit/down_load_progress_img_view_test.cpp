/*
 * Runs a down_load_progress_img_view against a local HTTP server. The server answers a 404, then a
 * body that is not a picture, then a real JPEG. Each failure must reach the delegate, mark the
 * view failed and show a retry picture, and a tap must start the next attempt. Success must hand
 * the picture to the delegate without keeping it on the view.
 */
#include "kit/down_load_progress_img_view.h"

#include <gtest/gtest.h>

#include "fnd/run_loop.h"
#include "platform/ui/ui_test.h"
#include "support/http_server.h"
#include "ui/testing.h"

namespace {

using zorvan::down_load_img_delegate;
using zorvan::down_load_progress_img_view;
using zorvan::testing::HttpServer;
using zorvan::testing::Reply;

// Delegate that records every picture delivered and counts failures, so the test can wait on
// either.
struct Receiver : down_load_img_delegate {
    std::vector<gfx::ImagePtr> pictures;
    int failures = 0;
    void down_load_img_success(const gfx::ImagePtr& image) override { pictures.push_back(image); }
    void down_load_img_fail() override { ++failures; }
};

class DownloadingPictureViewTest : public zorvan::testing::UiTest {
  protected:
    bool settle(const std::function<bool()>& done) {
        // Spins the main run loop until done returns true or the limit of 10 passes. The return
        // value tells the caller whether the condition was met.
        return fnd::RunLoop::main().runUntil(done, 10);
    }
    HttpServer server_;
    std::shared_ptr<Receiver> receiver_ = std::make_shared<Receiver>();
};

TEST_F(DownloadingPictureViewTest, FailureOffersARetryThatATapStarts) {
    struct Case {
        Reply reply;
        bool succeeds;
    };
    const std::string jpeg = gfx::Image::filled(6, 4, gfx::Color::redColor())->encodeJPEG(0.9f);
    const std::vector<Case> steps{
        {Reply::text("gone", 404), false},
        {Reply::text("not a picture"), false},
        {Reply::text(jpeg), true},
    };
    auto view =
        down_load_progress_img_view::create({10, 10, 60, 60}, server_.url("/p.jpg"), receiver_);
    window().addSubview(view);
    view->start();
    int expectedFailures = 0;
    for (const Case& step : steps) {
        server_.route("GET", "/p.jpg", step.reply);
        // The first attempt comes from start(); every later attempt has to come from tapping the
        // failed view. The route is replaced before the tap, so the new request gets the new
        // reply.
        if (expectedFailures > 0) {
            ASSERT_TRUE(ui::testing::tap(*view));
        }
        if (step.succeeds) {
            ASSERT_TRUE(settle([&] { return !receiver_->pictures.empty(); }));
            EXPECT_EQ(receiver_->pictures[0]->pixelWidth(), 6);
            // After success the view holds no image, because the picture is handed to the receiver
            // instead.
            EXPECT_FALSE(view->image());
            EXPECT_FALSE(view->isFailed());
        } else {
            ++expectedFailures;
            ASSERT_TRUE(settle([&] { return receiver_->failures == expectedFailures; }));
            EXPECT_TRUE(view->isFailed());
            ASSERT_TRUE(view->image());
            // The failure picture is 50 pixels wide, which sets it apart from the 6-pixel
            // download.
            EXPECT_EQ(view->image()->pixelWidth(), 50);
        }
    }
    // Done: a further tap asks nothing.
    const auto asked = server_.requestCount();
    ui::testing::tap(*view);
    EXPECT_EQ(server_.requestCount(), asked);
}

}  // namespace
