/*
 * Tests the two QR scanners against a scripted camera. The older QRCodeScan is laid over the root
 * view; qrcode_ios_seven_scane is presented modally. The tests cover which scanned texts each
 * scanner turns into one owner callback, how each scanner closes and frees itself, timers, the
 * flash button, a missing camera, the sweeping scan line, and dimming around the clear square.
 * Frames are built from text with qrFrame and fed through media::Camera::scriptShot; the virtual
 * clock is advanced so the scanners can read and slide away. The owner records each callback as a
 * string such as "card <link>", "result <text>", "cancel" or "data".
 */
#include <gtest/gtest.h>

#include "gfx/pango_text_measurer.h"
#include "gfx/qr_decode.h"
#include "kit/QVStatisticsDataCenter.h"
#include "kit/share/QRCodeScan.h"
#include "kit/share/qrcode_camera_frames.h"
#include "kit/share/qrcode_ios_seven_scane.h"
#include "scan_test.h"
#include "support/fixture_people.h"
#include "support/qr_camera_frame.h"
#include "support/screens.h"
#include "ui/render.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

const std::string kCard = "zorvan://goto?user_id=";
const std::string kCardEnd = "&pid=1220025&type=inner_app";

class ScannersTest : public ScanScreenTest {
  protected:
    // Lays the older scanner's view over the root view and starts its scan. The returned pointer
    // is the only strong reference the test holds.
    std::shared_ptr<QRCodeScan> openOld() {
        auto scan = fnd::make<QRCodeScan>();
        scan->init();
        scan->setDelegate(owner_);
        root_->view()->addSubview(scan->view());
        scan->presentScanViewController();
        return scan;
    }
    // Presents the newer scanner with animation, then waits a second for the presentation to
    // finish.
    std::shared_ptr<qrcode_ios_seven_scane> openNew() {
        auto scan = std::make_shared<qrcode_ios_seven_scane>();
        scan->init();
        scan->setDelegate(owner_);
        root_->presentViewController_animated_completion(scan, true, nullptr);
        ui::testing::advance(1);
        return scan;
    }
    // Shows the camera one frame holding the text and lets both scanners read it.
    static void show(const std::string& text) {
        media::Camera::scriptShot(qrFrame(text));
        // 0.2 s lets the scanner pick up and read the scripted frame.
        ui::testing::advance(0.2);
        ui::testing::advance(1);  // a dismissal's slide
        drain();
    }
};

TEST_F(ScannersTest, DecoderReadsOnlyCodes) {
    // Both an address and non-ASCII text must come back exactly as encoded, and a blank white
    // frame must yield no text.
    for (const std::string text : {"http://a.example/share_card/123", "二维码 text"}) {
        EXPECT_EQ(gfx::decodeQRTexts(*qrFrame(text)), std::vector<std::string>{text});
    }
    EXPECT_TRUE(gfx::decodeQRTexts(*gfx::Image::filled(40, 30, gfx::Color::whiteColor())).empty());
    // A turned frame is read upright.
    auto turned = qrFrame("http://x.example/1")->withOrientation(gfx::ImageOrientation::Right);
    EXPECT_EQ(gfx::decodeQRTexts(*turned), std::vector<std::string>{"http://x.example/1"});
    // A photo-sized camera frame is read at a reduced size.
    media::Camera::scriptShot(
        qrFrame("http://big.example/")->resized(2600, 2600, gfx::InterpolationQuality::None));
    // next() hands back the frame still 2600 px wide while its texts are read, so the reduction
    // applies only to decoding.
    const auto frame = qrcode_camera_frames::next();
    EXPECT_EQ(frame.picture->pixelWidth(), 2600);
    EXPECT_EQ(frame.texts, std::vector<std::string>{"http://big.example/"});
}

TEST_F(ScannersTest, ScannedTextsOnBothScanners) {
    struct Case {
        std::string text;
        std::string oldHeard;  // "" = ignored, scanner stays
        std::string newHeard;
    };
    const std::string link123 = "card " + kCard + "123" + kCardEnd;
    // "zorvan:share_card/77" is turned into a card only by the older scanner; the newer one
    // ignores it. A share_card address with no id gives an empty id. Plain text is ignored by
    // both, and other addresses come back as "result".
    const std::vector<Case> cases = {
        {"http://web.example/share_card/123", link123, link123},
        {"zorvan:share_card/77", "card " + kCard + "77" + kCardEnd, ""},
        {"https://web.example/share_card/", "card " + kCard + kCardEnd, "card " + kCard + kCardEnd},
        {"hello there", "", ""},
        {"https://news.example/a?b=1", "result https://news.example/a?b=1",
         "result https://news.example/a?b=1"},
        // The id is one query value: a hostile tail cannot add parameters.
        {"http://web.example/share_card/1&pid=9", "card " + kCard + "1%26pid%3D9" + kCardEnd,
         "card " + kCard + "1%26pid%3D9" + kCardEnd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        owner_->heard.clear();
        {
            auto scan = openOld();
            std::weak_ptr<QRCodeScan> weak = scan;
            auto view = scan->view();
            // Dropping the test's reference leaves the scanner to keep itself alive while it
            // scans.
            scan.reset();
            show(c.text);
            if (c.oldHeard.empty()) {
                EXPECT_TRUE(owner_->heard.empty());
                ASSERT_FALSE(weak.expired());
                EXPECT_EQ(view->superview(), root_->view());
                // A scanner that ignored the text is still open, so it is cancelled here and the
                // "cancel" callback discarded before checking that it went.
                weak.lock()->imagePickerControllerDidCancel();
                owner_->heard.clear();
            } else {
                EXPECT_EQ(owner_->heard, std::vector<std::string>{c.oldHeard});
            }
            drain();
            EXPECT_FALSE(view->superview());
            // Whichever way it closed, the older scanner must leave the root view and free itself.
            EXPECT_TRUE(weak.expired()) << "the scanner lets itself go";
        }
        owner_->heard.clear();
        {
            auto scan = openNew();
            std::weak_ptr<qrcode_ios_seven_scane> weak = scan;
            scan.reset();
            show(c.text);
            if (c.newHeard.empty()) {
                EXPECT_TRUE(owner_->heard.empty());
                ASSERT_TRUE(root_->presentedViewController());
                // The newer scanner is closed with its back action, which must report "cancel"
                // once.
                weak.lock()->backAction();
                ui::testing::advance(1);
                EXPECT_EQ(owner_->heard, std::vector<std::string>{"cancel"});
            } else {
                EXPECT_EQ(owner_->heard, std::vector<std::string>{c.newHeard});
                // The session stopped: a second code is not heard.
                media::Camera::scriptShot(qrFrame("https://other.example/"));
                ui::testing::advance(0.5);
                EXPECT_EQ(owner_->heard.size(), 1u);
                // Taking the picture uses up the unread scripted shot so the next case does not
                // decode it.
                media::Camera::takePicture(media::CameraDevice::Rear);  // not left for the next
            }
            EXPECT_FALSE(root_->presentedViewController());
            drain();
            EXPECT_TRUE(weak.expired());
        }
    }
}

TEST_F(ScannersTest, ButtonsCloseWithOneCallback) {
    struct Case {
        std::string button;
        std::string heard;
    };
    for (const Case& c : std::vector<Case>{{"back", "cancel"}, {"data", "data"}}) {
        SCOPED_TRACE(c.button);
        owner_->heard.clear();
        auto old = openOld();
        std::weak_ptr<QRCodeScan> weakOld = old;
        auto oldView = old->view();
        // The reader is watched through a weak pointer so the test can check that closing the
        // scanner frees it too.
        std::weak_ptr<ui::View> reader = old->_z_reader();
        ASSERT_TRUE(old->_z_reader());
        // Picks the button under test on either scanner's scan view; the data button is converted
        // to the same shared_ptr type as the back button.
        auto pick = [&c](const qrcode_scan_view& v) {
            return c.button == "back" ? v.backButton()
                                      : std::shared_ptr<ui::Button>(v.dataButton());
        };
        ASSERT_TRUE(ui::testing::tap(*pick(*old->scanView())));
        old.reset();
        drain();
        EXPECT_TRUE(weakOld.expired());
        EXPECT_FALSE(oldView->superview());
        EXPECT_TRUE(reader.expired()) << "the reader outlived its presentation";

        auto seven = openNew();
        ASSERT_TRUE(ui::testing::tap(*pick(*seven->scanView())));
        // The newer scanner is closed four ways in a row: two taps, then backAction and data_btn
        // called directly. Only the first of these may produce a callback.
        ui::testing::tap(*pick(*seven->scanView()));  // a second tap while leaving
        seven->backAction();
        seven->data_btn();
        ui::testing::advance(1);
        EXPECT_FALSE(root_->presentedViewController());
        // One entry comes from each scanner, so the newer one's extra tap and direct calls must
        // add nothing.
        EXPECT_EQ(owner_->heard, (std::vector<std::string>{c.heard, c.heard}));
    }
}

TEST_F(ScannersTest, TimersStopWithTheirScanner) {
    // The count is taken after a second of settling, so timers left by setup do not differ between
    // the two readings.
    ui::testing::advance(1);
    const std::size_t before = fnd::RunLoop::main().pendingTimers();
    {
        // A newer scanner that was only loaded, and an older one opened then cancelled, must both
        // leave no timer behind once they are freed at the end of the block.
        auto seven = std::make_shared<qrcode_ios_seven_scane>();
        seven->init();
        seven->view();  // loaded, never presented
        auto old = openOld();
        old->imagePickerControllerDidCancel();
        drain();
    }
    ui::testing::advance(0.2);
    EXPECT_EQ(fnd::RunLoop::main().pendingTimers(), before);
}

TEST_F(ScannersTest, FlashButton) {
    auto old = openOld();
    auto flash = old->scanView()->flashButton();
    auto openPicture = flash->imageForState(ui::ControlState::Normal);
    // The older scanner's flash starts off. Each tap toggles both the mode and the button's
    // picture, and two taps bring back the first picture.
    EXPECT_EQ(old->flashMode(), QRCodeScan::kFlashOff);
    ASSERT_TRUE(ui::testing::tap(*flash));
    EXPECT_EQ(old->flashMode(), QRCodeScan::kFlashOn);
    EXPECT_NE(flash->imageForState(ui::ControlState::Normal), openPicture);
    ASSERT_TRUE(ui::testing::tap(*flash));
    EXPECT_EQ(old->flashMode(), QRCodeScan::kFlashOff);
    EXPECT_EQ(flash->imageForState(ui::ControlState::Normal), openPicture);
    old->imagePickerControllerDidCancel();

    // The camera has no torch: the newer scanner's button stays as it is.
    auto seven = openNew();
    auto button = seven->scanView()->flashButton();
    auto before = button->imageForState(ui::ControlState::Normal);
    ASSERT_TRUE(ui::testing::tap(*button));
    EXPECT_EQ(button->imageForState(ui::ControlState::Normal), before);
}

// With no camera devices, the newer scanner shows kNoCameraNotice and stays presented for 3 s
// without any callback, until its back button reports "cancel".
TEST_F(ScannersTest, WithoutCameraTheNewerScannerWarnsAndStays) {
    media::Camera::setAvailableDevices({});
    auto seven = openNew();
    EXPECT_EQ(alertMessages(), std::vector<std::string>{qrcode_ios_seven_scane::kNoCameraNotice});
    dismissAlerts();
    ui::testing::advance(3);
    EXPECT_EQ(root_->presentedViewController(), seven);
    EXPECT_TRUE(owner_->heard.empty());
    ASSERT_TRUE(ui::testing::tap(*seven->scanView()->backButton()));
    ui::testing::advance(1);
    EXPECT_FALSE(root_->presentedViewController());
    EXPECT_EQ(owner_->heard, std::vector<std::string>{"cancel"});
}

TEST_F(ScannersTest, ScanLineSweepsTheClearSquare) {
    auto seven = openNew();
    const gfx::Rect square = seven->scanView()->scanFrame();
    auto line = seven->lineView();
    // lowest tracks the largest y the line reaches, that is its lowest point on screen, and
    // highest tracks the smallest y.
    float lowest = line->frame().y();
    float highest = line->frame().y();
    bool cameBack = false;
    for (int i = 0; i < 400; ++i) {
        ui::testing::advance(qrcode_ios_seven_scane::kTick);
        lowest = std::max(lowest, line->frame().y());
        // cameBack is set once the line has gone at least 50 points below the square's top and
        // later returns to the top or above.
        if (lowest > square.y() + 50 && line->frame().y() <= square.y()) cameBack = true;
        highest = std::min(highest, line->frame().y());
    }
    // The line's bottom must reach the square's bottom edge but not pass it by more than 2 points,
    // and its top must not rise more than 2 points above the square.
    EXPECT_GE(lowest + line->frame().height(), square.maxY());
    EXPECT_LE(lowest + line->frame().height(), square.maxY() + 2);
    EXPECT_GE(highest, square.y() - 2);
    EXPECT_TRUE(cameBack);
}

TEST_F(ScannersTest, ACameraFrameOfACodeShowsThroughTheClearSquareAndIsRead) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    const std::string text = "http://web.zorvan.example/share_card/4217";
    // The sensor's 640 × 480 frame of a phone held upright, shown turned to portrait, the
    // code aimed at the clear square (above the middle of the screen).
    const auto frame =
        qrCameraFrame(text, 640, 480, -0.1f)->withOrientation(gfx::ImageOrientation::Right);
    // The frame is turned to portrait by its orientation tag only; its pixel width stays 640.
    ASSERT_EQ(frame->pixelWidth(), 640);
    EXPECT_EQ(gfx::decodeQRTexts(*frame), std::vector<std::string>{text});
    auto seven = openNew();
    media::Camera::scriptShot(frame);
    // Up to the tick that reads the frame: the preview shows it, the slide has not begun.
    for (int i = 0; i < qrcode_ios_seven_scane::kFramesPerRead && owner_->heard.empty() &&
                    !seven->preview()->image();
         ++i)
        ui::testing::advance(qrcode_ios_seven_scane::kTick);
    ASSERT_TRUE(seven->preview()->image());
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("qr_scan_capture.png")));
    // What the user sees of the frame is still a readable code: it lies inside the clear
    // square, not under the dimmed mask.
    EXPECT_EQ(gfx::decodeQRTexts(*picture), std::vector<std::string>{text});
    // One more second lets the scanner read the frame and slide away before the card callback is
    // checked.
    ui::testing::advance(1);
    drain();
    EXPECT_EQ(owner_->heard, std::vector<std::string>{"card " + kCard + "4217" + kCardEnd});
}

TEST_F(ScannersTest, TheOlderScannerReportsItsPageForTheFirstAppearanceOnly) {
    auto scan = fnd::make<QRCodeScan>();
    scan->init();
    // The appearance flag starts false and is set by the first viewDidAppear.
    EXPECT_FALSE(scan->_isViewHadAppear());
    scan->viewDidAppear(false);
    EXPECT_TRUE(scan->_isViewHadAppear());
    // A second appearance would drop the page id the first one left for the next click.
    QVStatisticsDataCenter::shareInstance()->setPageId("1220041");
    scan->viewDidAppear(false);
    EXPECT_EQ(QVStatisticsDataCenter::shareInstance()->pageId(), "1220041");
}

// How much darker the picture is just outside the square's left edge, right edge and top edge
// than just inside each: 1 where nothing is dimmed. `top` is where the square's frame starts.
struct Dimming {
    // Each field is the outside brightness divided by the inside brightness, so a value below 1
    // means the outside is darker.
    double left, right, above;
};
// Pixels are sampled at twice the point coordinates, which assumes the picture is rendered at
// scale 2, and rows are offset by top. Each edge compares a strip 4 to 16 points outside the
// square with one 4 to 16 points inside. The side strips span 40 points of height around the
// square's middle, and the top strips span 80 points of width.
static Dimming dimmingAround(const gfx::Image& picture, const gfx::Rect& square, float top) {
    auto brightness = [&](float x0, float x1, float y0, float y1) {
        double sum = 0;
        int n = 0;
        for (int y = int(2 * (top + y0)); y < int(2 * (top + y1)); ++y)
            for (int x = int(2 * x0); x < int(2 * x1); ++x) {
                const auto p = picture.pixel(x, y);
                sum += p.r + p.g + p.b;
                ++n;
            }
        // An empty strip yields 0 rather than dividing by zero.
        return sum / std::max(n, 1);
    };
    const float y0 = square.midY() - 20, y1 = square.midY() + 20;
    const float x0 = square.midX() - 40, x1 = square.midX() + 40;
    return {brightness(square.minX() - 16, square.minX() - 4, y0, y1) /
                brightness(square.minX() + 4, square.minX() + 16, y0, y1),
            brightness(square.maxX() + 4, square.maxX() + 16, y0, y1) /
                brightness(square.maxX() - 16, square.maxX() - 4, y0, y1),
            brightness(x0, x1, square.minY() - 16, square.minY() - 4) /
                brightness(x0, x1, square.minY() + 4, square.minY() + 16)};
}

TEST_F(ScannersTest, ScreensDimAroundTheClearSquare) {
    // The camera sees a scene that is even from side to side at the square's edges.
    const auto scene = fixturePictureCropped("work-1001-1.jpg", {320, 568});
    // The same scene is scripted before each scanner opens, so both show identical camera content
    // and their dimming can be compared.
    media::Camera::scriptShot(scene);
    auto seven = openNew();
    ui::testing::advance(0.1);
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("qr_scanner.png")));
    const gfx::Rect square = seven->scanView()->scanFrame();
    // The mask container's y is where the square's coordinates start in the rendered picture.
    const float top = seven->scanView()->maskContainer()->frame().y();
    // Inside the clear square the camera shows through; outside it is dimmed.
    const Dimming seen = dimmingAround(*picture, square, top);
    // Outside must be below 70 % of the brightness inside on the left, right and top edges.
    EXPECT_LT(seen.left, 0.7);
    EXPECT_LT(seen.right, 0.7);
    EXPECT_LT(seen.above, 0.7);
    seven->backAction();
    ui::testing::advance(1);

    media::Camera::scriptShot(scene);
    auto old = openOld();
    ui::testing::advance(0.15);
    auto oldPicture = ui::render(*window_);
    ASSERT_TRUE(oldPicture);
    EXPECT_TRUE(oldPicture->writePNG(screenPath("qr_scanner_old.png")));
    // The older scanner keeps the same clear square and dims around it the same way.
    const gfx::Rect frm = old->_scan_frm();
    // The older scanner's clear square must equal the newer one's. For the older scanner, only the
    // left and right edges are checked.
    EXPECT_EQ(frm, square);
    const Dimming oldSeen =
        dimmingAround(*oldPicture, frm, old->scanView()->maskContainer()->frame().y());
    EXPECT_LT(oldSeen.left, 0.7);
    EXPECT_LT(oldSeen.right, 0.7);
    old->imagePickerControllerDidCancel();
}

}  // namespace
}  // namespace zorvan::testing
