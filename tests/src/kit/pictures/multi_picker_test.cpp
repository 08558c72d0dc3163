/*
 * Exercises the multi-picture picker and its chat variant end to end on the fixture's 320×568
 * screen. Photos are written into the library folder, and open() builds a picker over the caller
 * screen and taps into the album. pick() taps a thumbnail and spins the main run loop until
 * end_select() reports that the pick's job has landed. tapCell() deletes a chosen cell from the
 * strip. The recorder delegates capture what the picker finishes with or sends, and ChatRecorder
 * locks its list because sends arrive on a background thread. The fixture holds only a weak
 * pointer to each picker, so several tests check that the picker expires once it is closed and the
 * task queue is drained.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "fnd/clock.h"
#include "fnd/dispatch.h"
#include "gfx/pango_text_measurer.h"
#include "kit/pictures/multiple_pick_img_ctl.h"
#include "kit/pictures/pin_jie_select_view_base.h"
#include "picture_screen_fixture.h"
#include "platform/gfx/gfx_test_util.h"
#include "support/fixture_people.h"
#include "support/screens.h"
#include "ui/alert_view.h"
#include "ui/bar_button_item.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/navigation_item.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/scroll_view.h"
#include "ui/testing_alert.h"
#include "ui/window.h"

namespace zorvan::testing {
namespace {

// Keeps every array the picker finishes with, one entry per finish, so a test can count finishes
// as well as read their pictures.
class PinJieRecorder : public pin_jie_view_delegate {
  public:
    void pin_jie_view_did_select_image_array(const std::vector<gfx::ImagePtr>& images) override {
        finished.push_back(images);
    }
    std::vector<std::vector<gfx::ImagePtr>> finished;
};

// Told from the sending job's thread.
class ChatRecorder : public multiple_pick_img_delegate {
  public:
    // One send as seen from inside the delegate: the picture, the virtual clock's time and the
    // calling thread. The chat tests compare these against the start time and the test's own
    // thread.
    struct Delivery {
        gfx::ImagePtr picture;
        double time;
        std::thread::id thread;
    };
    void multiple_pick_send_img(gfx::ImagePtr picture) override {
        // The lock pairs with deliveries(), since sends are appended off the main thread while the
        // test reads on it.
        std::lock_guard lock(mutex);
        sent.push_back({std::move(picture), fnd::Clock::nowSeconds(), std::this_thread::get_id()});
    }
    std::vector<Delivery> deliveries() {
        std::lock_guard lock(mutex);
        // Returns a copy taken under the lock, so the caller can inspect it after release while
        // further sends continue.
        return sent;
    }
    std::mutex mutex;
    std::vector<Delivery> sent;
};

// A preview that only records what it was shown; the marks come back through the picker.
class PreviewStub : public ui::ViewController {
  public:
    // Weak, matching the parameter the preview maker receives; the test locks it to answer as the
    // preview would.
    std::weak_ptr<scan_picker_delegate> delegate;
    std::vector<gfx::ImagePtr> shown;
};

// Encodes a solid-colour picture of the given size as JPEG bytes at quality 0.9, ready for
// writePhoto.
std::string photo(int width, int height, const gfx::Color& color) {
    return gfx::Image::filled(width, height, color)->encodeJPEG(0.9f);
}

// Indexed by photo number in writePhotos, so at most four photos can be written from it.
const gfx::Color kColors[] = {gfx::Color::rgb255(240, 170, 60), gfx::Color::rgb255(70, 160, 220),
                              gfx::Color::rgb255(120, 190, 90), gfx::Color::rgb255(200, 90, 160)};

class MultiPickerTest : public PictureScreenTest {
  protected:
    void SetUp() override {
        PictureScreenTest::SetUp();
        recorder_ = std::make_shared<PinJieRecorder>();
        chat_ = std::make_shared<ChatRecorder>();
    }
    void TearDown() override {
        // Dismisses any alerts a test left up, pressing the first button at most eight times so a
        // stuck alert cannot loop forever.
        for (int i = 0; i < 8 && topAlert(); ++i) {
            ui::testing::pressAlertButton(0);
            settle();
        }
        // Clears any preview maker a test installed, since the maker is static and shared by every
        // test.
        multiple_pick_img_ctl::setPreviewMaker({});
        // A picker that is still open is cancelled so its background work ends before the fixture
        // tears down the window.
        if (auto p = picker_.lock(); p && !p->is_closed()) p->picker()->cancel();
        // Waits for background jobs first, then runs the main-thread tasks they queued, before the
        // base teardown restores the screen.
        fnd::dispatch::waitForBackgroundIdle();
        fnd::RunLoop::main().drainTasks();
        PictureScreenTest::TearDown();
    }
    // Four distinct photos in one album, "Trip".
    void writePhotos(int count = 4) {
        // Photo i is (60 + 10·i) × 40 in kColors[i], giving 60×40, 70×40, 80×40 and 90×40, so
        // tests can tell the photos apart by size.
        for (int i = 0; i < count; ++i)
            writePhoto("Trip/" + std::to_string(i) + ".jpg", photo(60 + 10 * i, 40, kColors[i]));
    }
    // Opened as the callers open it, the library showing the album's thumbnails. The test
    // keeps no strong reference: the picker keeps itself.
    std::shared_ptr<pin_jie_select_view_base> open(int max, bool chat = false) {
        std::shared_ptr<pin_jie_select_view_base> p;
        if (chat) {
            // The chat variant gets only a pick delegate; the plain picker instead needs the
            // caller as its view controller and the recorder as its delegate.
            auto c = fnd::make<multiple_pick_img_ctl>();
            c->init_with_frame_with_image_array_come_from_which(caller_->view()->bounds(), {}, 1);
            c->setPick_delegate(chat_);
            p = c;
        } else {
            p = fnd::make<pin_jie_select_view_base>();
            p->init_with_frame_with_image_array_come_from_which(caller_->view()->bounds(), {}, 1);
            p->setViewController(caller_);
            p->setDelegate(recorder_);
        }
        p->set_img_max_count(max);
        p->init_sub_view();
        p->view()->setFrame(caller_->view()->bounds());
        caller_->view()->addSubview(p->view());
        p->show_picker_view();
        settle();
        // Tag 1 on the albums' screen is the album the photos create; tapping it pushes the
        // thumbnails screen.
        auto album = p->picker()->topViewController()->view()->viewWithTag(1);
        EXPECT_TRUE(album);
        if (album) {
            EXPECT_TRUE(ui::testing::tap(*album));
        }
        settle();
        // Only a weak pointer is kept, so TearDown can find an open picker without keeping it
        // alive.
        picker_ = p;
        return p;
    }
    // Taps a thumbnail (1-based) and waits for the pick's job to reach the main thread.
    void pick(pin_jie_select_view_base& p, int index) {
        auto thumb = p.picker()->topViewController()->view()->viewWithTag(index);
        ASSERT_TRUE(thumb);
        ASSERT_TRUE(ui::testing::tap(*thumb));
        // end_select turns true once the pick's main-thread step has run; the wait is limited to
        // 10, and a timeout fails the test.
        ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return p.end_select(); }, 10));
        settle();
    }
    void tapCell(pin_jie_select_view_base& p, std::size_t index) {
        auto cell = p.btn_array().at(index);
        // The area may be scrolled to its end; bring the cell into view first.
        p.pick_content()->setContentOffset({cell->frame().x(), 0});
        ASSERT_TRUE(ui::testing::tap(*cell));
        settle();
    }
    std::shared_ptr<ui::View> cancelButton(pin_jie_select_view_base& p) {
        // The picker's cancel sits as a custom view on the library top screen's right bar item;
        // the result is null when there is none.
        auto item = p.picker()->topViewController()->navigationItem()->rightBarButtonItem();
        return item ? item->customView() : nullptr;
    }
    // The browser leaves the strip free exactly while something is chosen.
    void expectStripShown(pin_jie_select_view_base& p, bool shown) {
        // Worked numbers: the fixture screen is 568 tall and the strip takes 144, so the library
        // browser is 424 tall with pictures chosen and 568 tall without.
        const float browser = p.picker()->view()->frame().height();
        EXPECT_FLOAT_EQ(browser, shown ? 568 - 144 : 568);
    }

    std::shared_ptr<PinJieRecorder> recorder_;
    std::shared_ptr<ChatRecorder> chat_;
    std::weak_ptr<pin_jie_select_view_base> picker_;
};

TEST_F(MultiPickerTest, MaximumOneFinishesWithTheFirstUprightPicture) {
    // EXIF orientation 6 is a quarter turn, so the stored 80×40 photo reads as 40×80 once turned
    // upright, which the size check below expects.
    writePhoto("Trip/a.jpg", gfx::testing::jpegWithExifOrientation(photo(80, 40, kColors[0]), 6));
    auto p = open(1);
    std::weak_ptr<pin_jie_select_view_base> weak = p;
    // With a maximum of one, a single pick finishes the picker at once, without pop_btn.
    pick(*p, 1);
    ASSERT_EQ(recorder_->finished.size(), 1u);
    ASSERT_EQ(recorder_->finished[0].size(), 1u);
    const auto& picture = recorder_->finished[0][0];
    EXPECT_EQ(picture->orientation(), gfx::ImageOrientation::Up);
    EXPECT_EQ(picture->size(), gfx::Size(40, 80));
    EXPECT_FALSE(p->view()->superview());
    // Once the test drops its own pointer and the queued tasks run, nothing else holds the
    // finished picker.
    p.reset();
    fnd::RunLoop::main().drainTasks();
    EXPECT_TRUE(weak.expired());
}

TEST_F(MultiPickerTest, PickBeyondTheMaximumShowsTheNoticeUntilOneIsDeleted) {
    writePhotos();
    auto p = open(3);
    // The three picks fill the maximum, so the fourth must raise the notice instead of adding a
    // picture.
    for (int i = 1; i <= 3; ++i)
        pick(*p, i);
    ASSERT_FALSE(topAlert());
    pick(*p, 4);
    auto alert = topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "最多只能支持3张图片");
    ASSERT_TRUE(ui::testing::pressAlertButton(0));
    settle();
    EXPECT_EQ(p->img_array().size(), 3u);
    EXPECT_EQ(p->image_count_label()->text(), "当前选中3张（最多3张）");

    // Deleting the first cell frees a slot, so picking photo 4 (90×40) again succeeds and it lands
    // last, at index 2.
    tapCell(*p, 0);
    pick(*p, 4);
    EXPECT_FALSE(topAlert());
    ASSERT_EQ(p->img_array().size(), 3u);
    EXPECT_EQ(p->img_array()[2]->size(), gfx::Size(90, 40));
}

TEST_F(MultiPickerTest, RepeatQuestionDropsOrAddsTheSecondCopy) {
    struct Case {
        const char* answer;
        std::size_t kept;
    };
    // Each answer runs in a fresh picker over a fresh one-photo album; the first answer keeps one
    // copy and the second keeps both.
    for (const Case& c : {Case{"否", 1}, Case{"是", 2}}) {
        SCOPED_TRACE(c.answer);
        writePhotos(1);
        auto p = open(8);
        pick(*p, 1);
        // Picking the same thumbnail a second time is what raises the repeat question.
        pick(*p, 1);
        auto alert = topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->tag(), pin_jie_select_view_base::kRepeatQuestionTag);
        EXPECT_EQ(alert->message(), "此图片已选中!\n是否重复选中此图?");
        ASSERT_TRUE(ui::testing::pressAlertButton(c.answer));
        settle();
        // The pictures, cells and names are expected to stay the same length whichever way the
        // question is answered.
        EXPECT_EQ(p->img_array().size(), c.kept);
        EXPECT_EQ(p->btn_array().size(), c.kept);
        EXPECT_EQ(p->img_name_array().size(), c.kept);
        p->picker()->cancel();
        settle();
    }
}

TEST_F(MultiPickerTest, AfterDeletingTheOnlyCopyThePictureIsTakenWithoutAQuestion) {
    writePhotos(1);
    auto p = open(8);
    pick(*p, 1);
    // Deleting the only cell empties the choice, so the strip is hidden again and the same photo
    // no longer counts as already chosen.
    tapCell(*p, 0);
    EXPECT_TRUE(p->img_array().empty());
    expectStripShown(*p, false);
    pick(*p, 1);
    EXPECT_FALSE(topAlert());
    EXPECT_EQ(p->img_array().size(), 1u);
    expectStripShown(*p, true);
}

TEST_F(MultiPickerTest, DeletingTheMiddleCellMovesTheThirdLeft) {
    writePhotos(3);
    auto p = open(8);
    for (int i = 1; i <= 3; ++i)
        pick(*p, i);
    expectStripShown(*p, true);
    const auto first = p->img_array()[0], third = p->img_array()[2];
    const auto thirdCell = p->btn_array()[2];
    // The third cell's position before the delete; it is expected to move left by one cell width,
    // 85.
    const float thirdX = thirdCell->frame().x();
    tapCell(*p, 1);
    ASSERT_EQ(p->btn_array().size(), 2u);
    // The same cell object is kept and shifted left, not rebuilt.
    EXPECT_EQ(p->btn_array()[1], thirdCell);
    EXPECT_FLOAT_EQ(thirdCell->frame().x(), thirdX - 85);
    EXPECT_EQ(p->img_array(), (std::vector<gfx::ImagePtr>{first, third}));
    EXPECT_EQ(p->img_name_array()[1], pin_jie_select_view_base::digest_name(third));
    EXPECT_EQ(p->image_count_label()->text(), "当前选中2张（最多8张）");
    // Two cells at 85 each give a content width of 170.
    EXPECT_FLOAT_EQ(p->pick_content()->contentSize().width, 170);

    // pop_btn finishes with the remaining pictures in strip order.
    ASSERT_TRUE(ui::testing::tap(*p->pop_btn()));
    ASSERT_EQ(recorder_->finished.size(), 1u);
    EXPECT_EQ(recorder_->finished[0], (std::vector<gfx::ImagePtr>{first, third}));
}

TEST_F(MultiPickerTest, DeleteWhileAPickIsProcessedKeepsNamesWithTheirPictures) {
    writePhotos(2);
    auto p = open(8);
    pick(*p, 1);
    // The second pick's job finishes off the main thread; its main-thread step waits.
    ASSERT_TRUE(ui::testing::tap(*p->picker()->topViewController()->view()->viewWithTag(2)));
    // Background idle means the second pick's job is done, while its main-thread step has not yet
    // run, as end_select still being false shows.
    ASSERT_TRUE(fnd::dispatch::waitForBackgroundIdle());
    EXPECT_FALSE(p->end_select());
    // Deletes photo 1 (60×40) while photo 2's step waits; when that step runs it must append to
    // the shortened arrays, leaving photo 2 (70×40) alone with its own name.
    tapCell(*p, 0);
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return p->end_select(); }, 10));
    ASSERT_EQ(p->img_array().size(), 1u);
    ASSERT_EQ(p->img_name_array().size(), 1u);
    EXPECT_EQ(p->img_array()[0]->size(), gfx::Size(70, 40));
    EXPECT_EQ(p->img_name_array()[0], pin_jie_select_view_base::digest_name(p->img_array()[0]));
}

TEST_F(MultiPickerTest, CancelAfterChoosingDeliversNothing) {
    writePhotos(2);
    auto p = open(8);
    std::weak_ptr<pin_jie_select_view_base> weak = p;
    pick(*p, 1);
    pick(*p, 2);
    auto cancel = cancelButton(*p);
    ASSERT_TRUE(cancel);
    // Cancel closes the picker without calling the delegate, even with two pictures chosen.
    ASSERT_TRUE(ui::testing::tap(*cancel));
    EXPECT_TRUE(recorder_->finished.empty());
    EXPECT_FALSE(p->view()->superview());
    p.reset();
    fnd::RunLoop::main().drainTasks();
    EXPECT_TRUE(weak.expired());
}

TEST_F(MultiPickerTest, FinishWithNothingChosenKeepsThePickerOpen) {
    writePhotos(1);
    auto p = open(8);
    // The library covers the strip while nothing is chosen; the finish step itself refuses too.
    expectStripShown(*p, false);
    // Called directly because, with nothing chosen, the library covers the strip and its finish
    // button.
    p->pick_img_over();
    EXPECT_TRUE(recorder_->finished.empty());
    EXPECT_FALSE(p->is_closed());
    EXPECT_TRUE(p->view()->superview());
}

TEST_F(MultiPickerTest, LibraryBarsCarryThePickersButtonsAndASwipeGoesBack) {
    writePhotos(1);
    auto p = open(8);
    auto library = p->picker();
    // Two screens deep: the albums list, then the album's thumbnails.
    ASSERT_EQ(library->viewControllers().size(), 2u);
    EXPECT_TRUE(cancelButton(*p));
    auto back = library->topViewController()->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(back && back->customView());
    auto backButton = std::dynamic_pointer_cast<ui::Button>(back->customView());
    ASSERT_TRUE(backButton);
    EXPECT_TRUE(backButton->imageForState(ui::ControlState::Normal));

    // A right swipe pops back to the albums; a second swipe there changes nothing and does not
    // close the picker.
    ASSERT_TRUE(ui::testing::swipe(*library->view(), ui::SwipeDirection::Right));
    settle();
    ASSERT_EQ(library->viewControllers().size(), 1u);
    // The albums' screen has nothing to go back to: its left button is blank.
    auto blank = std::dynamic_pointer_cast<ui::Button>(
        library->topViewController()->navigationItem()->leftBarButtonItem()->customView());
    ASSERT_TRUE(blank);
    EXPECT_FALSE(blank->imageForState(ui::ControlState::Normal));
    ASSERT_TRUE(ui::testing::swipe(*library->view(), ui::SwipeDirection::Right));
    settle();
    EXPECT_EQ(library->viewControllers().size(), 1u);
    EXPECT_FALSE(p->is_closed());
}

TEST_F(MultiPickerTest, OnAPadTheLibraryFloatsUntilTheCloseButton) {
    // The pad profile changes the screen bounds, so the window and caller are rebuilt for it
    // before open.
    ui::Screen::setProfile(ui::Screen::Profile::iPad);
    window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    caller_ = std::make_shared<ui::ViewController>();
    window_->setRootViewController(caller_);
    window_->makeKeyAndVisible();
    writePhotos(1);
    auto p = open(8);
    ASSERT_TRUE(p->popover());
    EXPECT_TRUE(p->popover()->isPopoverVisible());
    pick(*p, 1);
    EXPECT_EQ(p->img_array().size(), 1u);
    // A touch outside the library does not close it; the strip's cells still take theirs.
    const gfx::Rect panel = p->popover()->panelFrame();
    // A point 20 past the panel's bottom-right corner lies outside the library.
    ASSERT_TRUE(ui::testing::tapInWindow(*window_, {panel.maxX() + 20, panel.maxY() + 20}));
    settle();
    EXPECT_TRUE(p->popover()->isPopoverVisible());
    ASSERT_TRUE(p->return_btn());
    // Closing through return_btn hides the floating library and delivers nothing to the recorder.
    ASSERT_TRUE(ui::testing::tap(*p->return_btn()));
    EXPECT_TRUE(p->is_closed());
    EXPECT_FALSE(p->popover()->isPopoverVisible());
    EXPECT_TRUE(recorder_->finished.empty());
}

TEST_F(MultiPickerTest, PicturesAreUprightAndCappedAt640) {
    struct Case {
        int width, height;
        gfx::ImageOrientation orientation;
        gfx::Size expected;
        bool same;  // handed back as it is
    };
    // Worked numbers: the longer side is capped at 640 and the ratio is kept. So 1280×960 halves
    // to 640×480, and 641×100 scales to 640×100. Right swaps 300×200 to 200×300. Left turns
    // 960×640 upright to 640×960, which 640/960 scales to 427×640. Only pictures that are already
    // upright and within 640 come back as the same object.
    const std::vector<Case> cases = {
        {600, 400, gfx::ImageOrientation::Up, {600, 400}, true},
        {640, 480, gfx::ImageOrientation::Up, {640, 480}, true},
        {1280, 960, gfx::ImageOrientation::Up, {640, 480}, false},
        {641, 100, gfx::ImageOrientation::Up, {640, 100}, false},
        {300, 200, gfx::ImageOrientation::Right, {200, 300}, false},
        {960, 640, gfx::ImageOrientation::Left, {427, 640}, false},
    };
    for (const auto& c : cases) {
        auto in = gfx::Image::filled(c.width, c.height, kColors[0])->withOrientation(c.orientation);
        auto out = pin_jie_select_view_base::normalised_img(in);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->orientation(), gfx::ImageOrientation::Up) << c.width << "x" << c.height;
        EXPECT_EQ(out->size(), c.expected) << c.width << "x" << c.height;
        EXPECT_EQ(out == in, c.same) << c.width << "x" << c.height;
    }
    const std::string name =
        pin_jie_select_view_base::digest_name(gfx::Image::filled(900, 600, kColors[1]));
    // Digest names are a 32-character stem followed by ".jpg".
    EXPECT_EQ(name.size(), 36u);
    EXPECT_EQ(name.substr(32), ".jpg");
}

TEST_F(MultiPickerTest, ChatVariantSendsInOrderOneASecondOffTheMainThread) {
    writePhotos(2);
    auto p = std::static_pointer_cast<multiple_pick_img_ctl>(open(9, true));
    std::weak_ptr<multiple_pick_img_ctl> weak = p;
    pick(*p, 1);
    pick(*p, 2);
    pick(*p, 1);  // the same picture again: no question
    EXPECT_FALSE(topAlert());
    ASSERT_EQ(p->img_array().size(), 3u);
    EXPECT_EQ(p->send_label()->text(), "发送(3)");
    const auto chosen = p->img_array();

    // Sending starts at this virtual time; deliveries are expected at exactly start, start + 1 and
    // start + 2.
    const double start = fnd::Clock::nowSeconds();
    ASSERT_TRUE(ui::testing::tap(*p->send_btn()));
    p->pick_img_over();  // a second send (a tap no longer reaches it) sends nothing more
    p->pick_pre_img();
    ASSERT_TRUE(fnd::dispatch::waitForBackgroundIdle());
    // The first picture goes out at once, before any clock advance, and only one has gone so far.
    EXPECT_EQ(chat_->deliveries().size(), 1u);
    EXPECT_TRUE(p->view()->superview());
    ui::testing::advance(0.5);
    // Half a second later the picker has left the screen while its sends continue.
    EXPECT_FALSE(p->view()->superview());
    p.reset();
    ui::testing::advance(0.5);
    ASSERT_TRUE(fnd::dispatch::waitForBackgroundIdle());
    // The second send lands at one second, after the test has dropped its own pointer.
    EXPECT_EQ(chat_->deliveries().size(), 2u);
    // The picker lives on until its last delivery.
    EXPECT_FALSE(weak.expired());
    ui::testing::advance(0.5);
    ASSERT_TRUE(fnd::dispatch::waitForBackgroundIdle());
    // At 1.5 seconds nothing new has arrived, because sends are spaced a whole second apart.
    EXPECT_EQ(chat_->deliveries().size(), 2u);
    ui::testing::advance(0.5);
    ASSERT_TRUE(fnd::dispatch::waitForBackgroundIdle());
    EXPECT_EQ(chat_->deliveries().size(), 3u);
    ui::testing::advance(5);
    ASSERT_TRUE(fnd::dispatch::waitForBackgroundIdle());
    fnd::RunLoop::main().drainTasks();
    // Once the last send has run and the main tasks are drained, nothing keeps the picker alive.
    EXPECT_TRUE(weak.expired());

    const auto sent = chat_->deliveries();
    ASSERT_EQ(sent.size(), 3u);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].picture, chosen[i]) << i;
        // The times are exact because the clock is virtual.
        EXPECT_DOUBLE_EQ(sent[i].time - start, double(i)) << i;
        EXPECT_NE(sent[i].thread, std::this_thread::get_id()) << i;
    }
}

TEST_F(MultiPickerTest, ChatSendingStopsWhenTheChatIsGone) {
    writePhotos(2);
    auto p = std::static_pointer_cast<multiple_pick_img_ctl>(open(9, true));
    std::weak_ptr<multiple_pick_img_ctl> weak = p;
    pick(*p, 1);
    pick(*p, 2);
    ASSERT_TRUE(ui::testing::tap(*p->send_btn()));
    ASSERT_TRUE(fnd::dispatch::waitForBackgroundIdle());
    ASSERT_EQ(chat_->deliveries().size(), 1u);
    // The test drops its pointers to both the picker and the chat; with the chat gone, the picker
    // is expected to release itself after the next second instead of living on.
    p.reset();
    std::weak_ptr<ChatRecorder> chatWeak = chat_;
    chat_.reset();
    ui::testing::advance(1);
    ASSERT_TRUE(fnd::dispatch::waitForBackgroundIdle());
    fnd::RunLoop::main().drainTasks();
    EXPECT_TRUE(chatWeak.expired());
    EXPECT_TRUE(weak.expired());
    // Makes chat_ non-null again for the rest of the fixture.
    chat_ = std::make_shared<ChatRecorder>();
}

TEST_F(MultiPickerTest, ChatSendOrPreviewWithNothingChosenAsksForOne) {
    writePhotos(1);
    auto p = std::static_pointer_cast<multiple_pick_img_ctl>(open(9, true));
    // With nothing chosen, the send label shows no count.
    EXPECT_EQ(p->send_label()->text(), "发送");
    // Reached once the last picture is deleted (the library then covers the strip again).
    for (auto step :
         {&multiple_pick_img_ctl::pick_img_over, &multiple_pick_img_ctl::pick_pre_img}) {
        ((*p).*step)();
        auto alert = topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), "至少选择1张图片!");
        ASSERT_TRUE(ui::testing::pressAlertButton(0));
        settle();
    }
    EXPECT_FALSE(p->is_sending());
    EXPECT_FALSE(p->is_closed());
}

TEST_F(MultiPickerTest, ChatPreviewMarksRebuildTheStrip) {
    struct Case {
        std::vector<bool> marks;
        std::vector<std::size_t> kept;
        const char* label;
    };
    const std::vector<Case> cases = {
        {{true, false, true}, {0, 2}, "发送(2)"},
        {{false, false, false}, {}, "发送"},
    };
    std::shared_ptr<PreviewStub> stub;
    // The maker replaces the real preview with a stub, keeping the delegate the picker hands it so
    // the test can answer with marks.
    multiple_pick_img_ctl::setPreviewMaker(
        [&stub](std::weak_ptr<scan_picker_delegate> d, const std::vector<gfx::ImagePtr>& images) {
            stub = std::make_shared<PreviewStub>();
            stub->delegate = std::move(d);
            stub->shown = images;
            return stub;
        });
    for (const auto& c : cases) {
        writePhotos(3);
        auto p = std::static_pointer_cast<multiple_pick_img_ctl>(open(9, true));
        for (int i = 1; i <= 3; ++i)
            pick(*p, i);
        const auto chosen = p->img_array();
        ASSERT_TRUE(ui::testing::tap(*p->preview_btn()));
        settle();
        ASSERT_TRUE(stub);
        EXPECT_EQ(stub->shown, chosen);
        EXPECT_EQ(p->picker()->topViewController(), stub);
        // Three screens deep the library gives the preview the whole view, bar hidden.
        EXPECT_TRUE(p->picker()->isNavigationBarHidden());
        EXPECT_FLOAT_EQ(p->picker()->view()->frame().height(), 568);

        // There is one mark per shown picture, in order, and true keeps it. {true, false, true}
        // keeps pictures 0 and 2; all false empties the choice and hides the strip again.
        stub->delegate.lock()->scan_picker_with_pick_array(c.marks);
        settle();
        // Answering pops the preview off the library.
        EXPECT_NE(p->picker()->topViewController(), stub);
        std::vector<gfx::ImagePtr> expected;
        for (auto i : c.kept)
            expected.push_back(chosen[i]);
        EXPECT_EQ(p->img_array(), expected);
        EXPECT_EQ(p->btn_array().size(), expected.size());
        EXPECT_EQ(p->img_name_array().size(), expected.size());
        EXPECT_EQ(p->send_label()->text(), c.label);
        expectStripShown(*p, !expected.empty());
        p->picker()->cancel();
        settle();
        stub.reset();
    }
    EXPECT_TRUE(chat_->deliveries().empty());
}

TEST_F(MultiPickerTest, RendersThreeChosen) {
    // Installs a Pango text measurer for this test, so labels are laid out with real glyph metrics
    // before rendering.
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    for (int i = 0; i < 3; ++i)
        writePhoto("Trip/" + std::to_string(i) + ".jpg",
                   fixturePictureCropped("work-" + fixturePeople()[std::size_t(i)].id + "-1.jpg",
                                         {i == 1 ? 200.0f : 300.0f, i == 1 ? 300.0f : 200.0f})
                       ->encodeJPEG(0.9f));
    struct Case {
        bool chat;
        const char* file;
    };
    for (const Case& c : {Case{false, "multi_picker.png"}, Case{true, "chat_multi_picker.png"}}) {
        // The chat variant takes a maximum of 9 and the plain picker 8, which the expected labels
        // reflect.
        auto p = open(c.chat ? 9 : 8, c.chat);
        for (int i = 1; i <= 3; ++i)
            pick(*p, i);
        if (c.chat)
            EXPECT_EQ(std::static_pointer_cast<multiple_pick_img_ctl>(p)->send_label()->text(),
                      "发送(3)");
        else
            EXPECT_EQ(p->image_count_label()->text(), "当前选中3张（最多8张）");
        // Scrolls the strip back to its start so the first cells are in the rendered picture.
        p->pick_content()->setContentOffset({0, 0});
        window_->layoutIfNeeded();
        auto picture = ui::render(*window_);
        ASSERT_TRUE(picture);
        EXPECT_TRUE(picture->writePNG(screenPath(c.file)));
        // Samples the rendered window to check that the library's bar is light behind its buttons.
        expectLightBar(*picture, *p->picker()->navigationBar());
        p->picker()->cancel();
        settle();
    }
}

}  // namespace
}  // namespace zorvan::testing
