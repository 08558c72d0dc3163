// Picture and voice bubbles: where their files are looked up, what is asked of the picture
// client, their sizes, masks and duration texts.
#include <gtest/gtest.h>

#include "bubble_test_fixture.h"
#include "fnd/plist.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "service/picture_download.h"
#include "ui/shape_layer.h"

namespace zorvan::testing {
namespace {

class BubbleMediaTest : public BubbleTest {
  protected:
    // An address the picture client gave up on (a closed port on this machine).
    std::string failedAddress(const std::string& name) {
        std::string url = "http://127.0.0.1:9/" + name;
        auto pictures = net_word_img_down_load::share_instance()->pictures();
        pictures->request({{"data_url", url}, {"never_down", true}});
        pictures->start_worker();
        auto failed = [&] {
            auto list = pictures->fail_urls();
            return std::find(list.begin(), list.end(), url) != list.end();
        };
        EXPECT_TRUE(fnd::RunLoop::main().runUntil(failed, 10));
        requests.clear();
        return url;
    }
    static bool anyInk(const gfx::ImagePtr& image, const gfx::Rect& rect) {
        for (int y = static_cast<int>(rect.y()); y < static_cast<int>(rect.maxY()); ++y)
            for (int x = static_cast<int>(rect.x()); x < static_cast<int>(rect.maxX()); ++x)
                if (image->pixel(x, y).a > 0) return true;
        return false;
    }
};

TEST_F(BubbleMediaTest, VoiceWidthFactorByDuration) {
    struct Case {
        double seconds;
        double factor;
    };
    // 1 s and 1.9 s are equally wide; from 2 s it grows by a fifteenth a second up to 10 s.
    for (const Case& c : std::vector<Case>{{0.3, 1.0 / 3},
                                           {1, 1.0 / 3},
                                           {1.9, 1.0 / 3},
                                           {2, 0.4},
                                           {9.9, 8.9 / 15 + 1.0 / 3},
                                           {10, 1},
                                           {12, 1}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_NEAR(QuillanCell::voice_width_factor(c.seconds), c.factor, 1e-9);
    }
}

TEST_F(BubbleMediaTest, VoiceBubbleFromStoredDuration) {
    struct Case {
        const char* name;
        int stored;  // -1: nothing stored, no file
        int side;
        float bubbleWidth;  // without the 40 points of the duration text
        int repeats;
        bool dot;
    };
    // Cell 320 wide: half is 160 points.
    const std::vector<Case> cases = {
        {"1 second", 1, 1, 160.0f / 3, 1, true},
        {"12 seconds, half the width", 12, 0, 160, 12, false},
        {"0 seconds shows at least 0.6", 0, 1, 160.0f / 3, 1, true},
        {"unknown: the 2-second width", -1, 1, 0.4f * 160, 1, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Durations are kept under the voice's local file name.
        const std::string url = "http://m.example/voice" + std::to_string(n++) + ".spx";
        const std::string name = local_picture::name(url);
        if (c.stored >= 0) {
            ASSERT_TRUE(chet_info_db::insert_voice_file_name_time(name, c.stored));
        }
        auto data = bubble("v", c.side, "", url);
        data->mp3_read = c.side == 1 ? 0 : 1;
        requests.clear();
        auto cell = cellFor(data);
        const float full = c.bubbleWidth + 40;
        const float x = c.side == 1 ? 60 : 260 - full;
        expectNear(cell->bubbleImage()->frame(), {x, 0, full, 40});
        EXPECT_EQ(cell->bubbleImage()->animationRepeatCount(), c.repeats);
        EXPECT_EQ(cell->bubbleImage()->animationImages().size(), 3u);
        EXPECT_EQ(!cell->round_img_view()->isHidden(), c.dot);
        if (c.dot) {
            gfx::Point dot = cell->round_img_view()->center();
            EXPECT_NEAR(dot.x, c.side == 1 ? x + full + 15 : x - 15, 0.01);
        }
        if (c.stored < 0) {
            // Fetched into the chat media folder; nothing stored for a duration not read.
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0]["down_and_write_dir"], local_picture::chat_folder());
            EXPECT_EQ(requests[0]["never_down"], true);
            EXPECT_EQ(chet_info_db::get_voice_play_time_with_voice_file_name(name), -1);
            EXPECT_EQ(overlayCount(*cell), 1);
        } else {
            EXPECT_TRUE(requests.empty());
        }
        cell->removeFromSuperview();
    }
}

TEST_F(BubbleMediaTest, VoiceDurationTextOnlyWhenKnownAndSent) {
    // Own bubble picture: the duration stands in the 40 points left of the bubble (whose
    // smoothed edge reaches into the last of them).
    const gfx::Rect text(10, 10, 28, 20);
    struct Case {
        const char* name;
        int state;
        bool known;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"sent", 0, true, true},
        {"sending", 2, true, false},
        {"failed", 1, true, false},
        {"not known", 0, false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string url = "http://m.example/d" + std::to_string(n++) + ".spx";
        if (c.known) {
            ASSERT_TRUE(chet_info_db::insert_voice_file_name_time(local_picture::name(url), 3));
        }
        auto cell = cellFor(bubble("v", 0, "", url, {}, c.state));
        EXPECT_EQ(anyInk(cell->bubbleImage()->image(), text), c.shown);
        for (const auto& frame : cell->bubbleImage()->animationImages())
            EXPECT_EQ(anyInk(frame, text), c.shown);
        cell->removeFromSuperview();
    }
}

TEST_F(BubbleMediaTest, PictureBubbleSizeAndMaskBySide) {
    writePicture("wide.jpg", {300, 100});
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        auto cell = cellFor(bubble("p", side, "wide.jpg", "", "2026-12-12 10:00:00"));
        // Below a time label: 200 units high, three times as wide, clipped to 368 units.
        const float x = side == 1 ? 60 : 260 - 300;
        expectNear(cell->bubbleImage()->frame(), {x, 40, 300, 100});
        auto mask = std::dynamic_pointer_cast<ui::ShapeLayer>(cell->bubbleImage()->layer().mask());
        ASSERT_TRUE(mask);
        gfx::Rect shape = mask->path().bounds();
        EXPECT_NEAR(shape.width(), 184, 0.01);
        EXPECT_NEAR(shape.x(), side == 1 ? 0 : 116, 0.01);
    }
    // 500 units wide: an own mask begins at 132 units, a partner's ends at 368.
    auto cell = cellFor(bubble("t", 0));
    EXPECT_NEAR(cell->picturePath({250, 100}, true).bounds().x(), 66, 0.01);
    EXPECT_NEAR(cell->picturePath({250, 100}, false).bounds().maxX(), 184, 0.01);
}

TEST_F(BubbleMediaTest, PictureLookupAndDownloadRequests) {
    writePicture(local_picture::name("shttp://a.example/p1.jpg"), {40, 40});  // a thumbnail
    writePicture("outside.png", {40, 40});
    const std::string outside = fnd::file::join(local_picture::chat_folder(), "outside.png");
    // The never-download list as the picture client keeps it.
    ASSERT_TRUE(
        fnd::plist::archive(nlohmann::json::array({"http://a.example/never.jpg"}),
                            fnd::Sandbox::documentsPath(picture_download::kNeverDownloadFile)));
    net_word_img_down_load::share_instance()->pictures()->start();

    struct Case {
        const char* name;
        std::shared_ptr<NSBubbleData> data;
        bool placeholder;
        int requestsMade;
        int overlays;
    };
    const std::vector<Case> cases = {
        {"thumbnail found", bubble("p", 1, "http://a.example/p1.jpg"), false, 0, 0},
        {"missing: asked for, with a progress sign", bubble("p", 1, "http://a.example/p2.jpg"),
         true, 1, 1},
        {"six characters without http", bubble("p", 1, "abcdef"), true, 0, 0},
        {"never to be downloaded again", bubble("p", 1, "http://a.example/never.jpg"), true, 0, 0},
        // A received message's path is never read, however it names a file.
        {"received absolute path", bubble("p", 1, outside), true, 0, 0},
        {"own absolute path", bubble("p", 0, outside), true, 0, 0},
        {"own bare name", bubble("p", 0, "outside.png"), false, 0, 0},
    };
    const auto placeholder = gfx::Image::named("mesg_def.png");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        requests.clear();
        auto cell = cellFor(c.data);
        EXPECT_EQ(cell->bubbleImage()->image() == placeholder, c.placeholder);
        EXPECT_EQ(static_cast<int>(requests.size()), c.requestsMade);
        if (c.requestsMade == 1) {
            EXPECT_EQ(requests[0]["data_url"], c.data->img_url);
            EXPECT_EQ(requests[0]["down_and_write_dir"], local_picture::chat_folder());
        }
        EXPECT_EQ(overlayCount(*cell), c.overlays);
        cell->removeFromSuperview();
    }
}

TEST_F(BubbleMediaTest, FailedPictureShowsResendCoverWithoutPilingUp) {
    const std::string url = failedAddress("lost.jpg");
    // A partner's picture: the resend cover and the progress sign.
    auto cell = cellFor(bubble("p", 1, url));
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(overlayCount(*cell), 2);
    // An own picture that failed to send as well carries three; layouts never add to them.
    auto own = cellFor(bubble("p", 0, url, "", {}, 1));
    EXPECT_EQ(overlayCount(*own), 3);
    for (int i = 0; i < 3; ++i)
        own->setDataInternal(own->dataInternal());
    EXPECT_EQ(overlayCount(*own), 3);
    own->removeFromSuperview();

    // The cover asks again and has the table redraw.
    struct Refresh : bubble_cell_delegate {
        void refresh_tbl() override { ++count; }
        int count = 0;
    };
    auto refresh = std::make_shared<Refresh>();
    cell->cell_delegate = refresh;
    auto cover = cell->bubbleImage()->viewWithTag(QuillanCell::kOverlayTag);
    ASSERT_TRUE(cover);
    ASSERT_TRUE(
        ui::testing::tap(*cover, {cover->bounds().width() / 2, cover->bounds().height() / 2}));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["data_url"], url);
    EXPECT_EQ(refresh->count, 1);
}

}  // namespace
}  // namespace zorvan::testing
