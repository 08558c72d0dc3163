// The bubble cell: text bubble sizes, time labels, send-state overlays and their frames,
// touch routing, upload progress by key and the resend action.
#include "sections/chat/QuillanCell.h"

#include <gtest/gtest.h>

#include "bubble_test_fixture.h"
#include "sections/chat/GRMessageCard.h"
#include "sections/chat/UIBubbleCopyView.h"

#include <thread>
#include "fnd/run_loop.h"
#include "gfx/pango_text_measurer.h"
#include "ui/activity_indicator_view.h"
#include "ui/label.h"
#include "ui/pasteboard.h"

namespace zorvan::testing {
namespace {

// Delegate double that appends one string per callback, so a test can compare which calls came and
// in what order; a voice path is logged by its last component together with the key.
class Taps : public bubble_cell_delegate {
  public:
    void select_mp3_path_withAnimation_with_key(const std::string& path,
                                                const std::shared_ptr<ui::ImageView>&,
                                                const std::string& key) override {
        log.push_back("mp3 " + fnd::file::lastComponent(path) + " " + key);
    }
    void select_img_path(const std::string& big) override { log.push_back("img " + big); }
    void select_web_with_url(const std::string& url) override { log.push_back("web " + url); }
    void select_header_with_mine() override { log.push_back("mine"); }
    void select_header_with_else() override { log.push_back("else"); }
    void refresh_tbl() override { log.push_back("refresh"); }
    std::vector<std::string> log;
};

using QuillanCellTest = BubbleTest;

// Builds a measured record by hand instead of measuring it. Its height is the label height plus
// 36, plus 40 for a time band only when the header is longer than two characters. For example,
// label 24 with a 19-character header gives 100, and with "2" gives 60.
std::shared_ptr<NSBubbleDataInternal> textRecord(float labelHeight, int side,
                                                 std::optional<std::string> header = {}) {
    auto r = fnd::make<NSBubbleDataInternal>();
    r->data =
        NSBubbleData::dataWithText("ab", "", "", "", header, side, 0, "normal", "", "k", "", 0);
    r->header = header;
    r->labelSize = {16, labelHeight};
    r->height = labelHeight + 36 + (header && header->size() > 2 ? 40 : 0);
    return r;
}

TEST_F(QuillanCellTest, TextBubbleHeightAndPlaceBySideAndLabel) {
    struct Case {
        const char* name;
        float labelHeight;  // points
        int side;
        std::optional<std::string> header;
        gfx::Rect bubble;
        bool labelShown;
    };
    // Label 47 units high: a 99-unit bubble becomes 80 units; 48 units give 100.
    const std::vector<Case> cases = {
        {"47 units, partner", 23.5f, 1, std::nullopt, {60, 0, 42, 40}, false},
        {"48 units, own", 24, 0, std::nullopt, {320 - 60 - 42, 0, 42, 50}, false},
        {"15-character header moves without a label",
         24,
         1,
         "2026-12-12 10:0",
         {60, 40, 42, 50},
         false},
        {"1-character header does neither", 24, 1, "2", {60, 0, 42, 50}, false},
        {"full time label", 24, 0, "2026-12-12 10:00:00", {320 - 60 - 42, 40, 42, 50}, true},
    };
    // Side 1 is the partner, starting at x 60; side 0 is own, ending 60 from the right, so a
    // 42-wide own bubble starts at 218. A 15-character header adds the 40-point band and moves the
    // bubble down, yet only the full stamp shows the label.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = QuillanCell::create(Quillan::kCellIdentifier);
        auto record = textRecord(c.labelHeight, c.side, c.header);
        cell->setFrame({0, 0, 320, record->height});
        cell->setDataInternal(record);
        expectNear(cell->bubbleImage()->frame(), c.bubble);
        EXPECT_EQ(cell->headerLabel()->isHidden(), !c.labelShown);
        if (c.labelShown) {
            // The label shows the stamp cut after the minutes.
            EXPECT_EQ(cell->headerLabel()->text(), "2026-12-12 10:00");
        }
        // The head picture stands at its side's edge, level with the bubble.
        float headX = c.side == 1 ? 10 : 320 - 50;
        expectNear(cell->header_image_view()->frame(), {headX, c.bubble.y(), 40, 40});
        // The text label sits 13 points inside the bubble's left edge.
        EXPECT_EQ(cell->contentLabel()->frame().x(), c.bubble.x() + 13);
    }
}

// Notice bubbles use blue text on both sides, while ordinary own text is white and partner text
// black.
TEST_F(QuillanCellTest, NoticeTextIsBlueOnEitherSide) {
    for (int side : {0, 1}) {
        auto cell = cellFor(bubble("公告", side, "", "", std::nullopt, 0, "notify"));
        EXPECT_EQ(cell->contentLabel()->textColor(), gfx::Color::blueColor());
    }
    EXPECT_EQ(cellFor(bubble("hi", 0))->contentLabel()->textColor(), gfx::Color::whiteColor());
    EXPECT_EQ(cellFor(bubble("hi", 1))->contentLabel()->textColor(), gfx::Color::blackColor());
}

// One send-state view found by kOverlayTag: where it hangs, its frame and whether it takes
// touches.
struct Overlay {
    bool onBubble;  // else on the cell
    gfx::Rect frame;
    bool takesTouches;
};

// Only direct subviews are searched, and cell-level overlays come before bubble-level ones, so
// each expected list follows that order.
std::vector<Overlay> overlaysOf(QuillanCell& cell) {
    std::vector<Overlay> found;
    for (const auto& v : cell.subviews())
        if (v->tag() == QuillanCell::kOverlayTag)
            found.push_back({false, v->frame(), v->isUserInteractionEnabled()});
    for (const auto& v : cell.bubbleImage()->subviews())
        if (v->tag() == QuillanCell::kOverlayTag)
            found.push_back({true, v->frame(), v->isUserInteractionEnabled()});
    return found;
}

// State values as used here are 2 sending, 1 failed and 0 sent. Only own bubbles get overlays:
// sending ones ignore touches, failed ones take them. Text overlays are 30 × 30 beside the bubble,
// at 188 = 218 − 30 and 5 = 20 − 15. Picture overlays cover the bubble instead, and only a sending
// picture shows the progress label, exactly over the bubble.
TEST_F(QuillanCellTest, SendStateOverlaysOfOwnBubbles) {
    writePicture("sent.jpg", {60, 40});  // 3:2 thumbnail: the bubble is 150 × 100 points
    writePicture("wide.jpg", {90, 30});  // 3:1: 300 points, of which the mask shows 184
    struct Case {
        const char* name;
        std::shared_ptr<NSBubbleData> data;
        std::vector<Overlay> overlays;
        bool progressLabel;
    };
    // Own text bubble "ab": 42 × 40 at x 218, centre y 20; voice bubbles 40 high likewise.
    // Own voice of 2 s (the default while its file is missing): bubble 0.4 × 160 + 40 wide.
    const float voiceX = 320 - 60 - (0.4f * 160 + 40);
    const std::vector<Case> cases = {
        {"text sending", bubble("ab", 0, "", "", {}, 2), {{false, {188, 5, 30, 30}, false}}, false},
        {"text failed", bubble("ab", 0, "", "", {}, 1), {{false, {188, 5, 30, 30}, true}}, false},
        {"text sent", bubble("ab", 0, "", "", {}, 0), {}, false},
        {"partner text in any state", bubble("ab", 1, "", "", {}, 1), {}, false},
        {"picture sending",
         bubble("p", 0, "sent.jpg", "", {}, 2),
         {{true, {0, 0, 150, 100}, false}},
         true},
        {"picture failed",
         bubble("p", 0, "sent.jpg", "", {}, 1),
         {{true, {0, 0, 150, 100}, true}},
         false},
        // The cover lies over the right part of a wide own picture, the part its mask shows.
        {"wide picture failed",
         bubble("w", 0, "wide.jpg", "", {}, 1),
         {{true, {116, 0, 184, 100}, true}},
         false},
        {"voice sending",
         bubble("v", 0, "", "own.spx", {}, 2),
         {{false, {voiceX - 10, 5, 30, 30}, false}},
         false},
        {"voice failed",
         bubble("v", 0, "", "own.spx", {}, 1),
         {{false, {voiceX, 5, 30, 30}, true}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = cellFor(c.data);
        auto found = overlaysOf(*cell);
        // Assert rather than expect, so a count mismatch stops before the loop indexes past the
        // shorter list.
        ASSERT_EQ(found.size(), c.overlays.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].onBubble, c.overlays[i].onBubble);
            expectNear(found[i].frame, c.overlays[i].frame);
            EXPECT_EQ(found[i].takesTouches, c.overlays[i].takesTouches);
        }
        EXPECT_EQ(!cell->progress_label()->isHidden(), c.progressLabel);
        if (c.progressLabel)
            expectNear(cell->progress_label()->frame(), cell->bubbleImage()->frame());
    }
}

TEST_F(QuillanCellTest, ReusedCellShedsEveryOverlayOfItsLastRecord) {
    auto failed = cellFor(bubble("ab", 0, "", "", {}, 1));
    ASSERT_EQ(overlayCount(*failed), 1);
    // Laid out again for the same and then for a sent record: never more than its own.
    failed->setDataInternal(failed->dataInternal());
    EXPECT_EQ(overlayCount(*failed), 1);
    // A sent record given to the reused cell leaves no overlay at all.
    failed->setDataInternal(Quillan::measure(bubble("cd", 0), 320));
    EXPECT_EQ(overlayCount(*failed), 0);
}

// A five-character wifi_url falls back to the notice's url, while a full link is opened instead. A
// picture opens its big image, and a voice plays only when its file exists. Plain text does
// nothing. A tap beside the bubble, or a bubble tap while the spinner shows, asks for a refresh.
// Heads report mine or else by side.
TEST_F(QuillanCellTest, TouchRouting) {
    writePicture("here.spx", {2, 2});  // any bytes: the routing only asks whether it exists
    auto notice = bubble("n", 1, "", "", {}, 0, "notify");
    notice->url = "http://a.example/plain";
    notice->wifi_url = "abcde";
    auto noticeWifi = bubble("n", 1, "", "", {}, 0, "notify");
    noticeWifi->wifi_url = "http://wifi.example/w";
    auto picture = bubble("p", 1, "mesg_def.png");
    picture->big_img_url = "http://a.example/big.jpg";
    auto missingVoice = bubble("v", 1, "", "http://a.example/gone.spx");
    auto voice = bubble("v", 1, "", "here.spx");
    auto spinning = bubble("t", 1);

    struct Case {
        const char* name;
        std::shared_ptr<NSBubbleData> data;
        enum { Bubble, Head, Elsewhere } where;
        std::vector<std::string> log;
        bool spinner = false;
    };
    const std::vector<Case> cases = {
        {"partner's head", bubble("t", 1), Case::Head, {"else"}},
        {"own head", bubble("t", 0), Case::Head, {"mine"}},
        {"notice with a short Wi-Fi link", notice, Case::Bubble, {"web http://a.example/plain"}},
        {"notice with a Wi-Fi link", noticeWifi, Case::Bubble, {"web http://wifi.example/w"}},
        {"picture", picture, Case::Bubble, {"img http://a.example/big.jpg"}},
        {"voice not yet here", missingVoice, Case::Bubble, {}},
        {"voice here", voice, Case::Bubble, {"mp3 here.spx key-v"}},
        {"plain text", bubble("t", 1), Case::Bubble, {}},
        {"beside the bubble", bubble("t", 1), Case::Elsewhere, {"refresh"}},
        {"bubble while the spinner shows", spinning, Case::Bubble, {"refresh"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = cellFor(c.data);
        auto taps = std::make_shared<Taps>();
        cell->cell_delegate = taps;
        // The spinner is shown by hand, and a bubble tap then gives a refresh instead of the
        // bubble's own route.
        if (c.spinner) cell->act_view()->setHidden(false);
        switch (c.where) {
            case Case::Bubble:
                ui::testing::tap(*cell->bubbleImage(), {5, 5});
                break;
            case Case::Head:
                ui::testing::tap(*cell->header_image_view());
                break;
            case Case::Elsewhere:
                // Near the bottom right of the cell, outside the left-side partner bubble.
                ui::testing::tap(*cell, {300, cell->frame().height() - 2});
                break;
        }
        EXPECT_EQ(taps->log, c.log);
        cell->removeFromSuperview();
    }
    // mp3_read counts reads of the voice file: one for the voice whose file exists, none for the
    // missing one.
    EXPECT_EQ(voice->mp3_read, 1);
    EXPECT_EQ(missingVoice->mp3_read, 0);
}

// Only the key of the cell's own record, "key-p" here, is answered, and the label update is queued
// on the main run loop, hence the drain. 0.456 shows as "45%", so the percentage is cut rather
// than rounded. An empty key is refused.
TEST_F(QuillanCellTest, ProgressOnlyForItsOwnKey) {
    auto cell = cellFor(bubble("p", 0, "s-own.jpg", "", {}, 2));
    EXPECT_FALSE(cell->set_progress_key(0.9f, "key-other"));
    EXPECT_TRUE(cell->set_progress_key(0.456f, "key-p"));
    fnd::RunLoop::main().drainTasks();
    EXPECT_EQ(cell->progress_label()->text(), "45%");
    EXPECT_FALSE(cell->set_progress_key(0.7f, ""));
    // Given another message, the cell no longer answers for the old one.
    cell->setDataInternal(Quillan::measure(bubble("q", 0, "s-two.jpg", "", {}, 2), 320));
    EXPECT_FALSE(cell->set_progress_key(0.5f, "key-p"));
}

// Tapping the failed overlay at its centre puts the record back to sending (2) and posts its key
// once under the resend notification name.
TEST_F(QuillanCellTest, ResendMarksSendingAndPostsTheKey) {
    auto data = bubble("ab", 0, "", "", {}, 1);
    auto cell = cellFor(data);
    std::vector<nlohmann::json> keys;
    auto observer = fnd::make<fnd::Object>();
    fnd::NotificationCenter::defaultCenter().addObserver(
        observer, "kitrel_resend_image_with_url_notify",
        [&](const fnd::Notification& n) { keys.push_back(n.value); });
    // For a text bubble the failed overlay hangs on the cell itself, so viewWithTag on the cell
    // finds it.
    auto resend = cell->viewWithTag(QuillanCell::kOverlayTag);
    ASSERT_TRUE(resend);
    ui::testing::tap(*resend, {15, 15});
    EXPECT_EQ(data->down_type, 2);
    EXPECT_EQ(keys, std::vector<nlohmann::json>{"key-ab"});
}

// A one-second long press on a text bubble shows its copy bubble and hides any other one shown. A
// tap on it copies the text to the general pasteboard and hides it.
TEST_F(QuillanCellTest, CopyBubbleOneAtATimeAndOnlyForText) {
    ui::Pasteboard::generalPasteboard().clear();
    auto first = cellFor(bubble("第一", 1));
    auto second = cellFor(bubble("second", 0));
    second->setFrame(second->frame().offset(0, 100));
    ASSERT_TRUE(ui::testing::longPress(*first->bubbleImage(), 1));
    EXPECT_FALSE(first->copyView()->isHidden());
    ASSERT_TRUE(ui::testing::longPress(*second->bubbleImage(), 1));
    EXPECT_TRUE(first->copyView()->isHidden());
    EXPECT_FALSE(second->copyView()->isHidden());

    ui::testing::tap(*second->copyView());
    EXPECT_TRUE(second->copyView()->isHidden());
    EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "second");

    // A copy bubble of an empty text hides and leaves the pasteboard as it was.
    auto empty = UIBubbleCopyView::create({0, 0, 70, 35});
    window().addSubview(empty);
    // Showing even a standalone copy bubble hides the one shown before it.
    empty->show();
    EXPECT_TRUE(second->copyView()->isHidden());
    ui::testing::tap(*empty);
    EXPECT_TRUE(empty->isHidden());
    EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "second");
}

TEST_F(QuillanCellTest, CardBubbleTakesItsTextsAndFramesAndOpensItsLink) {
    struct Case {
        const char* name;
        std::string wifi;
        std::string opened;
    };
    const std::vector<Case> cases = {
        {"Wi-Fi link of five characters", "abcde", "http://a.example/order"},
        {"Wi-Fi link", "http://w.example/order", "http://w.example/order"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Side 1, style "1", then title, top text and amount as the last three arguments, as the
        // label checks below bear out.
        auto data = NSBubbleData::dataWithText("", "", "", "", std::nullopt, 1, 1, "card",
                                               "http://a.example/order", "k", c.wifi, 0, "1",
                                               "订单详情", "拍摄订单", "¥800");
        auto cell = cellFor(data);
        const auto& card = cell->msgCardImgView();
        ASSERT_FALSE(card->isHidden());
        EXPECT_EQ(card->cardTopTextLabel()->text(), "拍摄订单");
        EXPECT_EQ(card->cardMoneyTextLabel()->text(), "¥800");
        EXPECT_EQ(card->cardTitleLabel()->text(), "订单详情");
        const auto& r = *cell->dataInternal();
        // The card takes the frames the table measured; its top area reaches from the card's top
        // down to the title bar.
        EXPECT_EQ(card->frame(), r.cardFrame);
        EXPECT_EQ(card->bottomBarView()->frame(), r.cardTitleFrame);
        EXPECT_EQ(card->topBarView()->frame(), gfx::Rect(0, 0, 190, r.cardTitleFrame.y()));
        // The card is clipped by a layer mask.
        EXPECT_TRUE(card->layer().mask());
        // A card shows no send state, even a failed one.
        EXPECT_EQ(overlayCount(*cell), 0);
        auto taps = std::make_shared<Taps>();
        cell->cell_delegate = taps;
        // Anywhere on the card, its amount included.
        ASSERT_TRUE(ui::testing::tap(*card, card->cardMoneyTextLabel()->center()));
        EXPECT_EQ(taps->log, std::vector<std::string>{"web " + c.opened});
        // The next record hides the card again.
        cell->setDataInternal(Quillan::measure(bubble("t", 1), 320));
        EXPECT_TRUE(card->isHidden());
        cell->removeFromSuperview();
    }
}

// Duration pictures round half up to whole seconds: 1.4 draws like 1, 1.5 like 2 and 0.6 like 1,
// while 1.4 differs from 1.5. Pango measurement makes the digits real glyphs, so pictures for
// different seconds can differ.
TEST_F(QuillanCellTest, VoiceDurationTextRoundsToWholeSeconds) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    auto cell = cellFor(bubble("t", 0));
    // Pixel-by-pixel equality; a null picture or a size mismatch counts as different.
    auto same = [](const gfx::ImagePtr& a, const gfx::ImagePtr& b) {
        if (!a || !b || a->size() != b->size()) return false;
        for (int y = 0; y < static_cast<int>(a->size().height); ++y)
            for (int x = 0; x < static_cast<int>(a->size().width); ++x)
                if (!(a->pixel(x, y) == b->pixel(x, y))) return false;
        return true;
    };
    const gfx::Size size(60, 40);
    auto at = [&](double seconds) {
        return cell->get_image_from_min_by_second(seconds, size, true);
    };
    EXPECT_TRUE(same(at(1.4), at(1)));
    EXPECT_TRUE(same(at(1.5), at(2)));
    EXPECT_TRUE(same(at(0.6), at(1)));
    EXPECT_FALSE(same(at(1.4), at(1.5)));
    // A partner's picture is as much wider than its bubble, the text on the right.
    EXPECT_EQ(cell->get_image_from_else_by_second(3, size, true)->size(), gfx::Size(100, 40));
    // For a 60 × 40 size the partner's picture is 100 × 40, and the partner's image list for three
    // seconds holds three entries.
    EXPECT_EQ(cell->get_img_from_else_by_second(3, size, true).size(), 3u);
}

// set_progress_key answers at once on the calling thread but only queues the label change, so the
// text stays empty until the main run loop is drained.
TEST_F(QuillanCellTest, ProgressFromTheUploadThreadIsShownOnTheMainThread) {
    auto cell = cellFor(bubble("p", 0, "s-own.jpg", "", {}, 2));
    bool answered = false;
    std::thread upload([&] { answered = cell->set_progress_key(0.5f, "key-p"); });
    upload.join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(cell->progress_label()->text(), "");
    fnd::RunLoop::main().drainTasks();
    EXPECT_EQ(cell->progress_label()->text(), "50%");
}

// The threadsafe death-test style runs each statement in a freshly started process, which the
// statements here need because they start threads. Both layouts abort with the message off the
// main thread, then succeed on it.
TEST_F(QuillanCellTest, LayoutsRefuseOtherThreads) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto cell = cellFor(bubble("t", 1));
    auto record = Quillan::measure(bubble("u", 0), 320);
    auto table = Quillan::create({0, 0, 320, 400}, "1", "2");
    EXPECT_DEATH(std::thread([&] { cell->setDataInternal(record); }).join(),
                 "must run on the main thread");
    EXPECT_DEATH(std::thread([&] { table->reloadData(); }).join(), "must run on the main thread");
    cell->setDataInternal(record);
    table->reloadData();
}

}  // namespace
}  // namespace zorvan::testing
