// The report screen against the loopback service and the chat database: choosing a reason,
// the remark field, the keyboard, and what the report sends.
#include <gtest/gtest.h>

#include "fnd/notification_center.h"
#include "fnd/str.h"
#include "gfx/pango_text_measurer.h"
#include "sections/mine/complain_view_controller.h"
#include "service/chat/chet_info_db.h"
#include "src/sections/chat/chat_screen_fixture.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/keyboard.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/testing.h"
#include "ui/testing_scroll.h"
#include "ui/testing_text.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;
// The report request's path on the loopback stub; it is used to count, script, hold and read the
// requests.
constexpr const char* kReportPath = "/mobile_app/user/add_examine_report.php";

// Stands in as the screen's navigation delegate and counts close requests: one is expected after a
// successful report, none after a failure.
class ReportRequests : public nav_request_delegate, public fnd::Object {
  public:
    void close_view() override { ++closes; }
    int closes = 0;
};

class ReportTest : public ChatScreenTest {
  protected:
    void SetUp() override {
        ChatScreenTest::SetUp();
        // Clears any keyboard left over from an earlier test, which would otherwise shrink the
        // table from the start.
        ui::Keyboard::shared().reset();
    }
    void TearDown() override {
        // Waits up to 10 for background work and then drains the main queue, so that late answers
        // are applied before the screen is released.
        fnd::dispatch::waitForBackgroundIdle(10);
        drain();
        general_fun::dismissProgressionAlter();
        screen_.reset();
        ui::Keyboard::shared().reset();
        ChatScreenTest::TearDown();
    }
    // Opens the report of user "2" by user "1" over the window and lets the first reload run.
    void open() {
        screen_ = fnd::make<complain_view_controller>();
        // The reporting user is kOwn and the reported user is "2"; both come back in the request's
        // by_informer and to_informer fields.
        screen_->init_with_frame_send_id_rec_id(window_->bounds(), kOwn, "2");
        screen_->setComplain_delegate(requests_);
        window_->addSubview(screen_->view());
        ui::testing::advance(0.2);
        window_->layoutIfNeeded();
    }
    // Returns null when the row is off screen or its cell is not a complain_view_cell.
    std::shared_ptr<complain_view_cell> row(int section, int r = 0) {
        return std::dynamic_pointer_cast<complain_view_cell>(
            screen_->tableView()->cellForRowAtIndexPath({section, r}));
    }
    bool tapReason(const std::string& reason) {
        const auto& all = complain_view_controller::reasons();
        // The reason's position in reasons(), which is also its row in the reason section.
        const int r = static_cast<int>(std::find(all.begin(), all.end(), reason) - all.begin());
        // At a finger's pace: taps at one instant would not all count as taps of their own.
        ui::testing::advance(0.3);
        return ui::testing::tapTableRow(*screen_->tableView(),
                                        {complain_view_controller::kReasonSection, r});
    }
    // Reads the check marks of the first six reason rows, so each test can compare what is
    // displayed with chosenReasons().
    std::vector<std::string> checkedReasons() {
        std::vector<std::string> out;
        for (int r = 0; r < 6; ++r) {
            auto cell = row(complain_view_controller::kReasonSection, r);
            if (cell && !cell->checkView()->isHidden()) out.push_back(cell->label()->text());
        }
        return out;
    }
    // The remark field (a stand-in field when the row is not on screen, so a failed check
    // reports instead of crashing).
    ui::TextView& remarkField() {
        auto cell = row(complain_view_controller::kRemarkSection);
        // Prints the scroll offset, table height and number of visible rows, because a missing
        // remark row usually means it was scrolled off or pushed under the keyboard.
        EXPECT_TRUE(cell) << "offset " << screen_->tableView()->contentOffset().y << " frame "
                          << screen_->tableView()->frame().height() << " visible "
                          << screen_->tableView()->indexPathsForVisibleRows().size();
        // Static, so every failed lookup returns the same detached field; typing into it changes
        // nothing on screen.
        static auto missing = fnd::make<ui::TextView>();
        return cell ? *cell->textView() : *missing;
    }
    // Types into the remark and lets the table settle above the keyboard.
    void typeRemark(const std::string& text) {
        ASSERT_TRUE(ui::testing::typeText(remarkField(), text));
        ui::testing::advance(0.5);
    }
    // The return key: confirms the remark and puts the keyboard away.
    void confirmRemark() {
        ASSERT_TRUE(ui::testing::pressReturn(remarkField()));
        // Drains first so the work queued by return runs, then advances so the keyboard's hide
        // animation finishes.
        drain();
        ui::testing::advance(0.5);
    }
    // Scrolls the button into view (the keyboard may have shrunk the table) and taps it.
    void submit() {
        // No scroll animation, and a layout pass straight after, so the button's cell exists
        // before row() looks it up.
        screen_->tableView()->scrollToRowAtIndexPath_atScrollPosition_animated(
            {complain_view_controller::kSubmitSection, 0}, ui::TableViewScrollPosition::None,
            false);
        window_->layoutIfNeeded();
        auto cell = row(complain_view_controller::kSubmitSection);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(ui::testing::tap(*cell->button()));
    }
    // Waits for the report's answer and applies it.
    void finishUpload() {
        // Gives the upload up to 10 to end; drain then runs the queued result, such as the alert
        // and the close request.
        ASSERT_TRUE(fnd::RunLoop::main().runUntil([this] { return !screen_->isUploading(); }, 10));
        drain();
    }
    static std::string lastAlert() {
        auto alerts = ui::AlertView::visibleAlertViews();
        // Message of the topmost visible alert, or an empty string when no alert is up.
        return alerts.empty() ? std::string() : alerts.back()->message();
    }
    static void closeAlerts() {
        // Dismisses every alert through button 0 without animation, so the next case starts with
        // none on screen.
        for (auto& alert : ui::AlertView::visibleAlertViews())
            alert->dismissWithClickedButtonIndex_animated(0, false);
    }
    static void chat(const std::string& from, const std::string& to, const std::string& time,
                     const std::string& content) {
        // Builds one chat row for the chat database; the ASSERT only leaves this helper if the
        // insert fails.
        chet_message_row message;
        message.send_id = from;
        message.rec_id = to;
        message.send_time = time;
        message.content = content;
        ASSERT_TRUE(chet_info_db::insert_chet_db_all_info(message));
    }

    // One delegate for the whole test; cases that loop reset its counter.
    std::shared_ptr<ReportRequests> requests_ = fnd::make<ReportRequests>();
    std::shared_ptr<complain_view_controller> screen_;
};

TEST_F(ReportTest, OneReasonAtATimeAndASecondTapClearsIt) {
    open();
    // Six sections in all, with section 0 holding the heading row.
    EXPECT_EQ(screen_->tableView()->numberOfSections(), 6);
    EXPECT_EQ(row(0)->label()->text(), "请选择举报的原因");
    struct Step {
        const char* tap;
        std::vector<std::string> chosen;
    };
    // Tapping another reason replaces the choice, and tapping the chosen reason again clears it,
    // so at most one reason is ever chosen.
    const std::vector<Step> steps = {
        {"垃圾营销", {"垃圾营销"}},
        {"不实内容", {"不实内容"}},
        {"不实内容", {}},
        {"抄袭内容", {"抄袭内容"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.tap);
        ASSERT_TRUE(tapReason(step.tap));
        EXPECT_EQ(screen_->chosenReasons(), step.chosen);
        EXPECT_EQ(checkedReasons(), step.chosen);
    }
    // The heading row chooses nothing.
    ui::testing::advance(0.3);
    ASSERT_TRUE(ui::testing::tapTableRow(*screen_->tableView(), {0, 0}));
    EXPECT_EQ(screen_->chosenReasons(), std::vector<std::string>{"抄袭内容"});
    ASSERT_TRUE(tapReason("抄袭内容"));
    EXPECT_EQ(screen_->chosenReasons(), std::vector<std::string>{});

    // With no reason chosen, submitting only shows the notice: no upload starts, and no request
    // arrives even after the queue drains.
    submit();
    EXPECT_EQ(lastAlert(), complain_view_controller::kNoReasonNotice);
    EXPECT_FALSE(screen_->isUploading());
    drain();
    EXPECT_EQ(stub_->count(kReportPath), 0u);
}

TEST_F(ReportTest, TheReportCarriesTheChatOfThePairTheReasonAndTheConfirmedRemark) {
    struct Case {
        const char* name;
        bool withChat;
        std::string typed;
        bool confirm;
        std::string data;
        std::string remark;
    };
    // The expected data lists the pair's messages newest first, one per line as time, sender and
    // content, with no trailing line break. The message from user "3" is not part of the pair and
    // is left out.
    const std::vector<Case> cases = {
        {"no chat, no remark", false, "", false, "", ""},
        {"chat and a confirmed remark", true, "多次骚扰", true,
         "2014-05-01 10:00:03 1 别再发了\n2014-05-01 10:00:02 2 加我微信\n"
         "2014-05-01 10:00:01 2 你好",
         "多次骚扰"},
        {"a remark left unconfirmed is not sent", true, "没按完成", false,
         "2014-05-01 10:00:03 1 别再发了\n2014-05-01 10:00:02 2 加我微信\n"
         "2014-05-01 10:00:01 2 你好",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stub_->clear();
        requests_->closes = 0;
        // The chat database outlives each case, so the messages are only inserted while the pair
        // has none. The first case adds nothing, the second inserts them and the third reuses
        // them.
        if (c.withChat && chet_info_db::chet_db_info_with_send_id_rec_id(kOwn, "2").empty()) {
            chat("2", kOwn, "2014-05-01 10:00:01", "你好");
            chat("2", kOwn, "2014-05-01 10:00:02", "加我微信");
            chat(kOwn, "2", "2014-05-01 10:00:03", "别再发了");
            chat("3", kOwn, "2014-05-01 10:00:04", "另一个人");
        }
        open();
        ASSERT_TRUE(tapReason("虚假中奖"));
        if (!c.typed.empty()) typeRemark(c.typed);
        if (c.confirm) confirmRemark();
        submit();
        // Submitting starts the upload at once, before any answer comes back.
        EXPECT_TRUE(screen_->isUploading());
        finishUpload();
        ASSERT_EQ(stub_->count(kReportPath), 1u);
        const RecordedRequest request = stub_->calls(kReportPath).at(0).request;
        EXPECT_EQ(request.method, "POST");
        // The expected value is a plain string, so the comparison needs the field to be present;
        // with no chat, data is sent as an empty field and not left out.
        EXPECT_EQ(request.formValue("data"), c.data);
        EXPECT_EQ(request.formValue("by_informer"), std::optional<std::string>(kOwn));
        EXPECT_EQ(request.formValue("to_informer"), std::optional<std::string>("2"));
        EXPECT_EQ(request.formValue("cause"), std::optional<std::string>("虚假中奖"));
        // The remark field is likewise always present. It is empty unless the remark was confirmed
        // with return.
        EXPECT_EQ(request.formValue("remark"), c.remark);
        EXPECT_EQ(lastAlert(), complain_view_controller::kSuccessNotice);
        EXPECT_EQ(requests_->closes, 1);
        closeAlerts();
        // Resets the keyboard and removes the view so that the next case's open() starts from a
        // full-height table.
        ui::Keyboard::shared().reset();
        screen_->view()->removeFromSuperview();
    }
}

TEST_F(ReportTest, AFailedReportKeepsTheScreenAndItsChoicesForAnotherTry) {
    // Four ways to fail: an HTTP error, code "1", JSON without a code, and a body that is not
    // JSON. Each must end in the failure notice.
    const std::vector<std::pair<const char*, StubAnswer>> failures = {
        {"HTTP 500", StubAnswer::http(500)},
        {"refused", StubAnswer::json({{"code", "1"}})},
        {"no code", StubAnswer::json({{"msg", "ok"}})},
        {"not JSON", StubAnswer::raw("<html>")},
    };
    open();
    ASSERT_TRUE(tapReason("敏感信息"));
    for (const auto& [name, answer] : failures) {
        SCOPED_TRACE(name);
        // Scripts only the next answer; the final submit after the loop gets the stub's normal
        // answer and succeeds.
        stub_->script(kReportPath, {answer});
        submit();
        finishUpload();
        EXPECT_EQ(lastAlert(), complain_view_controller::kFailureNotice);
        closeAlerts();
        EXPECT_EQ(requests_->closes, 0);
        // A failed report leaves the chosen reason in place, so the user can try again without
        // choosing it anew.
        EXPECT_EQ(screen_->chosenReasons(), std::vector<std::string>{"敏感信息"});
    }
    submit();
    finishUpload();
    // Four failed attempts plus the one that succeeds gives five requests.
    EXPECT_EQ(stub_->count(kReportPath), failures.size() + 1);
    EXPECT_EQ(requests_->closes, 1);
}

TEST_F(ReportTest, AReportOnItsWayOutlivesItsScreenAndATapMeanwhileSendsNothingMore) {
    open();
    ASSERT_TRUE(tapReason("垃圾营销"));
    // Holds the report at the stub, so the screen is still uploading while the rest of the test
    // runs.
    stub_->hold(kReportPath);
    submit();
    ASSERT_TRUE(
        fnd::RunLoop::main().runUntil([&] { return stub_->waiting(kReportPath) == 1; }, 10));
    // A second upload started while the first is held; the final count of 1 shows that it sends
    // nothing.
    screen_->compalin_view_cell_upload_info();
    std::weak_ptr<complain_view_controller> weak = screen_;
    screen_->view()->removeFromSuperview();
    // Drops the test's last reference to the screen while the request is still held.
    screen_.reset();
    ASSERT_FALSE(weak.expired()) << "the queued report keeps its screen";
    stub_->release(kReportPath);
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return requests_->closes == 1; }, 10));
    drain();
    EXPECT_EQ(lastAlert(), complain_view_controller::kSuccessNotice);
    EXPECT_EQ(stub_->count(kReportPath), 1u);
    // Once the answer has been applied, the screen is released.
    EXPECT_TRUE(weak.expired());
}

TEST_F(ReportTest, TheRemarkKeepsItsTwoLeadingSpaces) {
    open();
    // Before any editing the field shows the placeholder, not the two spaces.
    EXPECT_EQ(remarkField().text(), complain_view_cell::kRemarkPlaceholder);
    // Beginning to edit leaves the two spaces; they cannot be deleted.
    typeRemark("ab");
    auto& field = remarkField();
    EXPECT_EQ(field.text(), "  ab");
    // Not even from a caret placed right after them.
    field.setSelectedRange({2, 0});
    EXPECT_FALSE(ui::testing::pressDelete(field));
    EXPECT_EQ(field.text(), "  ab");
    field.setSelectedRange({4, 0});
    // With the caret at 4, the end of "  ab", two deletes remove "b" and then "a"; a third would
    // reach the spaces and is refused.
    EXPECT_TRUE(ui::testing::pressDelete(field, 2));
    EXPECT_FALSE(ui::testing::pressDelete(field));
    EXPECT_EQ(field.text(), "  ");
    // Return with nothing written puts the hint back and records no remark.
    confirmRemark();
    EXPECT_EQ(field.text(), complain_view_cell::kRemarkPlaceholder);
    EXPECT_FALSE(field.isFirstResponder());
    // A remark that is only the two spaces is stored as empty.
    EXPECT_EQ(screen_->complainInfo(), "");
    // A written remark is kept without the spaces, and return is no line break; a reload
    // shows what was confirmed.
    typeRemark("照片盗用");
    confirmRemark();
    EXPECT_EQ(screen_->complainInfo(), "照片盗用");
    screen_->tableView()->reloadData();
    // After a reload the confirmed remark is shown again with its two leading spaces in front.
    EXPECT_EQ(remarkField().text(), "  照片盗用");
    // Confirming an emptied remark shows the hint again after a reload, too.
    ASSERT_TRUE(ui::testing::pressDelete(remarkField(), 4));
    confirmRemark();
    EXPECT_EQ(screen_->complainInfo(), "");
    screen_->tableView()->reloadData();
    EXPECT_EQ(remarkField().text(), complain_view_cell::kRemarkPlaceholder);
}

TEST_F(ReportTest, TextTypedOverTheLeadingSpacesIsSentAsTyped) {
    struct Case {
        const char* name;
        ui::TextRange selection;  // chosen after "ab" was typed behind the spaces
        std::string typed;
        std::string remark;
    };
    // In "  ab" the range {0, 4} covers everything, so the spaces go too; {0, 0} types in front of
    // them; {1, 3} covers the second space and "ab", so the first space is kept.
    const std::vector<Case> cases = {
        {"everything selected and replaced", {0, 4}, "xyz", "xyz"},
        {"a short remark replacing everything", {0, 4}, "ok", "ok"},
        {"typed with the caret before the spaces", {0, 0}, "Q", "Q  ab"},
        {"a selection reaching into the spaces", {1, 3}, "丢", " 丢"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        typeRemark("ab");
        remarkField().setSelectedRange(c.selection);
        typeRemark(c.typed);
        confirmRemark();
        // The confirmed text is compared through remarkOf and not as the raw typed string.
        EXPECT_EQ(screen_->complainInfo(), complain_view_cell::remarkOf(c.remark));
        screen_->tableView()->reloadData();
        EXPECT_NE(remarkField().text(), complain_view_cell::kRemarkPlaceholder);
        ui::Keyboard::shared().reset();
        screen_->view()->removeFromSuperview();
    }
}

TEST_F(ReportTest, TheTableShrinksAboveTheKeyboardOnceAndComesBackWhenItGoes) {
    open();
    const gfx::Rect full = screen_->tableView()->frame();
    // The table starts below a 20-point status bar and a 44-point navigation bar, so its height is
    // 568 - 64 = 504.
    EXPECT_EQ(full, gfx::Rect(0, 20 + 44, 320, 568 - 64));
    typeRemark("x");
    EXPECT_FLOAT_EQ(screen_->keyboardHeight(), ui::Keyboard::kHeight);
    // The table's height shrinks by exactly one keyboard height, and its top stays where it was.
    EXPECT_FLOAT_EQ(screen_->tableView()->frame().height(), full.height() - ui::Keyboard::kHeight);
    auto remarkBottom = screen_->tableView()
                            ->rectForRowAtIndexPath({complain_view_controller::kRemarkSection, 0})
                            .maxY();
    // The table is scrolled so that the bottom of the remark row meets the bottom of the shrunk
    // table.
    EXPECT_FLOAT_EQ(screen_->tableView()->contentOffset().y,
                    remarkBottom - screen_->tableView()->bounds().height())
        << "the remark row sits at the bottom of the shrunk table";

    // The same height again moves nothing; another height does.
    auto post = [](float height) {
        // Simulates a keyboard of the given height resting on the bottom of the 568-point screen,
        // by posting its end frame in the notification.
        fnd::NotificationCenter::defaultCenter().post(
            ui::kKeyboardWillShowNotification, nullptr,
            {{ui::kKeyboardFrameEndUserInfoKey,
              ui::Keyboard::rectToJson({0, 568 - height, 320, height})}});
        ui::testing::advance(0.5);
    };
    screen_->tableView()->setContentOffset({0, 0});
    post(ui::Keyboard::kHeight);
    // The offset was set to 0 just before; it stays at 0 because this height is the one already
    // applied.
    EXPECT_FLOAT_EQ(screen_->tableView()->contentOffset().y, 0);
    post(250);
    // A 250-point keyboard gives a table height of 504 - 250 = 254.
    EXPECT_FLOAT_EQ(screen_->tableView()->frame().height(), full.height() - 250);

    confirmRemark();
    EXPECT_FLOAT_EQ(screen_->keyboardHeight(), 0);
    EXPECT_EQ(screen_->tableView()->frame(), full);
    auto& table = *screen_->tableView();
    // Once the table is full height again, the offset is clamped so that the last row ends at the
    // table's bottom edge.
    EXPECT_FLOAT_EQ(table.contentOffset().y, table.contentSize().height - full.height())
        << "scrolled no further than the last row";
}

TEST_F(ReportTest, BackButtonAndSwipeClose) {
    open();
    ASSERT_TRUE(ui::testing::tap(*screen_->backButton()));
    EXPECT_EQ(requests_->closes, 1);
    // Calls the swipe handler directly with the screen's own gesture recognizer; it asks for a
    // close just as the back button does.
    screen_->handleSwipes(*screen_->ges());
    EXPECT_EQ(requests_->closes, 2);
}

TEST_F(ReportTest, ReportUserPicture) {
    // Real font measuring for this test only, so the saved picture shows real text sizes.
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    open();
    ASSERT_TRUE(tapReason("污秽色情"));
    typeRemark("发送不雅图片");
    confirmRemark();
    // Scrolls back to the top so the picture starts at the heading row.
    screen_->tableView()->setContentOffset({0, 0});
    window_->layoutIfNeeded();
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("report_user.png")));
}

}  // namespace
}  // namespace zorvan::testing
