/*
 * Tests the card editor's info page. A record is loaded into tagged bars, each bar shows a
 * formatted value, and each tap hands a value to the matching InfoEditorDelegate method, which
 * InfoOpener logs as one string. Further tests cover defaults written back into the record for a
 * blank sex and location, the remark bar growing with its text, the head picture reloading when a
 * download notification arrives, taps with no delegate, and a rendered screenshot.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fnd/notification_center.h"
#include "gfx/image.h"
#include "gfx/pango_text_measurer.h"
#include "platform/ui/ui_test.h"
#include "sections/card_editor/InfoEditorController.h"
#include "service/ModelCardEditorObject.h"
#include "service/local_picture.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/table_view.h"
#include "ui/testing.h"

namespace {

using zorvan::InfoEditorController;
using zorvan::ModelCardEditorObject;
using Strings = std::vector<std::string>;
using Info = InfoEditorController;

// A fully filled record; location 101010001 is expected to show as 江苏 南京市 from the bundled tables.
std::shared_ptr<ModelCardEditorObject> card() {
    auto out = fnd::make<ModelCardEditorObject>();
    out->setNickName("小美");
    out->setSex("女");
    out->setLocationId("101010001");
    out->setHeight("168");
    out->setWeight("50");
    out->setChestInch("34");
    out->setCup("B");
    out->setChest("86");
    out->setWaist("61");
    out->setHip("90");
    out->setRemark("周末有空");
    return out;
}

// The model card editor's side: what each tap handed over.
class InfoOpener : public zorvan::InfoEditorDelegate {
  public:
    void infoEditorSelectHeadImage(Info&) override { calls.push_back("head"); }
    void infoEditor_editName(Info&, const std::string& text) override { add("name", text); }
    void infoEditor_selectSex(Info&, const std::string& text) override { add("sex", text); }
    void infoEditor_selectCity(Info&, const std::string& text) override { add("city", text); }
    void infoEditor_editHeight(Info&, const std::string& text) override { add("height", text); }
    void infoEditor_editWeight(Info&, const std::string& text) override { add("weight", text); }
    void infoEditor_selectChestCup(Info&, const std::string& text) override { add("cup", text); }
    void infoEditor_editBWH(Info&, const std::string& text) override { add("bwh", text); }
    void infoEditor_editRemark(Info&, const std::string& text) override { add("remark", text); }
    // Logs "<what> <text>", so an empty text still leaves a trailing space, as in "height ".
    void add(const std::string& what, const std::string& text) {
        calls.push_back(what + " " + text);
    }
    Strings calls;
};

class InfoPageTest : public zorvan::testing::UiTest {
  protected:
    // The delegate and the window are set before the record is loaded. Layout runs afterwards so
    // that frames are ready for taps and frame checks.
    std::shared_ptr<Info> openPage(std::shared_ptr<ModelCardEditorObject> record) {
        auto page = fnd::make<Info>();
        page->setDelegate(opener_);
        window().addSubview(page->view());
        page->reloadInfoDataWithObject(std::move(record));
        window().layoutIfNeeded();
        return page;
    }
    // viewWithTag is not const, hence the cast; finds a tagged subview inside one bar.
    static std::shared_ptr<ui::View> tagged(const ui::View& bar, int tag) {
        return const_cast<ui::View&>(bar).viewWithTag(tag);
    }
    std::shared_ptr<InfoOpener> opener_ = std::make_shared<InfoOpener>();
};

TEST_F(InfoPageTest, TextsAndTaps) {
    auto page = openPage(card());
    // Display formats: height gains CM and weight gains KG, chest inch and cup are joined as 34B,
    // and chest, waist and hip are joined with dashes.
    const std::vector<std::pair<int, std::string>> shown = {
        {Info::kNameRowTag, "小美"},          {Info::kSexRowTag, "女"},
        {Info::kHeightTag, "168CM"},          {Info::kWeightTag, "50KG"},
        {Info::kChestCupTag, "34B"},          {Info::kBWHTag, "86-61-90"},
        {Info::kRemarkButtonTag, "周末有空"},
    };
    for (const auto& [tag, text] : shown)
        EXPECT_EQ(page->valueLabel(tag)->text(), text) << tag;
    // The city text is read from the label and reused below, because the city callback receives
    // exactly what the label shows.
    const std::string city = page->valueLabel(Info::kCityRowTag)->text();
    EXPECT_EQ(city, "江苏 南京市");

    ASSERT_TRUE(ui::testing::tap(*tagged(*page->headBarView(), Info::kHeadButtonTag)));
    for (int tag : {Info::kNameRowTag, Info::kSexRowTag, Info::kCityRowTag})
        ASSERT_TRUE(ui::testing::tap(*tagged(*page->nscBarView(), tag))) << tag;
    for (int tag : {Info::kHeightTag, Info::kWeightTag, Info::kChestCupTag, Info::kBWHTag})
        ASSERT_TRUE(ui::testing::tap(*tagged(*page->figureBarView(), tag))) << tag;
    // Scrolls down before tapping the remark bar, which sits low on the page.
    page->tableView()->setContentOffset({0, 200});
    window().layoutIfNeeded();
    ASSERT_TRUE(ui::testing::tap(*tagged(*page->remarkBarView(), Info::kRemarkButtonTag)));
    // Height and weight hand over the bare numbers without units, while cup and BWH hand over the
    // combined text as shown.
    EXPECT_EQ(opener_->calls, (Strings{"head", "name 小美", "sex 女", "city " + city, "height 168",
                                       "weight 50", "cup 34B", "bwh 86-61-90", "remark 周末有空"}));
}

// A blank sex and city take their defaults, written into the editor's record.
TEST_F(InfoPageTest, DefaultsAndEmptyFields) {
    auto record = fnd::make<ModelCardEditorObject>();
    // A sex made of a single space counts as blank.
    record->setSex(" ");
    record->setLocationId("");
    auto page = openPage(record);
    EXPECT_EQ(record->sex(), "女");
    EXPECT_EQ(record->locationId(), "101029001");
    auto place = ModelCardEditorObject::provinceCityObjectForLocationId("101029001");
    EXPECT_EQ(page->valueLabel(Info::kCityRowTag)->text(),
              place->provinceStr().value_or("") + " " + place->cityStr().value_or(""));
    // Empty fields keep their format around nothing: CM alone, no cup text, and two dashes for
    // three empty measures.
    EXPECT_EQ(page->valueLabel(Info::kHeightTag)->text(), "CM");
    EXPECT_EQ(page->valueLabel(Info::kChestCupTag)->text(), "");
    EXPECT_EQ(page->valueLabel(Info::kBWHTag)->text(), "--");
    ASSERT_TRUE(ui::testing::tap(*tagged(*page->figureBarView(), Info::kHeightTag)));
    EXPECT_EQ(opener_->calls, Strings{"height "});
}

// The remark bar grows with its text and never gets shorter than its caption.
TEST_F(InfoPageTest, RemarkBarFollowsTheRemark) {
    auto record = card();
    record->setRemark("");
    auto page = openPage(record);
    // Row 0's height with an empty remark, the base that the grown row is compared against.
    const float base = page->tableView()->rectForRowAtIndexPath({0, 0}).height();
    EXPECT_EQ(page->remarkBarView()->frame().height(), 45);
    record->setRemark(std::string(600, 'x'));
    page->reloadInfoDataWithObject(record);
    window().layoutIfNeeded();
    const float grown = page->remarkBarView()->frame().height();
    EXPECT_GT(grown, 45);
    // The label fills the bar less 30 points. The table row grows by exactly the bar's growth over
    // 45: base + grown − 45.
    EXPECT_EQ(page->valueLabel(Info::kRemarkButtonTag)->frame().height(), grown - 30);
    EXPECT_EQ(page->tableView()->rectForRowAtIndexPath({0, 0}).height(), base + grown - 45);
    // Null leaves the page as it was.
    page->reloadInfoDataWithObject(nullptr);
    EXPECT_EQ(page->editorObj(), record);
}

// Any picture arrival reloads the page on the main queue; the head shows once its file exists.
TEST_F(InfoPageTest, HeadPictureShowsWhenItsFileArrives) {
    auto record = card();
    // The head image shows only once a file exists at the local picture path derived from this
    // URL.
    record->setHeadImgStr("http://img.example.com/head/7.jpg");
    auto page = openPage(record);
    auto head =
        std::dynamic_pointer_cast<ui::ImageView>(tagged(*page->headBarView(), Info::kHeadImageTag));
    ASSERT_TRUE(head);
    // With no file on disk yet, the notification loads nothing into the image view.
    fnd::NotificationCenter::defaultCenter().post("kitrel_down_load_image_with_url_notify");
    clock().settle();
    EXPECT_FALSE(head->image());

    auto path =
        zorvan::local_picture::path(zorvan::local_picture::web_folder(), record->headImgStr());
    ASSERT_TRUE(path);
    // The picture folder may not exist yet, so it is created before a 6×6 PNG is written where the
    // page will look.
    std::filesystem::create_directories(std::filesystem::path(*path).parent_path());
    ASSERT_TRUE(gfx::Image::filled(6, 6, gfx::Color::rgb255(200, 80, 120))->writePNG(*path));
    fnd::NotificationCenter::defaultCenter().post("kitrel_down_load_image_with_url_notify");
    EXPECT_FALSE(head->image());  // not before the main queue turns
    clock().settle();
    ASSERT_TRUE(head->image());
    EXPECT_EQ(head->image()->size(), gfx::Size(6, 6));
}

TEST_F(InfoPageTest, TapsWithoutADelegateDoNothing) {
    auto page = openPage(card());
    // With the delegate cleared, the taps still land, but nobody is told.
    page->setDelegate({});
    ASSERT_TRUE(ui::testing::tap(*tagged(*page->nscBarView(), Info::kNameRowTag)));
    ASSERT_TRUE(ui::testing::tap(*tagged(*page->headBarView(), Info::kHeadButtonTag)));
    EXPECT_TRUE(opener_->calls.empty());
}

TEST_F(InfoPageTest, DrawsThePage) {
    // Real text measuring, so the screenshot shows the true layout.
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    auto page = openPage(card());
    window().layoutIfNeeded();
    auto image = ui::render(window());
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->writePNG(zorvan::testing::screenPath("editor_info.png")));
}

}  // namespace
