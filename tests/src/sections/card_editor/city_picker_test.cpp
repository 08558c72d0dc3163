/*
 * Drives the city picker the way a card editor does: a LocationEditor opens a CityPickerController
 * on its location id, the test turns wheel rows, taps confirm or cancel, and then checks that the
 * picker closed and which location id was stored. The table-driven test first writes small
 * province and city tables into a test bundle, so every row is known. The second test opens on the
 * bundled tables, checks the wheel's size and renders a screenshot.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/pango_text_measurer.h"
#include "platform/ui/ui_test.h"
#include "sections/card_editor/CityPickerController.h"
#include "service/ModelCardEditorObject.h"
#include "src/service/test_bundle.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/render.h"
#include "ui/testing.h"
#include "ui/testing_alert.h"

namespace {

using zorvan::CityPickerController;
using zorvan::GRPickerObject;
using zorvan::GRPickerViewController;
using zorvan::GRPickerViewData;
using zorvan::ModelCardEditorObject;
using Strings = std::vector<std::string>;

// An editor as the card editors use the picker: it opens the picker on its record's location
// and stores the chosen names back as a location id.
class LocationEditor : public zorvan::GRPickerViewDelegate {
  public:
    // Builds a fresh controller on each call from the data for the current locationId and keeps it
    // in picker so close can remove it. The delegate is handed over as a weak pointer, so the
    // picker does not keep the editor alive.
    std::shared_ptr<CityPickerController> open(ui::View& over) {
        picker = fnd::make<CityPickerController>();
        picker->initWithData(CityPickerController::dataForLocationId(locationId));
        picker->setDelegate(weak_from_this());
        picker->setPickerTag(1);
        over.addSubview(picker->view());
        return picker;
    }
    void pickerControllerDidCancel(GRPickerViewController&) override { close(); }
    // Turns the chosen key and value strings into a location id, using an empty value when the
    // object has none, then closes.
    void pickerController_selectObject(GRPickerViewController&,
                                       std::shared_ptr<GRPickerObject> object) override {
        locationId = ModelCardEditorObject::locationIdForProvince_city(
            object->keyComponentStr(), object->valueComponentStr().value_or(""));
        close();
    }
    void close() {
        picker->view()->removeFromSuperview();
        picker.reset();
    }
    std::weak_ptr<LocationEditor> weak_from_this() { return self; }

    // Must hold the editor's own shared pointer, as SetUp arranges, or the delegate handed to the
    // picker is empty.
    std::weak_ptr<LocationEditor> self;
    std::shared_ptr<CityPickerController> picker;
    std::string locationId;
};

// Three provinces. The second id is a JSON number rather than a string, yet the cases still expect
// its cities. The third has no entry in the city table.
constexpr const char* kPickerProvinces = R"([
  {"id": "101001", "value": "北京"},
  {"id": 101029, "value": "广东"},
  {"id": "101030", "value": "西藏"}
])";
// Cities keyed by province id; each city id is its province id plus three digits, e.g. 101029002
// is the second city of 101029.
constexpr const char* kPickerCities = R"({
  "101001": [{"id": "101001001", "value": "北京市"}],
  "101029": [{"id": "101029001", "value": "广州市"}, {"id": "101029002", "value": "深圳市"},
             {"id": "101029003", "value": "珠海市"}]
})";

class CityPickerTest : public zorvan::testing::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        editor_ = std::make_shared<LocationEditor>();
        editor_->self = editor_;
    }
    // Only the table-driven test calls this; without it the picker reads the bundled tables.
    void useFixtureTables() {
        bundle_.emplace();
        bundle_->write("Province.txt", kPickerProvinces);
        bundle_->write("City.txt", kPickerCities);
    }
    void TearDown() override {
        editor_.reset();
        bundle_.reset();
        UiTest::TearDown();
    }
    // Reads every row title of one wheel component through the controller's own title method, with
    // "" for rows that have none.
    static Strings column(GRPickerViewController& picker, int component) {
        Strings out;
        auto& wheel = *picker.pickerView();
        for (int row = 0; row < wheel.numberOfRowsInComponent(component); ++row)
            out.push_back(
                picker.pickerView_titleForRow_forComponent(wheel, row, component).value_or(""));
        return out;
    }
    std::optional<zorvan::testing::TestBundle> bundle_;
    std::shared_ptr<LocationEditor> editor_;
};

TEST_F(CityPickerTest, TurnsProvincesAndStoresTheChosenCity) {
    useFixtureTables();
    struct Case {
        const char* what;
        const char* start;
        std::vector<std::pair<int, int>> turns;  // (component, row)
        bool confirm;
        Strings cities;  // second column before the answer
        const char* stored;
    };
    // Trace of "back to the first": it opens on 101001001, turns the province wheel to row 1 (广东)
    // and the city wheel to row 1 (深圳市), so 101029002 is stored. An unknown location opens on the
    // first province and its first city.
    const std::vector<Case> cases = {
        {"confirm as opened", "101029002", {}, true, {"广州市", "深圳市", "珠海市"}, "101029002"},
        {"another city", "101029002", {{1, 2}}, true, {"广州市", "深圳市", "珠海市"}, "101029003"},
        {"another province", "101029002", {{0, 0}}, true, {"北京市"}, "101001001"},
        {"back to the first",
         "101001001",
         {{0, 1}, {1, 1}},
         true,
         {"广州市", "深圳市", "珠海市"},
         "101029002"},
        {"cancel keeps it", "101029002", {{0, 0}}, false, {"北京市"}, "101029002"},
        // No cities: no choice, the location stays rather than taking a city of another province.
        {"province without cities", "101029002", {{0, 2}}, true, {}, "101029002"},
        {"unknown location offers the first province",
         "999999001",
         {},
         true,
         {"北京市"},
         "101001001"},
        {"unknown city of a known province",
         "101029009",
         {{1, 1}},
         true,
         {"广州市", "深圳市", "珠海市"},
         "101029002"},
    };
    for (const auto& c : cases) {
        // One editor serves every case; only its locationId is reset before each opening.
        editor_->locationId = c.start;
        auto picker = editor_->open(window());
        for (auto [component, row] : c.turns)
            ASSERT_TRUE(ui::testing::choosePickerRow(*picker->pickerView(), row, component))
                << c.what;
        ASSERT_EQ(picker->pickerView()->numberOfComponents(), 2) << c.what;
        EXPECT_EQ(column(*picker, 1), c.cities) << c.what;
        ASSERT_TRUE(ui::testing::tap(c.confirm ? *picker->sureButton() : *picker->cancelButton()))
            << c.what;
        // Confirm and cancel must both end in close, which clears the editor's picker.
        EXPECT_FALSE(editor_->picker) << c.what;
        EXPECT_EQ(editor_->locationId, c.stored) << c.what;
        clock().settle();
    }
}

// No test tables here, so 101029001 must resolve to 广东 and 广州市 from the bundled tables. The Pango
// measurer gives real text sizes for the screenshot.
TEST_F(CityPickerTest, OpensOnTheDefaultLocationWithTheBundledTables) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    editor_->locationId = "101029001";
    auto picker = editor_->open(window());
    auto& wheel = *picker->pickerView();
    ASSERT_EQ(wheel.numberOfComponents(), 2);
    EXPECT_EQ(column(*picker, 0)[std::size_t(wheel.selectedRowInComponent(0))], "广东");
    EXPECT_EQ(column(*picker, 1)[std::size_t(wheel.selectedRowInComponent(1))], "广州市");
    // Five whole rows: the selected one with two above and two below, none cut at an edge.
    EXPECT_FLOAT_EQ(wheel.frame().height(), 5 * ui::PickerView::kDefaultRowHeight);
    EXPECT_TRUE(wheel.clipsToBounds());
    window().layoutIfNeeded();
    auto image = ui::render(window());
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->writePNG(zorvan::testing::screenPath("city_picker.png")));
}

}  // namespace
