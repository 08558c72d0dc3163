/*
 * Tests the model card editor against the loopback service. open() scripts one answer for the load
 * path, builds an editor for an entry (0 for the card, 1 for the sign-in flow), shows it and runs
 * the main loop until it is no longer busy; save() taps done and waits the same way. Each test
 * then checks the notice shown, the save requests the stub received and their fields, and the
 * closes and sign-ins EditorNav counts. The cases cover the order of the checks, saving and
 * failing, the leave question, pages, pickers, sheets, style items, the demo card and rendered
 * pages.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor_test_support.h"
#include "fnd/file.h"
#include "fnd/run_loop.h"
#include "fnd/str.h"
#include "gfx/pango_text_measurer.h"
#include "kit/nav_request_delegate.h"
#include "platform/ui/ui_test.h"
#include "sections/card_editor/ModelCardEditorController.h"
#include "sections/card_editor/SPEditorController.h"
#include "sections/card_editor/model_card_check.h"
#include "src/service/service_test_fixture.h"
#include "support/screens.h"
#include "ui/alert_view.h"
#include "ui/application.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/picker_view.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/testing.h"
#include "ui/testing_alert.h"
#include "ui/text_field.h"
#include "ui/window.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;
using Strings = std::vector<std::string>;
using Editor = ModelCardEditorController;

// Paths the stub answers on: the card is loaded from the first and saved to the second.
const char* const kLoad = "/mobile_app/user/edit_user.php";
const char* const kSave = "/mobile_app/user/edit_user_post.php";

// The navigation and the sign-in flow as the editor sees them.
class EditorNav : public nav_request_delegate, public login_view_trans_delegate {
  public:
    // Counts how often the editor closes and how often it ends the sign-in flow; the two counts
    // tell the entries apart.
    void close_view() override { ++closes; }
    void login_success() override { ++signIns; }
    int closes = 0;
    int signIns = 0;
};

class CardEditorTest : public ServiceTest {
  protected:
    void SetUp() override {
        ServiceTest::SetUp();
        ui::Application::resetShared();
        ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window_->makeKeyAndVisible();
        signIn();
    }
    void TearDown() override {
        // Alerts go first, then the editor and window, and the loop drains before the shared
        // application is reset.
        closeAlerts();
        editor_.reset();
        window_.reset();
        fnd::RunLoop::main().drainTasks();
        ui::Application::resetShared();
        ServiceTest::TearDown();
    }

    // A card that passes every check; pictures are addresses on the loopback server.
    Json card() {
        const std::string base = stub_->server().baseUrl() + "/pictures/";
        Json works = Json::array();
        // Three works, the lowest count the checks accept: the "two works" case removes one and
        // fails.
        for (int i = 1; i <= 3; ++i)
            works.push_back({{"img", base + "work-" + std::to_string(i) + ".jpg"}});
        // Sex, city, the main hour and the other item's price are left blank; the save test
        // expects the pages' defaults for them to be sent.
        return {{"user_id", "1001"},
                {"nickname", "小美"},
                {"sex", ""},
                {"location_id", ""},
                {"height", 168},
                {"weight", "50"},
                {"chest_inch", "34"},
                {"cup", "C"},
                {"chest", "86"},
                {"waist", "61"},
                {"hip", "90"},
                {"level_require", "2"},
                {"limit_num", "4"},
                {"remark", "周末有空"},
                {"icon", base + "head.jpg"},
                {"cover_img", base + "cover.jpg"},
                {"pic_arr", works},
                {"main_style",
                 {{"price", "300"}, {"hour", ""}, {"continue_price", "100"}, {"style", "日系"}}},
                {"other_style",
                 Json::array(
                     {{{"price", ""}, {"hour", "4"}, {"continue_price", ""}, {"style", "清新"}}})},
                {"style_text",
                 Json::array({{{"name", "日系"}}, {{"name", "清新"}}, {{"name", "街拍"}}})}};
    }

    // Opens the editor for a card answer and waits until it has applied the answer.
    Editor& open(int entry, const Json& answer) {
        stub_->script(kLoad, {StubAnswer::code("200", answer)});
        auto data = fnd::make<ModelCardEditorData>();
        data->setEditorEntry(entry);
        editor_ = fnd::make<Editor>();
        editor_->setNav_delegate(nav_);
        editor_->setLogin_delegate(nav_);
        editor_->initWithData(data);
        window_->addSubview(editor_->view());
        // EXPECT rather than ASSERT, since gtest's ASSERT macros work only in functions returning
        // void; a timeout is still reported.
        EXPECT_TRUE(
            fnd::RunLoop::main().runUntil([this] { return !editor_->isBusy(); }, kStubAnswerWait));
        fnd::RunLoop::main().drainTasks();
        return *editor_;
    }
    // Presses done and waits for the save's answer to be applied.
    void save() {
        ASSERT_TRUE(ui::testing::tap(*editor_->doneButton()));
        ASSERT_TRUE(
            fnd::RunLoop::main().runUntil([this] { return !editor_->isBusy(); }, kStubAnswerWait));
        fnd::RunLoop::main().drainTasks();
    }
    std::string notice() { return takeNotice(*clock_); }
    void closeAlerts() {
        for (auto& alert : ui::AlertView::visibleAlertViews())
            alert->dismissWithClickedButtonIndex_animated(0, false);
        // The clock moves one unit after the dismissals; this runs between leave-matrix rows and
        // in TearDown.
        clock_->advance(1);
    }
    // The page's labels and blocks follow the record once laid out.
    void layout(Editor& editor, int page) {
        editor.showWhichEditor(page);
        window_->layoutIfNeeded();
    }
    std::string alertMessage() {
        auto alerts = ui::AlertView::visibleAlertViews();
        // Message of the newest visible alert, or "" when none is open.
        return alerts.empty() ? "" : alerts.back()->message();
    }
    Strings alertButtons() {
        Strings out;
        auto alerts = ui::AlertView::visibleAlertViews();
        if (alerts.empty()) return out;
        // Titles of the newest alert in button order; empty when no alert is open, which the leave
        // matrix reads as leaving without a question.
        for (int i = 0; i < alerts.back()->numberOfButtons(); ++i)
            out.push_back(alerts.back()->buttonTitleAtIndex(i));
        return out;
    }
    void press(int index) {
        ASSERT_TRUE(ui::testing::pressAlertButton(index));
        clock_->advance(1);
    }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<Editor> editor_;
    std::shared_ptr<EditorNav> nav_ = std::make_shared<EditorNav>();
};

TEST_F(CardEditorTest, ValidationStopsAtTheFirstFailure) {
    using Change = std::function<void(ModelCardEditorObject&)>;
    struct Case {
        const char* what;
        Change change;
        const char* notice;  // "" when the card is saved
    };
    // Each row breaks one part of a complete card and expects the notice of the first check that
    // fails. "no cover and two works" breaks two checks and expects the cover's, so the cover is
    // checked before the works count. Works pass from 3 to 15, the credit grade fails at 0 and at
    // 7 while the card's 2 passes, and the follow-on price fails at 9 while 10 passes.
    const std::vector<Case> cases = {
        {"complete card", [](auto&) {}, ""},
        {"two works", [](auto& c) { c.worksArray().pop_back(); }, "作品上传范围必须在3~15张"},
        {"no cover and two works",
         [](auto& c) {
             c.setCoverImgStr("");
             c.worksArray().pop_back();
         },
         "封面图不能为空"},
        {"sixteen works", [](auto& c) { c.worksArray().resize(16, c.worksArray()[0]); },
         "作品上传范围必须在3~15张"},
        {"short head address", [](auto& c) { c.setHeadImgStr("http://x/h.jpg"); }, "头像不能为空"},
        {"blank nickname", [](auto& c) { c.setNickName("  "); }, "请填写您的昵称"},
        {"height 0", [](auto& c) { c.setHeight("0"); }, "请填写您的身高"},
        {"no weight", [](auto& c) { c.setWeight(""); }, "请填写您的体重"},
        {"no band", [](auto& c) { c.setChestInch(" "); }, "请选择您的罩杯"},
        {"credit grade 0", [](auto& c) { c.setCreditReq("0"); }, "信用等级不能为空"},
        {"credit grade 7", [](auto& c) { c.setCreditReq("7"); }, "信用等级不能为空"},
        {"no people", [](auto& c) { c.setDateNum(""); }, "拍摄人数上限不能为空"},
        {"follow-on 9", [](auto& c) { c.mainStyleObj()->setContinuePrice("9"); },
         "请填写您的主价格及风格，价格须10元以上"},
        {"prices 10 and 10",
         [](auto& c) {
             c.mainStyleObj()->setPrice("10");
             c.mainStyleObj()->setContinuePrice("10");
         },
         ""},
        {"no main styles", [](auto& c) { c.mainStyleObj()->setStyle(" "); },
         "请填写您的主价格及风格"},
        // Not checked: cup, measurements, remark, city, other styles.
        {"unchecked fields",
         [](auto& c) {
             c.setCup("");
             c.setChest("");
             c.setRemark("");
             c.otherStyleArray().clear();
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from a cleared stub with one save answer, so the save count starts at 0.
        stub_->clear();
        stub_->script(kSave, {StubAnswer::code("200", {{"code", 0}})});
        // open() replaces editor_ with a fresh editor on a fresh card for each row.
        auto& editor = open(0, card());
        ASSERT_TRUE(editor.editorObj());
        c.change(*editor.editorObj());
        save();
        // An empty notice means every check passed: *c.notice is then '\0', so one save is
        // expected and, because the scripted answer's code is 0, kSaveFailedNotice is shown. A
        // failing row sends nothing.
        EXPECT_EQ(notice(), *c.notice ? c.notice : Editor::kSaveFailedNotice);
        EXPECT_EQ(stub_->count(kSave), *c.notice ? 0u : 1u);
    }
}

TEST_F(CardEditorTest, SuccessfulSaveSendsTheCardAndLeaves) {
    // The counter is set up before opening, so the one refresh it sees comes from this save.
    auto refreshes = count(Editor::kRefreshNotification);
    auto& editor = open(0, card());
    editor.editorObj()->setNickName("新名字");
    save();
    EXPECT_EQ(notice(), Editor::kSavedNotice);
    EXPECT_EQ(refreshes->count, 1);
    EXPECT_EQ(nav_->closes, 1);
    EXPECT_EQ(nav_->signIns, 0);
    auto sent = stub_->calls(kSave).at(0);
    EXPECT_EQ(sent.text("user_id"), "1001");
    EXPECT_EQ(sent.text("nickname"), "新名字");
    EXPECT_EQ(sent.text("intro"), "周末有空");
    EXPECT_EQ(sent.text("level_require"), "2");
    // The pages' defaults travel with the card.
    EXPECT_EQ(sent.text("sex"), "女");
    EXPECT_EQ(sent.text("location_id"), "101029001");
    EXPECT_EQ(sent.param["new_model_style_arr"]["main"][0]["hour"], "2");
    EXPECT_EQ(sent.param["new_model_style_arr"]["other"][0]["price"], "10");
    EXPECT_EQ(sent.param["pic_arr"].size(), 3u);

    // From the sign-in flow a save ends the flow instead of closing.
    auto& signIn = open(1, card());
    (void)signIn;
    save();
    EXPECT_EQ(notice(), Editor::kSavedNotice);
    EXPECT_EQ(nav_->signIns, 1);
    EXPECT_EQ(nav_->closes, 1);
}

// A refused or failed save keeps the editor and its edits, and can be tried again.
TEST_F(CardEditorTest, FailedSaveKeepsTheEditor) {
    auto refreshes = count(Editor::kRefreshNotification);
    // Three ways a save fails: code 0 in the body, a code of "205", and HTTP 500. Each reopens the
    // editor in the sign-in flow.
    for (auto answer :
         {StubAnswer::code("200", {{"code", 0}}), StubAnswer::code("205"), StubAnswer::http(500)}) {
        stub_->script(kSave, {answer});
        auto& editor = open(1, card());
        editor.editorObj()->setRemark("改过的备注");
        save();
        EXPECT_EQ(notice(), Editor::kSaveFailedNotice);
        EXPECT_EQ(nav_->closes + nav_->signIns, 0);
        EXPECT_EQ(editor.editorObj()->remark(), "改过的备注");
        EXPECT_TRUE(editor.view()->superview());
    }
    // No refresh is posted for any of the three failures.
    EXPECT_EQ(refreshes->count, 0);
    // editor_ is still the third editor with its edit; a body with code 1 succeeds, and the
    // retried save carries the edited remark.
    stub_->script(kSave, {StubAnswer::code("200", {{"code", 1}})});
    save();
    EXPECT_EQ(notice(), Editor::kSavedNotice);
    EXPECT_EQ(nav_->signIns, 1);
    EXPECT_EQ(stub_->calls(kSave).back().text("intro"), "改过的备注");
}

TEST_F(CardEditorTest, LeaveAndAlertMatrix) {
    using Change = std::function<void(ModelCardEditorObject&)>;
    struct Case {
        const char* what;
        int entry;
        Change change;
        Strings buttons;  // empty: closes without a question
        int press;        // the button pressed
        int closes, saves;
    };
    const Change none = [](auto&) {};
    // Each row: entry, change, the leave question's buttons, the button pressed, and the closes
    // and saves expected. In the sign-in flow the question is asked even without a change.
    const std::vector<Case> cases = {
        // Blank sex, city and prices got their defaults when shown; that is no edit.
        {"card, nothing changed", 0, none, {}, -1, 1, 0},
        // Every saved field counts, so an edit of the people per shoot is not lost unasked.
        {"card, people only, cancel",
         0,
         [](auto& c) { c.setDateNum("9"); },
         {"取消", "保存"},
         0,
         1,
         0},
        {"card, nickname, cancel",
         0,
         [](auto& c) { c.setNickName("小雨"); },
         {"取消", "保存"},
         0,
         1,
         0},
        {"card, nickname, save",
         0,
         [](auto& c) { c.setNickName("小雨"); },
         {"取消", "保存"},
         1,
         1,
         1},
        {"sign-in, keep editing", 1, none, {"继续编辑", "保存"}, 0, 0, 0},
        {"sign-in, save", 1, none, {"继续编辑", "保存"}, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stub_->clear();
        // Counters are reset so each row counts only its own closes and sign-ins.
        nav_->closes = nav_->signIns = 0;
        auto& editor = open(c.entry, card());
        // The pages show the record, writing their defaults.
        editor.showWhichEditor(Editor::kInfoPage);
        editor.showWhichEditor(Editor::kStylePricePage);
        window_->layoutIfNeeded();
        c.change(*editor.editorObj());
        ASSERT_TRUE(ui::testing::tap(*editor.backButton()));
        EXPECT_EQ(alertButtons(), c.buttons);
        if (!c.buttons.empty()) {
            EXPECT_EQ(alertMessage(), Editor::kLeaveMessage);
            press(c.press);
            ASSERT_TRUE(
                fnd::RunLoop::main().runUntil([&] { return !editor.isBusy(); }, kStubAnswerWait));
            fnd::RunLoop::main().drainTasks();
            if (c.saves) {
                EXPECT_EQ(notice(), Editor::kSavedNotice);
            }
        }
        EXPECT_EQ(nav_->closes, c.closes);
        // Sign-ins happen only from entry 1, one per save; entry 0 never signs in.
        EXPECT_EQ(nav_->signIns, c.entry == 1 ? c.saves : 0);
        EXPECT_EQ(stub_->count(kSave), std::size_t(c.saves));
        // Closing alerts here keeps one row's alert from reaching the next row.
        closeAlerts();
    }
}

// A card that did not load leaves at once and cannot be saved.
TEST_F(CardEditorTest, CardThatDidNotLoad) {
    // Two failing load answers are scripted, and the data has no entry set.
    stub_->script(kLoad, {StubAnswer::http(500), StubAnswer::http(500)});
    auto data = fnd::make<ModelCardEditorData>();
    editor_ = fnd::make<Editor>();
    editor_->setNav_delegate(nav_);
    editor_->initWithData(data);
    window_->addSubview(editor_->view());
    ASSERT_TRUE(
        fnd::RunLoop::main().runUntil([this] { return !editor_->isBusy(); }, kStubAnswerWait));
    fnd::RunLoop::main().drainTasks();
    EXPECT_FALSE(editor_->editorObj());
    save();
    // With no record the save still runs the checks and stops at the first one, the cover.
    EXPECT_EQ(notice(), "封面图不能为空");
    ASSERT_TRUE(ui::testing::tap(*editor_->backButton()));
    // Back closes at once without a question.
    EXPECT_EQ(nav_->closes, 1);
}

TEST_F(CardEditorTest, PagesAndTabs) {
    auto& editor = open(0, card());
    // Each row gives a tag and the hidden flags expected of the works page, info editor and
    // style-price editor, in that order. The 4999 row follows the style-price row and expects its
    // flags unchanged.
    const std::vector<std::pair<int, std::vector<bool>>> cases = {
        {Editor::kInfoPage, {true, false, true}},
        {Editor::kStylePricePage, {true, true, false}},
        {4999, {true, true, false}},  // unknown tags change nothing
        {Editor::kWorksPage, {false, true, true}},
    };
    for (const auto& [tag, hidden] : cases) {
        if (tag != 4999) {
            ASSERT_TRUE(ui::testing::tap(*editor.bottomButton(tag)));
        } else {
            // No button carries 4999, so it goes through showWhichEditor() directly.
            editor.showWhichEditor(tag);
        }
        EXPECT_EQ((std::vector<bool>{editor.worksPage()->isHidden(),
                                     editor.infoEditor()->view()->isHidden(),
                                     editor.stylePriceEditor()->view()->isHidden()}),
                  hidden)
            << tag;
        for (int page : {Editor::kWorksPage, Editor::kInfoPage, Editor::kStylePricePage})
            if (tag != 4999) {
                EXPECT_EQ(editor.bottomButton(page)->isSelected(), page == tag);
            }
    }
}

TEST_F(CardEditorTest, PickersOpenPresetAndWriteTheRecord) {
    auto& editor = open(0, card());
    auto& record = *editor.editorObj();
    auto& info = *editor.infoEditor();

    // The cup picker opens preset to the record, "34" and "C" each at row 2. Row 4 of each wheel
    // gives "38" and "E+", which the info label joins as "38E+".
    editor.infoEditor_selectChestCup(info, "");
    ASSERT_TRUE(editor.picker());
    EXPECT_EQ(editor.picker()->pickerTag(), Editor::ChestCupPicker);
    auto& wheels = *editor.picker()->pickerView();
    EXPECT_EQ(wheels.selectedRowInComponent(0), 2);  // "34"
    EXPECT_EQ(wheels.selectedRowInComponent(1), 2);  // "C"
    ASSERT_TRUE(ui::testing::choosePickerRow(wheels, 4, 0));
    ASSERT_TRUE(ui::testing::choosePickerRow(wheels, 4, 1));
    ASSERT_TRUE(ui::testing::tap(*editor.picker()->sureButton()));
    EXPECT_FALSE(editor.picker());
    EXPECT_EQ(record.chestInch(), "38");
    EXPECT_EQ(record.cup(), "E+");
    layout(editor, Editor::kInfoPage);
    EXPECT_EQ(info.valueLabel(InfoEditorController::kChestCupTag)->text(), "38E+");

    // The sex picker opens on row 1, the default "女"; cancel leaves the record as it was, while
    // sure on row 0 writes "男".
    editor.infoEditor_selectSex(info, "");
    EXPECT_EQ(editor.picker()->pickerView()->selectedRowInComponent(0), 1);  // "女"
    ASSERT_TRUE(ui::testing::choosePickerRow(*editor.picker()->pickerView(), 0));
    ASSERT_TRUE(ui::testing::tap(*editor.picker()->cancelButton()));
    EXPECT_EQ(record.sex(), "女");
    editor.infoEditor_selectSex(info, "");
    ASSERT_TRUE(ui::testing::choosePickerRow(*editor.picker()->pickerView(), 0));
    ASSERT_TRUE(ui::testing::tap(*editor.picker()->sureButton()));
    EXPECT_EQ(record.sex(), "男");

    // The people picker opens at row 3 for a count of 4, one below the count, so row 9 stores
    // "10".
    editor.stylePriceEditor_selectDateNum(*editor.stylePriceEditor(), 4);
    EXPECT_EQ(editor.picker()->pickerTag(), Editor::PeoplePicker);
    EXPECT_EQ(editor.picker()->pickerView()->selectedRowInComponent(0), 3);
    ASSERT_TRUE(ui::testing::choosePickerRow(*editor.picker()->pickerView(), 9));
    ASSERT_TRUE(ui::testing::tap(*editor.picker()->sureButton()));
    EXPECT_EQ(record.dateNum(), "10");

    editor.infoEditor_selectCity(info, "");
    EXPECT_EQ(editor.picker()->pickerTag(), Editor::CityPicker);
    // Sure without moving the wheel still writes a city, a location id of 9 characters.
    ASSERT_TRUE(ui::testing::tap(*editor.picker()->sureButton()));
    EXPECT_EQ(record.locationId().size(), 9u);
    clock_->settle();
}

TEST_F(CardEditorTest, SheetsAndEditorsWriteTheRecord) {
    auto& editor = open(0, card());
    auto& record = *editor.editorObj();
    auto& info = *editor.infoEditor();

    // The height sheet opens with the value passed in; "0172" is stored as "172", without the
    // leading zero.
    editor.infoEditor_editHeight(info, "168");
    ASSERT_TRUE(editor.numberSheet());
    EXPECT_EQ(editor.numberSheet()->textField()->text(), "168");
    editor.numberSheet()->textField()->setText("0172");
    ASSERT_TRUE(ui::testing::tap(*editor.numberSheet()->sureButton()));
    EXPECT_FALSE(editor.numberSheet());
    EXPECT_EQ(record.height(), "172");
    editor.infoEditor_editWeight(info, "50");
    // Cancel leaves the weight unchanged.
    ASSERT_TRUE(ui::testing::tap(*editor.numberSheet()->cancelButton()));
    EXPECT_EQ(record.weight(), "50");

    // The three-measure sheet opens with the record's chest; after layout the label joins chest,
    // waist and hip with "-".
    editor.infoEditor_editBWH(info, "");
    EXPECT_EQ(editor.bwhSheet()->chestTextField()->text(), "86");
    editor.bwhSheet()->hipTextField()->setText("91");
    ASSERT_TRUE(ui::testing::tap(*editor.bwhSheet()->sureButton()));
    EXPECT_EQ(record.hip(), "91");
    layout(editor, Editor::kInfoPage);
    EXPECT_EQ(info.valueLabel(InfoEditorController::kBWHTag)->text(), "86-61-91");

    // The credit chooser's answer is stored as its grade's digits.
    auto chooser = CreditReqEditorController::create(record.creditReqTextArr(), 2);
    editor.view()->addSubview(chooser->view());
    // Choosing grade 3 stores "3" and takes the chooser's view off the editor.
    editor.creditReqEditor_selectCreditGrade(*chooser, 3);
    EXPECT_EQ(record.creditReq(), "3");
    EXPECT_FALSE(chooser->view()->superview());
    clock_->settle();
}

TEST_F(CardEditorTest, StyleItemsAddReplaceAndDelete) {
    auto& editor = open(0, card());
    auto& record = *editor.editorObj();
    auto& page = *editor.stylePriceEditor();

    // "清新" is free for a new item only while no item uses it.
    editor.stylePriceEditor_addMoreWithForbidStyleArr(page, {"日系", "清新", "街拍"});
    // All three offered names are forbidden, so no item editor opens and the no-free-style notice
    // is shown.
    EXPECT_EQ(notice(), Editor::kNoFreeStyleNotice);
    EXPECT_FALSE(editor.itemEditor());
    // As many names taken as offered, but one offered name is still free.
    editor.stylePriceEditor_addMoreWithForbidStyleArr(page, {"日系", "清新", "水下"});
    EXPECT_EQ(notice(), "");
    auto opened = editor.itemEditor();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->editorType(), SPEditorController::New);
    EXPECT_EQ(opened->tag(), 1);  // the number of other items
    opened->close_view();
    opened.reset();

    // Acts as an item editor handing back a new "街拍" item with tag 1: it is appended, giving two
    // other items and three blocks, one more than the other items.
    auto item = fnd::make<StylePriceEditorObject>();
    item->setStyle("街拍");
    auto data = fnd::make<SPEditorData>();
    data->setEditorType(SPEditorController::New);
    data->setSpEditorObj(item);
    auto added = SPEditorController::create(data);
    added->setTag(1);
    editor.spEditor_editSpEditorObj(*added, item);
    ASSERT_EQ(record.otherStyleArray().size(), 2u);
    EXPECT_EQ(record.otherStyleArray()[1]->style(), "街拍");
    layout(editor, Editor::kStylePricePage);
    EXPECT_EQ(page.blocks().size(), 3u);

    // For an Other editor the tag is a 1-based position: tag 1 replaces item 0, and tag 7 with two
    // items replaces nothing.
    auto replaceData = fnd::make<SPEditorData>();
    replaceData->setEditorType(SPEditorController::Other);
    auto replaced = SPEditorController::create(replaceData);
    replaced->setTag(1);
    auto other = fnd::make<StylePriceEditorObject>();
    other->setStyle("古风");
    editor.spEditor_editSpEditorObj(*replaced, other);
    EXPECT_EQ(record.otherStyleArray()[0]->style(), "古风");
    // A number outside the list replaces nothing.
    auto stray = SPEditorController::create(replaceData);
    stray->setTag(7);
    editor.spEditor_editSpEditorObj(*stray, other);
    EXPECT_EQ(record.otherStyleArray().size(), 2u);

    // Deleting through tag 1 removes item 0, leaving "街拍" alone and two blocks.
    editor.spEditor_deleteSpEditorObj(*replaced, other);
    ASSERT_EQ(record.otherStyleArray().size(), 1u);
    EXPECT_EQ(record.otherStyleArray()[0]->style(), "街拍");
    layout(editor, Editor::kStylePricePage);
    EXPECT_EQ(page.blocks().size(), 2u);
    for (auto& opened : {added, replaced, stray})
        opened->close_view();
    clock_->settle();
}

// The demo service's card can be edited and saved as it is.
TEST_F(CardEditorTest, DemoCardPassesTheChecks) {
    // Reads the demo load answer from the source tree and fills in the loopback address as the
    // fixtures do.
    auto bytes =
        fnd::file::read(std::string(ZORVAN_SOURCE_DIR) + "/resources/demo/service/edit_user.json");
    ASSERT_TRUE(bytes);
    auto answer = Json::parse(fnd::str::replace(*bytes, "${base}", stub_->server().baseUrl()));
    auto demo = ModelCardEditorObject::fromAnswer(answer["data"]);
    // Applies the defaults the pages write when shown before running the checks, as the leave test
    // does by showing both pages.
    model_card_check::applyPageDefaults(*demo);
    EXPECT_EQ(model_card_check::firstFailure(demo.get()), std::nullopt);
}

TEST_F(CardEditorTest, DrawsTheEditorOnEachPage) {
    // The Pango measurer replaces the text measurer for this test only, so the rendered text is
    // laid out with Pango's metrics.
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    auto& editor = open(0, card());
    for (auto [page, name] : {std::pair{Editor::kInfoPage, "editor_model_card_info.png"},
                              std::pair{Editor::kStylePricePage, "editor_model_card_prices.png"}}) {
        // Each page is laid out, the whole window rendered, and the image written as a PNG under
        // screenPath().
        layout(editor, page);
        auto image = ui::render(*window_);
        ASSERT_TRUE(image);
        EXPECT_TRUE(image->writePNG(screenPath(name)));
    }
}

}  // namespace
}  // namespace zorvan::testing
