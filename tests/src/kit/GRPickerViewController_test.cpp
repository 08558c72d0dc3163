/*
 * Tests GRPickerViewController, a modal sheet with one or two picker wheels and cancel and confirm
 * buttons. Each test builds a GRPickerViewData of key and value columns, plus an optional default
 * object. It opens the sheet over the window with a PickerOwner as delegate, then drives the
 * wheels and buttons. The owner records each delegate answer as "cancel tag" or "select tag
 * key/value" and closes the sheet, dropping its reference from inside the button action, so tests
 * let the clock settle before going on. CityPicker replaces the second column's rows with the
 * cities of the province chosen in the first.
 */
#include "kit/GRPickerViewController.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/ui/ui_test.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/testing.h"
#include "ui/testing_alert.h"

namespace {

using zorvan::GRPickerObject;
using zorvan::GRPickerViewController;
using zorvan::GRPickerViewData;
using Strings = std::vector<std::string>;

// The screen that opens the sheet: records the answer, then removes the sheet and lets go of
// the controller, as callers do.
class PickerOwner : public zorvan::GRPickerViewDelegate {
  public:
    // Records the picker's tag so tests can tell which sheet answered, then closes it.
    void pickerControllerDidCancel(GRPickerViewController& picker) override {
        answers.push_back("cancel " + std::to_string(picker.pickerTag()));
        close();
    }
    void pickerController_selectObject(GRPickerViewController& picker,
                                       std::shared_ptr<GRPickerObject> object) override {
        // A missing value prints as <nil>, so a one-column answer reads like "select 7 4/<nil>".
        answers.push_back("select " + std::to_string(picker.pickerTag()) + " " +
                          object->keyComponentStr() + "/" +
                          object->valueComponentStr().value_or("<nil>"));
        close();
    }
    // Does nothing when no sheet is open. Otherwise it takes the sheet's view off the window and
    // drops the owner's reference to the controller.
    void close() {
        if (!sheet) return;
        sheet->view()->removeFromSuperview();
        sheet.reset();
    }
    std::shared_ptr<GRPickerViewController> sheet;
    Strings answers;
};

// Provinces and their cities; a province without cities gives an empty second column.
class CityPicker : public GRPickerViewController {
  public:
    // Reads the province from the selected row of wheel 0 and returns nullopt when no row is
    // selected. The province must be a key of cities, because at() throws otherwise.
    std::optional<Strings> cityArrayForProvince() override {
        int row = pickerView()->selectedRowInComponent(0);
        if (row < 0) return std::nullopt;
        return cities.at(keysArr()[std::size_t(row)]);
    }
    // 西藏 maps to an empty list, the case of a province with no cities.
    std::map<std::string, Strings> cities = {
        {"广东", {"广州", "深圳", "珠海"}}, {"西藏", {}}, {"北京", {"北京"}}};
};

// A default object is made only when a key is given. Its value may stay nullopt, which is how
// one-column defaults are built.
std::shared_ptr<GRPickerViewData> pickerData(Strings keys, Strings values,
                                             std::optional<std::string> key = std::nullopt,
                                             std::optional<std::string> value = std::nullopt) {
    auto data = fnd::make<GRPickerViewData>();
    data->setKeyComponentsArr(std::move(keys));
    data->setValueComponentsArr(std::move(values));
    if (key) {
        auto chosen = fnd::make<GRPickerObject>();
        chosen->setKeyComponentStr(*key);
        chosen->setValueComponentStr(value);
        data->setDefaultObj(chosen);
    }
    return data;
}

class GRPickerViewControllerTest : public zorvan::testing::UiTest {
  protected:
    // Opens the sheet over the window as a screen does.
    template <class Picker = GRPickerViewController>
    std::shared_ptr<Picker> open(std::shared_ptr<GRPickerViewData> data, int tag = 3) {
        auto picker = fnd::make<Picker>();
        picker->initWithData(std::move(data));
        picker->setDelegate(owner);
        picker->setPickerTag(tag);
        window().addSubview(picker->view());
        owner->sheet = picker;
        return picker;
    }
    // Asks the controller, as the wheel's data source, for each row's title. value() throws on a
    // missing title, which fails the test.
    static Strings titles(GRPickerViewController& picker, int component) {
        Strings out;
        auto& wheel = *picker.pickerView();
        for (int row = 0; row < wheel.numberOfRowsInComponent(component); ++row)
            out.push_back(
                picker.pickerView_titleForRow_forComponent(wheel, row, component).value());
        return out;
    }
    std::shared_ptr<PickerOwner> owner = std::make_shared<PickerOwner>();
};

TEST_F(GRPickerViewControllerTest, ColumnsDefaultsAndConfirmedValue) {
    struct Case {
        const char* what;
        std::shared_ptr<GRPickerViewData> data;
        std::vector<Strings> columns;  // titles shown per wheel
        std::vector<int> selected;
        const char* confirmed;
    };
    // Defaults that match no row leave both wheels at row 0, and confirming then picks the first
    // key and value. An empty or absent key column still shows one blank row, and confirming it
    // answers as a cancel.
    const std::vector<Case> cases = {
        {"one column",
         pickerData({"男", "女"}, {}, "女"),
         {{"男", "女"}},
         {1},
         "select 3 女/<nil>"},
        {"two columns",
         pickerData({"30", "32", "34"}, {"A", "B", "C"}, "34", "B"),
         {{"30", "32", "34"}, {"A", "B", "C"}},
         {2, 1},
         "select 3 34/B"},
        {"defaults not listed",
         pickerData({"30", "32"}, {"A", "B"}, "40", "Z"),
         {{"30", "32"}, {"A", "B"}},
         {0, 0},
         "select 3 30/A"},
        {"no default", pickerData({"1", "2"}, {}), {{"1", "2"}}, {0}, "select 3 1/<nil>"},
        // Nothing to choose: an empty wheel and no choice, never a crash.
        {"empty first column", pickerData({}, {}), {{""}}, {0}, "cancel 3"},
        {"empty first column with values", pickerData({}, {"A"}), {{""}}, {0}, "cancel 3"},
        {"no data", nullptr, {{""}}, {0}, "cancel 3"},
    };
    for (const auto& c : cases) {
        owner->answers.clear();
        auto picker = open(c.data);
        auto& wheel = *picker->pickerView();
        ASSERT_EQ(wheel.numberOfComponents(), int(c.columns.size())) << c.what;
        for (std::size_t i = 0; i < c.columns.size(); ++i) {
            EXPECT_EQ(titles(*picker, int(i)), c.columns[i]) << c.what;
            EXPECT_EQ(wheel.selectedRowInComponent(int(i)), c.selected[i]) << c.what;
        }
        EXPECT_TRUE(ui::testing::tap(*picker->sureButton())) << c.what;
        EXPECT_EQ(owner->answers, Strings{c.confirmed}) << c.what;
        EXPECT_FALSE(owner->sheet) << c.what;
        // Ends pending work from the closed sheet before the next case opens another.
        clock().settle();
    }
}

TEST_F(GRPickerViewControllerTest, SheetLayoutOnA320PointScreen) {
    auto picker = open(pickerData({"1"}, {}));
    auto veil = picker->view();
    // The veil covers the whole screen, the status strip too.
    EXPECT_EQ(veil->frame(), gfx::Rect(0, 0, 320, 568));
    EXPECT_FLOAT_EQ(veil->backgroundColor().alpha(), 0.6f);
    EXPECT_EQ(veil->backgroundColor().red(), 0);
    // On a 320 × 568 screen the 270 × 220 panel is centred: (320 − 270) / 2 = 25 and (568 − 220) /
    // 2 = 174.
    EXPECT_EQ(picker->bgView()->frame(), gfx::Rect(25, 174, 270, 220));
    EXPECT_EQ(picker->bgView()->layer().cornerRadius(), 5);
    // Five whole rows between the sheet's top and its buttons; rows turning away are clipped.
    EXPECT_EQ(picker->pickerView()->frame(), gfx::Rect(0, 8, 270, 160));
    EXPECT_FLOAT_EQ(picker->pickerView()->frame().height(), 5 * ui::PickerView::kDefaultRowHeight);
    EXPECT_TRUE(picker->pickerView()->clipsToBounds());
    EXPECT_TRUE(picker->pickerView()->showsSelectionIndicator());
    // The buttons fill the panel's bottom 44 points, starting at 220 − 44 = 176, and each takes
    // half of the 270-point width.
    EXPECT_EQ(picker->cancelButton()->frame(), gfx::Rect(0, 176, 135, 44));
    EXPECT_EQ(picker->sureButton()->frame(), gfx::Rect(135, 176, 135, 44));
    EXPECT_EQ(picker->cancelButton()->currentTitle(), "");
}

TEST_F(GRPickerViewControllerTest, CancelAndChosenRowsReachTheDelegate) {
    auto picker = open(pickerData({"1", "2", "3", "4"}, {}, "2"), 7);
    // Row 3 of the only wheel holds "4", which overrides the default "2".
    EXPECT_TRUE(ui::testing::choosePickerRow(*picker->pickerView(), 3));
    EXPECT_TRUE(ui::testing::tap(*picker->sureButton()));
    EXPECT_EQ(owner->answers, Strings{"select 7 4/<nil>"});

    // The first sheet closed on confirm, so this one becomes the owner's sheet under tag 8.
    open(pickerData({"1", "2"}, {}), 8);
    EXPECT_TRUE(ui::testing::tap(*owner->sheet->cancelButton()));
    EXPECT_EQ(owner->answers.back(), "cancel 8");
    EXPECT_FALSE(owner->sheet);
    // The controller let go in its own button action lives until that event has finished.
    clock().settle();
}

TEST_F(GRPickerViewControllerTest, DependentColumnFollowsTheFirstChoice) {
    auto picker = open<CityPicker>(
        pickerData({"广东", "西藏", "北京"}, {"广州", "深圳", "珠海"}, "广东", "深圳"));
    auto& wheel = *picker->pickerView();
    // The default value 深圳 is row 1 of 广东's cities, so the dependent wheel opens on it.
    EXPECT_EQ(wheel.selectedRowInComponent(1), 1);

    // Row 2 of the first wheel is 北京, whose one city becomes the second wheel's only row.
    ASSERT_TRUE(ui::testing::choosePickerRow(wheel, 2));
    EXPECT_EQ(titles(*picker, 1), Strings{"北京"});

    // A province without cities: the second wheel stays, empty, and confirming chooses nothing.
    ASSERT_TRUE(ui::testing::choosePickerRow(wheel, 1));
    ASSERT_EQ(wheel.numberOfComponents(), 2);
    EXPECT_EQ(wheel.numberOfRowsInComponent(1), 0);
    EXPECT_EQ(wheel.selectedRowInComponent(1), -1);

    // Moving on fills it again.
    ASSERT_TRUE(ui::testing::choosePickerRow(wheel, 0));
    EXPECT_EQ(titles(*picker, 1), (Strings{"广州", "深圳", "珠海"}));
    // Chooses row 2 of wheel 1, 珠海, which the confirm reports together with its province.
    ASSERT_TRUE(ui::testing::choosePickerRow(wheel, 2, 1));
    EXPECT_TRUE(ui::testing::tap(*picker->sureButton()));
    EXPECT_EQ(owner->answers, Strings{"select 3 广东/珠海"});

    auto empty = open<CityPicker>(pickerData({"广东", "西藏"}, {"广州"}, "广东"));
    // This default has no value and the chosen province 西藏 has no cities, so confirming answers
    // with a cancel.
    ASSERT_TRUE(ui::testing::choosePickerRow(*empty->pickerView(), 1));
    EXPECT_TRUE(ui::testing::tap(*empty->sureButton()));
    EXPECT_EQ(owner->answers.back(), "cancel 3");
}

TEST_F(GRPickerViewControllerTest, ReloadKeepsTheColumnsTakenAtCreation) {
    auto picker = open(pickerData({"1", "2"}, {}, "2"));
    auto first = picker->data();
    // A null reload keeps the current data. A new data object is stored, but the wheels keep the
    // one column and the titles built from the first data.
    picker->reloadPickerDataWithInfo(nullptr);
    EXPECT_EQ(picker->data(), first);
    auto second = pickerData({"x"}, {"y"});
    picker->reloadPickerDataWithInfo(second);
    EXPECT_EQ(picker->data(), second);
    EXPECT_EQ(picker->pickerView()->numberOfComponents(), 1);
    EXPECT_EQ(titles(*picker, 0), (Strings{"1", "2"}));
}

TEST_F(GRPickerViewControllerTest, NoDelegateMeansNoAnswer) {
    auto picker = open(pickerData({"1"}, {}));
    // With the delegate cleared, both buttons still take the tap, but no answer is recorded.
    picker->setDelegate({});
    EXPECT_TRUE(ui::testing::tap(*picker->sureButton()));
    EXPECT_TRUE(ui::testing::tap(*picker->cancelButton()));
    EXPECT_TRUE(owner->answers.empty());
}

}  // namespace
