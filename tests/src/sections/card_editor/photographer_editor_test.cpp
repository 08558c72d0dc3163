/*
 * Tests the photographer card editor against a stub service. The fixture signs in and scripts the
 * load endpoint with a card JSON. It then builds the editor with an entry value and runs the main
 * run loop until the editor stops being busy. The tests cover the order of the static checks, what
 * the back button does for each entry, saving only when the service confirms, how rows and work
 * tiles follow the loaded record, and a rendered screenshot. PhotographerNav counts the close and
 * sign-in callbacks, while alerts and notices are driven through the testing helpers and the
 * fixture clock.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor_test_support.h"
#include "fnd/run_loop.h"
#include "gfx/pango_text_measurer.h"
#include "kit/nav_request_delegate.h"
#include "sections/card_editor/PhotographerEditorController.h"
#include "sections/card_editor/card_picture_upload.h"
#include "src/service/service_test_fixture.h"
#include "support/screens.h"
#include "ui/action_sheet.h"
#include "ui/alert_view.h"
#include "ui/application.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/testing.h"
#include "ui/testing_alert.h"
#include "ui/window.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;
using Strings = std::vector<std::string>;
using PhotographerEditor = PhotographerEditorController;

// The stub matches requests by these paths: the first gives the card the editor loads, the second
// takes its save.
const char* const kPhotographerLoad = "/mobile_app/user/edit_user.php";
const char* const kPhotographerSave = "/mobile_app/user/edit_user_post.php";

// One object serves as both the navigation and the login delegate, so a test reads both counters
// from nav_.
class PhotographerNav : public nav_request_delegate, public login_view_trans_delegate {
  public:
    void close_view() override { ++closes; }
    void login_success() override { ++signIns; }
    int closes = 0;
    int signIns = 0;
};

class PhotographerEditorTest : public ServiceTest {
  protected:
    // The base SetUp runs first. The application is reset and the screen is pinned to the iPhone5
    // profile so frames and screenshots stay fixed. The window takes the screen's bounds before
    // the user is signed in.
    void SetUp() override {
        ServiceTest::SetUp();
        ui::Application::resetShared();
        ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window_->makeKeyAndVisible();
        signIn();
    }
    // Alerts still showing are dismissed and the clock is moved on so that timed work fires. The
    // editor and window are dropped before the task drain, and the base TearDown comes last.
    void TearDown() override {
        for (auto& alert : ui::AlertView::visibleAlertViews())
            alert->dismissWithClickedButtonIndex_animated(0, false);
        clock_->advance(3);
        editor_.reset();
        window_.reset();
        fnd::RunLoop::main().drainTasks();
        ui::Application::resetShared();
        ServiceTest::TearDown();
    }

    // works sets how many pic_arr entries the card has (three by default). Every picture URL
    // points at the stub server's base URL, so picture fetches are answered by the stub.
    Json card(int works = 3) {
        const std::string base = stub_->server().baseUrl();
        Json list = Json::array();
        for (int i = 1; i <= works; ++i)
            list.push_back({{"img", base + "/pictures/shot-" + std::to_string(i) + ".jpg"}});
        return {{"user_id", "1001"},
                {"nickname", "阿光"},
                {"location_id", "101010001"},
                {"remark", "擅长人像和街拍"},
                {"pic_num", "15"},
                {"icon", base + "/pictures/head.jpg"},
                {"cover_img", base + "/pictures/cover.jpg"},
                {"pic_arr", list},
                {"post_pic", base + "/mobile_app/upload/upload_pic.php"}};
    }

    // The load answer is scripted before initWithData so the request finds it. A previous editor_
    // is replaced. The wait fails the test only through EXPECT_TRUE, so layout still runs and the
    // editor is returned.
    PhotographerEditor& open(int entry, const Json& answer) {
        stub_->script(kPhotographerLoad, {StubAnswer::code("200", answer)});
        auto data = fnd::make<PhotographerEditorData>();
        data->setEditorEntry(entry);
        editor_ = fnd::make<PhotographerEditor>();
        editor_->setNav_delegate(nav_);
        editor_->setLogin_delegate(nav_);
        editor_->initWithData(data);
        window_->addSubview(editor_->view());
        EXPECT_TRUE(
            fnd::RunLoop::main().runUntil([this] { return !editor_->isBusy(); }, kStubAnswerWait));
        fnd::RunLoop::main().drainTasks();
        window_->layoutIfNeeded();
        return *editor_;
    }
    // Used after a save tap: ASSERT stops the test if the editor stays busy past kStubAnswerWait,
    // then queued tasks are drained so notices and callbacks have happened.
    void waitIdle() {
        ASSERT_TRUE(
            fnd::RunLoop::main().runUntil([this] { return !editor_->isBusy(); }, kStubAnswerWait));
        fnd::RunLoop::main().drainTasks();
    }
    // Titles come from the last alert in the visible list, in button index order; with no alert
    // the result is empty.
    Strings alertButtons() {
        Strings out;
        auto alerts = ui::AlertView::visibleAlertViews();
        if (alerts.empty()) return out;
        for (int i = 0; i < alerts.back()->numberOfButtons(); ++i)
            out.push_back(alerts.back()->buttonTitleAtIndex(i));
        return out;
    }
    // The clock is moved on a second after the press so that what the press schedules gets to run.
    void press(const std::string& title) {
        ASSERT_TRUE(ui::testing::pressAlertButton(title));
        clock_->advance(1);
    }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<PhotographerEditor> editor_;
    std::shared_ptr<PhotographerNav> nav_ = std::make_shared<PhotographerNav>();
};

TEST_F(PhotographerEditorTest, ChecksStopAtTheFirstFailure) {
    struct Case {
        const char* what;
        std::function<void(ModelCardEditorObject&)> change;
        const char* notice;  // "" when the card may be saved
    };
    // This string has 20 characters, so substr(1) gives 19. The cases expect 19 to fail the cover
    // check and 20 to pass.
    const std::string twenty = "http://a.b/cc/dd.jpg";
    // According to the cases, a name of only spaces and tabs fails while "\n" passes. A location
    // of one or two characters fails but an empty one passes. When the name and the cover both
    // fail, the name notice wins.
    const std::vector<Case> cases = {
        {"complete", [](auto&) {}, ""},
        {"spaces and tabs", [](auto& c) { c.setNickName(" \t "); }, "昵称不能为空"},
        {"a line break is a name", [](auto& c) { c.setNickName("\n"); }, ""},
        {"location of one", [](auto& c) { c.setLocationId("1"); }, "地址不能为空"},
        {"location of two", [](auto& c) { c.setLocationId("12"); }, "地址不能为空"},
        {"no location", [](auto& c) { c.setLocationId(""); }, ""},
        {"cover of 19", [&](auto& c) { c.setCoverImgStr(twenty.substr(1)); }, "封面图不能为空"},
        {"cover of 20", [&](auto& c) { c.setCoverImgStr(twenty); }, ""},
        {"blank name before a short cover",
         [](auto& c) {
             c.setNickName("");
             c.setCoverImgStr("");
         },
         "昵称不能为空"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh record built from card(), so changes never carry between
        // cases.
        auto record = ModelCardEditorObject::fromAnswer(card());
        c.change(*record);
        // firstFailure gives an optional notice; value_or("") turns "no failure" into the empty
        // expectation.
        EXPECT_EQ(PhotographerEditor::firstFailure(record.get()).value_or(""), c.notice);
    }
    // A null record reports the name notice.
    EXPECT_EQ(PhotographerEditor::firstFailure(nullptr), "昵称不能为空");
}

TEST_F(PhotographerEditorTest, LeaveRulesByEntry) {
    // From the card with nothing changed: closes at once.
    open(0, card());
    // Entry 0 with nothing changed closes at once, with no alert.
    ASSERT_TRUE(ui::testing::tap(*editor_->backButton()));
    EXPECT_EQ(nav_->closes, 1);
    EXPECT_TRUE(ui::AlertView::visibleAlertViews().empty());

    // A change asks; "取消" closes without saving.
    open(0, card());
    // The edit is made straight on the editor's record, with no UI, and that is enough for back to
    // ask.
    editor_->editorObj()->setRemark("新的备注");
    ASSERT_TRUE(ui::testing::tap(*editor_->backButton()));
    EXPECT_EQ(alertButtons(), (Strings{"取消", "保存"}));
    press("取消");
    EXPECT_EQ(nav_->closes, 2);
    EXPECT_EQ(stub_->count(kPhotographerSave), 0u);

    // "保存" runs the checks first and stays with the refusal.
    open(0, card());
    editor_->editorObj()->setNickName(" ");
    ASSERT_TRUE(ui::testing::tap(*editor_->backButton()));
    press("保存");
    // Choosing save runs the checks, shows the refusal, sends no save request and does not close.
    EXPECT_EQ(takeNotice(*clock_), "昵称不能为空");
    EXPECT_EQ(nav_->closes, 2);
    EXPECT_EQ(stub_->count(kPhotographerSave), 0u);

    // From the sign-in flow it always asks; "继续编辑" keeps the editor.
    open(1, card());
    // Entry 1 asks even though nothing was changed, and its first button differs from entry 0's.
    ASSERT_TRUE(ui::testing::tap(*editor_->backButton()));
    EXPECT_EQ(alertButtons(), (Strings{"继续编辑", "保存"}));
    press("继续编辑");
    EXPECT_EQ(nav_->closes, 2);
    EXPECT_EQ(nav_->signIns, 0);
    EXPECT_TRUE(editor_->view()->superview());
}

TEST_F(PhotographerEditorTest, LeavesOnlyAfterTheServiceConfirms) {
    // Listens for the refresh notification so the test can tell whether a save announced itself.
    auto refreshes = count(PhotographerEditor::kRefreshNotification);
    // The stub answers HTTP 200 with code 0, and the editor treats that as a failed save.
    stub_->script(kPhotographerSave, {StubAnswer::code("200", {{"code", 0}})});
    open(1, card());
    editor_->editorObj()->setNickName("新名字");
    ASSERT_TRUE(ui::testing::tap(*editor_->doneButton()));
    waitIdle();
    EXPECT_EQ(takeNotice(*clock_), PhotographerEditor::kSaveFailedNotice);
    EXPECT_EQ(nav_->signIns, 0);
    // After the failure the edited name is kept, so the user can retry with the same record.
    EXPECT_EQ(editor_->editorObj()->nickName(), "新名字");
    EXPECT_EQ(refreshes->count, 0);

    // With code 1 the save succeeds. The sign-in flow finishes through login_success, not
    // close_view, and one refresh is posted.
    stub_->script(kPhotographerSave, {StubAnswer::code("200", {{"code", 1}})});
    ASSERT_TRUE(ui::testing::tap(*editor_->doneButton()));
    waitIdle();
    EXPECT_EQ(takeNotice(*clock_), PhotographerEditor::kSavedNotice);
    EXPECT_EQ(nav_->signIns, 1);
    EXPECT_EQ(refreshes->count, 1);
    // The last recorded save request carries the edited nickname as a form field.
    auto sent = stub_->calls(kPhotographerSave).back();
    EXPECT_EQ(sent.text("nickname"), "新名字");
}

TEST_F(PhotographerEditorTest, RowsAndWorksFollowTheRecord) {
    // Fourteen works give 15 tiles; the first tile has no imageStr, which marks it as the add
    // tile.
    open(0, card(14));
    EXPECT_EQ(editor_->valueLabel(PhotographerEditor::kNameRowTag)->text(), "阿光");
    EXPECT_EQ(editor_->valueLabel(PhotographerEditor::kRemarkRowTag)->text(), "擅长人像和街拍");
    EXPECT_FALSE(editor_->valueLabel(PhotographerEditor::kCityRowTag)->text().empty());
    auto tiles = editor_->tiles();
    ASSERT_EQ(tiles.size(), 15u);
    EXPECT_TRUE(tiles[0]->imageStr().empty());

    // A new work from the picture road shows after the add tile on the next turn.
    auto& road = *editor_->pictureUpload();
    // uploadPicture opens an action sheet. It is cancelled, and an image is then fed straight into
    // the picture road.
    road.uploadPicture();
    ASSERT_TRUE(ui::testing::pressActionSheetButton("取消"));
    clock_->advance(1);
    // A 64×64 ARGB32 buffer has 4 bytes per pixel and 256 bytes per row. Each byte is set from its
    // index, so the image is not one flat colour.
    std::vector<std::uint8_t> pixels(64 * 64 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = std::uint8_t((i * 2654435761u) >> 13);
    road.uploadImageWithImageArray({gfx::Image::fromARGB32(64, 64, std::move(pixels), 64 * 4)});
    // Waits, with no explicit timeout, until the picture road stops uploading; the drain and
    // layout then show the new tile.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !road.isUploading(); }));
    fnd::RunLoop::main().drainTasks();
    window_->layoutIfNeeded();
    tiles = editor_->tiles();
    ASSERT_EQ(tiles.size(), 15u);  // 15 works: no add tile
    // The new work takes the first tile, has its image, and shows a delete button.
    EXPECT_FALSE(tiles[0]->imageStr().empty());
    EXPECT_TRUE(tiles[0]->image());
    EXPECT_FALSE(tiles[0]->deleteBtn()->isHidden());
    // And a sixteenth is refused.
    road.uploadPicture();
    // With 15 works, another uploadPicture only raises the too-many-works notice.
    EXPECT_EQ(takeNotice(*clock_), card_picture_upload::kTooManyWorks);
}

TEST_F(PhotographerEditorTest, DrawsTheEditor) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    // Four works keep the screenshot to a small tile grid.
    open(0, card(4));
    window_->layoutIfNeeded();
    auto image = ui::render(*window_);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->writePNG(screenPath("editor_photographer.png")));
}

}  // namespace
}  // namespace zorvan::testing
