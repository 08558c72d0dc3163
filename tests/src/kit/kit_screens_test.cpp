// The screen kit's widgets, each on a screen filled with the fixture people, drawn side by side
// into screens/kit_*.png. Each test also checks what a user would notice going wrong: a title
// under a button, a prompt out of sight, a notice hidden behind the rows.
#include <gtest/gtest.h>

#include <functional>

#include "fnd/selector_table.h"
#include "gfx/context.h"
#include "kit/GRMsgStatusTipView.h"
#include "kit/GRPickerObject.h"
#include "kit/GRPickerViewController.h"
#include "kit/GRPickerViewData.h"
#include "kit/GRTableControlBase.h"
#include "kit/GRUserInfoCell.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "kit/kitrel_top_bar.h"
#include "kit/progress_slot.h"
#include "kit/scan_pick_header_bar.h"
#include "platform/ui/ui_test.h"
#include "support/fixture_people.h"
#include "support/screens.h"
#include "ui/alert_view.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/screen_compositor.h"
#include "ui/testing_alert.h"
#include "ui/testing_scroll.h"

namespace {

using namespace zorvan;
using zorvan::testing::fixtureHead;
using zorvan::testing::fixturePeople;
using zorvan::testing::FixturePerson;

// Shared by the cells, PeopleList's row height and addRows, which adds a one-point gap between
// rows. With that gap, row i starts at top + i * 81, so with top 64 the third row (i = 2) starts
// at 226.
constexpr float kRowHeight = 80;

// "模特 · 广州 · 清新 · 300元/2小时"
std::string subtitleOf(const FixturePerson& p) {
    // The price goes through std::to_string, while the other parts are joined as they are. The
    // hours follow the price unit with no separator of their own.
    return p.roleName + " · " + p.city + " · " + p.style + " · " + std::to_string(p.price) + "元/" +
           p.hours + "小时";
}

// Builds one fixture person's row: a white cell of kRowHeight with the person's head image, name
// and subtitle. The reuse string is passed straight to the cell, and no owner is passed.
std::shared_ptr<GRUserInfoCell> personCell(const FixturePerson& p, const std::string& reuse) {
    auto cell = GRUserInfoCell::create(ui::TableViewCellStyle::Default, reuse, nullptr);
    cell->setBackgroundColor(gfx::Color::whiteColor());
    cell->setCellHeight(kRowHeight);
    cell->setHeadImage(fixtureHead(p));
    cell->setTitle(p.name);
    cell->setSubTitle(subtitleOf(p));
    return cell;
}

// A list screen of the kit filled with the fixture people, enough to scroll.
class PeopleList : public GRTableControlBase {
  public:
    // A load in flight: the prompts stay as they are while it runs.
    void scrollToPageUp() override {}
    // Paging down is left empty for the same reason as paging up, so the footer prompt keeps its
    // loading text.
    void scrollToPageDown() override {}
    // Sixteen rows of 80 points make 1280 points of content, far more than the 568-point screen,
    // so the table can be dragged past both ends.
    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return 16; }
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath&) override {
        return kRowHeight;
    }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView&, const ui::IndexPath& path) override {
        const auto& people = fixturePeople();
        // Taking the row modulo the fixture count cycles through the people when there are fewer
        // than 16 of them. This needs fixturePeople() to be non-empty.
        return personCell(people[std::size_t(path.row) % people.size()], "person");
    }
};

// The same arrow image is passed as both images of a button wherever a back button is built.
gfx::ImagePtr backArrow() {
    return gfx::Image::named("message_back.png");
}

// Screens side by side, a gap between them, as one picture.
gfx::ImagePtr sideBySide(const std::vector<gfx::ImagePtr>& panels) {
    // Width starts at one gap and each panel adds its width plus a gap, so gaps sit at both ends
    // and between panels. Two 640-wide panels give 12 + 652 + 652 = 1316. Height is the tallest
    // panel plus a gap above and below.
    const float gap = 12;
    float width = gap, height = 0;
    for (const auto& p : panels) {
        width += p->size().width + gap;
        height = std::max(height, p->size().height);
    }
    gfx::Context c({width, height + 2 * gap}, 2, true);
    // The grey fill shows through only in the gaps, and below any panel shorter than the tallest
    // one.
    c.setFillColor(gfx::Color::white(0.85f));
    c.fillRect({0, 0, width, height + 2 * gap});
    float x = gap;
    for (const auto& p : panels) {
        // Every panel is top-aligned at y = gap. Each panel is drawn at its own size, never
        // scaled.
        c.drawImage(p, {x, gap, p->size().width, p->size().height});
        x += p->size().width + gap;
    }
    return c.makeImage();
}

class KitScreensTest : public zorvan::testing::UiTest {
  protected:
    // Clearing the progress slot first keeps an overlay left by an earlier test from satisfying
    // this test's overlay checks.
    void SetUp() override {
        UiTest::SetUp();
        progress_slot::clear();
    }
    // Alerts are dismissed without animation so none is still visible when the next test counts
    // visible alerts.
    void TearDown() override {
        for (const auto& alert : ui::AlertView::visibleAlertViews())
            alert->dismissWithClickedButtonIndex_animated(0, false);
        progress_slot::clear();
        UiTest::TearDown();
    }
    // A plain screen: light grey under a top bar with a back button and the title.
    std::shared_ptr<ui::View> screen(const std::string& title) {
        // Emptying the window lets one test call screen() several times, once per panel, without
        // the earlier screens showing through.
        for (const auto& sub : window().subviews())
            sub->removeFromSuperview();
        auto root = add({0, 0, 320, 568});
        root->setBackgroundColor(gfx::Color::white(0.95f));
        // The bar sits at y = 20, below the status strip, and is 44 tall. Content therefore starts
        // at 64, which is the top used for the notices, rows and checks in the tests below.
        auto bar = kitrel_top_bar::create({0, 20, 320, 44}, backArrow(), backArrow(), nullptr,
                                          nullptr, title);
        root->addSubview(bar);
        return root;
    }
    // Rows of people under the bar, from `top` down.
    static void addRows(const std::shared_ptr<ui::View>& root, float top, int count) {
        for (int i = 0; i < count; ++i) {
            auto cell = personCell(fixturePeople()[std::size_t(i) % fixturePeople().size()], "row");
            cell->setFrame({0, top + i * (kRowHeight + 1), 320, kRowHeight});
            root->addSubview(cell);
        }
    }
    // The test clock moves on by one unit before each render, so anything timed on it advances
    // first. The screen is rendered at scale 2.
    gfx::ImagePtr shot() {
        clock().advance(1);
        return ui::renderScreen(2);
    }
    // ASSERT_TRUE here returns only from save, so the test goes on after a missing picture.
    static void save(const gfx::ImagePtr& picture, const std::string& name) {
        ASSERT_TRUE(picture);
        EXPECT_TRUE(picture->writePNG(zorvan::testing::screenPath(name)));
    }
    // Real text measurement for the whole fixture, so sizeThatFits returns drawn text widths for
    // the title checks.
    gfx::ScopedTextMeasurer realText_{gfx::TextMeasurer::pango()};
};

TEST_F(KitScreensTest, StatusTipsNoContentNoNetworkAndBanner) {
    gfx::ImagePtr panels[3];
    const int types[] = {GRMsgStatusTipView::NoContent, GRMsgStatusTipView::NoNetwork,
                         GRMsgStatusTipView::NoNetworkBanner};
    const char* titles[] = {"我的约拍", "附近的模特", "消息"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(titles[i]);
        auto root = screen(titles[i]);
        // Only the banner leaves room for content. It is 40 tall, with the rows starting right
        // under it at 104. The other two notices fill the 504 points from 64 to the screen's
        // bottom.
        bool banner = types[i] == GRMsgStatusTipView::NoNetworkBanner;
        if (banner) addRows(root, 64 + 40, 5);
        auto tip = GRMsgStatusTipView::create({0, 64, 320, banner ? 40.0f : 504.0f}, types[i],
                                              nullptr, "reload:");
        // The notice is explicitly unhidden before any check is made on it.
        tip->setHidden(false);
        root->addSubview(tip);
        // Only the empty-content notice gets a custom title; the other two keep their own text.
        if (types[i] == GRMsgStatusTipView::NoContent) tip->setTipTitle("还没有约拍，去首页看看吧");
        // The notice lies below the bar, inside the screen, above anything else.
        gfx::Rect onScreen = tip->convertRect_toView(tip->bounds(), nullptr);
        EXPECT_GE(onScreen.minY(), 64);
        EXPECT_LE(onScreen.maxY(), 568);
        // The notice is added last, so it must be the frontmost subview of the screen.
        EXPECT_EQ(root->subviews().back(), tip);
        panels[i] = shot();
    }
    save(sideBySide({panels[0], panels[1], panels[2]}), "kit_status_tips.png");
}

// A delegate whose answers do nothing; the test only needs the picker to have one. Deriving from
// fnd::Object lets fnd::make build it.
class PickerAnswers : public fnd::Object, public GRPickerViewDelegate {
  public:
    void pickerControllerDidCancel(GRPickerViewController&) override {}
    void pickerController_selectObject(GRPickerViewController&,
                                       std::shared_ptr<GRPickerObject>) override {}
};

TEST_F(KitScreensTest, PickerSheetOverAScreen) {
    auto root = screen("编辑名片");
    addRows(root, 64, 3);
    auto data = fnd::make<GRPickerViewData>();
    data->setKeyComponentsArr({"广东", "北京", "上海", "浙江", "四川", "湖南"});
    // The default city below is second in this list, which is why the wheel's second component is
    // expected at row 1.
    data->setValueComponentsArr({"广州", "深圳", "珠海", "佛山", "东莞", "惠州"});
    auto chosen = fnd::make<GRPickerObject>();
    chosen->setKeyComponentStr("广东");
    chosen->setValueComponentStr("深圳");
    data->setDefaultObj(chosen);
    auto answers = fnd::make<PickerAnswers>();
    auto picker = GRPickerViewController::create(data);
    // answers stays owned by the local shared pointer for the whole test while the picker holds it
    // as its delegate.
    picker->setDelegate(std::static_pointer_cast<GRPickerViewDelegate>(answers));
    root->addSubview(picker->view());

    // The sheet and its wheel stay whole on the screen, with the chosen city selected.
    gfx::Rect sheet = picker->bgView()->convertRect_toView(picker->bgView()->bounds(), nullptr);
    EXPECT_GE(sheet.minY(), 64);
    // The half-point slack allows for rounding at the sheet's bottom edge.
    EXPECT_LE(sheet.maxY(), 568.5f);
    gfx::Rect wheel =
        picker->pickerView()->convertRect_toView(picker->pickerView()->bounds(), nullptr);
    EXPECT_GE(wheel.minY(), sheet.minY());
    EXPECT_LE(wheel.maxY(), sheet.maxY() + 0.5f);
    EXPECT_EQ(picker->pickerView()->selectedRowInComponent(1), 1);
    auto picture = shot();
    ASSERT_TRUE(picture);
    // The veil dims the status strip as it dims the bar below it.
    for (int y : {10, 30, 100})
        EXPECT_LT(picture->pixel(20, y).r, 160) << y;
    save(picture, "kit_picker_sheet.png");
}

// Laid over a screen as it is, or sized by its caller to a full-screen view as the editors do,
// the veil covers the whole screen, status strip included, and the sheet keeps its size in the
// middle of it.
TEST_F(KitScreensTest, PickerVeilCoversTheScreenWithoutStretchingTheSheet) {
    // Runs once with the picker's own frame and once with the frame set to the full screen by the
    // caller.
    for (bool sizedByCaller : {false, true}) {
        SCOPED_TRACE(sizedByCaller);
        auto root = screen("编辑名片");
        auto data = fnd::make<GRPickerViewData>();
        data->setKeyComponentsArr({"男", "女"});
        auto picker = GRPickerViewController::create(data);
        if (sizedByCaller) picker->view()->setFrame(root->bounds());
        root->addSubview(picker->view());
        // In both cases the picker's view must cover all of 320 x 568 in window coordinates.
        EXPECT_EQ(picker->view()->convertRect_toView(picker->view()->bounds(), nullptr),
                  gfx::Rect(0, 0, 320, 568));
        gfx::Rect sheet = picker->bgView()->convertRect_toView(picker->bgView()->bounds(), nullptr);
        // A 220-tall sheet whose middle is at 284, half of 568, is the same size and centred in
        // both cases.
        EXPECT_FLOAT_EQ(sheet.height(), 220);
        EXPECT_FLOAT_EQ(sheet.midY(), 284);
    }
}

TEST_F(KitScreensTest, TopBarsKeepTheirTitlesClearOfTheButtons) {
    auto root = screen("选择城市");
    auto share = gfx::Image::named("ModelShareNormal.png");
    struct Bar {
        std::shared_ptr<ui::View> view;
        std::shared_ptr<ui::Label> title;
        std::vector<std::shared_ptr<ui::Button>> buttons;
    };
    std::vector<Bar> bars;
    // Null images are passed straight through. Only buttons that the bar actually returns are
    // kept, so the plain "消息" bar may carry none.
    auto kitBar = [&](gfx::ImagePtr left, gfx::ImagePtr right, const std::string& title) {
        auto bar = kitrel_top_bar::create({0, 0, 320, 44}, left, left, right, right, title);
        std::vector<std::shared_ptr<ui::Button>> buttons;
        for (const auto& b : {bar->leftButton(), bar->rightButton()})
            if (b) buttons.push_back(b);
        bars.push_back({bar, bar->titleLabel(), buttons});
    };
    kitBar(nullptr, nullptr, "消息");
    kitBar(backArrow(), nullptr, "附近的模特");
    const auto& model = zorvan::testing::fixtureModel(0);
    kitBar(backArrow(), share, model.name + "的名片");
    auto pickBar = scan_pick_header_bar::create({0, 0, 320, 44}, backArrow(), backArrow(),
                                                gfx::Image::named("scan_pick_ok.png"),
                                                gfx::Image::named("scan_pick_ok.png"), "3/9");
    // The pick bar's buttons are pushed without filtering; a null one is skipped in the check
    // loop.
    bars.push_back(
        {pickBar, pickBar->titleLabel(), {pickBar->leftButton(), pickBar->rightButton()}});

    // Bars are stacked every 80 points (44 tall plus 36 apart): at 84, 164, 244 and 324. Each bar
    // keeps its own width and height.
    float y = 84;
    for (auto& bar : bars) {
        auto frame = bar.view->frame();
        bar.view->setFrame({0, y, frame.width(), frame.height()});
        root->addSubview(bar.view);
        y += 44 + 36;
    }
    // Layout is forced so that titles and buttons have their final frames before they are
    // measured.
    root->layoutIfNeeded();
    for (const auto& bar : bars) {
        SCOPED_TRACE(bar.title->text());
        // The title's text as drawn: its own width, centred in the label.
        gfx::Rect label = bar.title->convertRect_toView(bar.title->bounds(), nullptr);
        // A label 200 wide holding text that fits in 90 gives a 90-wide rect centred on the
        // label's middle. This is checked against each button's window rect, not against the whole
        // label.
        float width = std::min(label.width(), bar.title->sizeThatFits(label.size).width);
        gfx::Rect text(label.midX() - width / 2, label.minY(), width, label.height());
        for (const auto& button : bar.buttons) {
            if (!button) continue;
            gfx::Rect b = button->convertRect_toView(button->bounds(), nullptr);
            EXPECT_FALSE(text.intersects(b)) << "title under a button";
        }
    }
    save(shot(), "kit_top_bars.png");
}

TEST_F(KitScreensTest, PullToRefreshHeaderAndFooterInSight) {
    // Each call replaces the window's content with a fresh list as root controller. It reloads and
    // lays out the list so rows exist before any drag.
    auto showList = [&] {
        for (const auto& sub : window().subviews())
            sub->removeFromSuperview();
        auto list = fnd::make<PeopleList>();
        window().setRootViewController(list);
        list->tableView()->reloadData();
        list->tableView()->layoutIfNeeded();
        return list;
    };
    // Allows half a point past either screen edge. A prompt that is hidden counts as out of sight
    // even when its frame is on screen.
    auto inSight = [&](const std::shared_ptr<ui::View>& prompt) {
        gfx::Rect r = prompt->convertRect_toView(prompt->bounds(), nullptr);
        return r.minY() >= -0.5f && r.maxY() <= 568.5f && !prompt->isHidden();
    };

    auto top = showList();
    ASSERT_TRUE(ui::testing::dragScrollView(*top->tableView(), {0, 90}));
    // The clock moves on so the loading state set off by the release is in place before it is
    // checked.
    clock().advance(1);
    EXPECT_TRUE(top->isLoading());
    EXPECT_EQ(top->headerLabel()->text(), "正在刷新...");
    EXPECT_TRUE(inSight(top->headerView()));
    auto header = shot();

    auto bottom = showList();
    // Only this list gets a footer; the header-only list above never creates one.
    bottom->createScrollFooter();
    auto& table = *bottom->tableView();
    // This scrolls to the last page so that an upward drag pulls past the end. With 1280 points of
    // content and a 568-tall table, the offset would be 712.
    table.setContentOffset({0, table.contentSize().height - table.frame().height()});
    ASSERT_TRUE(ui::testing::dragScrollView(table, {0, -100}));
    clock().advance(1);
    EXPECT_TRUE(bottom->isLoading());
    EXPECT_EQ(bottom->footerLabel()->text(), "正在翻页...");
    EXPECT_TRUE(inSight(bottom->footerView()));
    // Its spinner turns alone in the square it shares with the arrow.
    EXPECT_TRUE(bottom->footerArrowImgView()->isHidden());
    auto footer = shot();
    save(sideBySide({header, footer}), "kit_pull_refresh.png");
}

class Resend : public fnd::Object {
  public:
    void resend() {}
    // Built once on first use. It maps the name "resend" to the method, so the loading test can
    // hand over the object and the name rather than a function.
    static const fnd::SelectorTable& table() {
        static const fnd::SelectorTable t = fnd::SelectorTable().add("resend", &Resend::resend);
        return t;
    }
    const fnd::SelectorTable* selectors() const override { return &table(); }
};

TEST_F(KitScreensTest, LoadingOverlaysOverTheirContent) {
    // The whole-screen spinner over a list.
    auto root = screen("附近的模特");
    addRows(root, 64, 6);
    // The whole-screen spinner is tracked in progress_slot and must be attached to the screen
    // passed in. It is dismissed before the next screen is built.
    general_fun::showProgressView_in_view(root);
    ASSERT_TRUE(progress_slot::overlay());
    EXPECT_EQ(progress_slot::overlay()->superview(), root);
    auto whole = shot();
    general_fun::dismissProgressionAlter();

    // The upload percent over the card editor's works.
    root = screen("上传作品");
    std::vector<std::shared_ptr<ui::ImageView>> works;
    for (int i = 0; i < 6; ++i) {
        // Three columns 102 apart and two rows 138 apart, each 96 x 128. Work 4 lands at x = 112,
        // y = 218.
        auto work =
            fnd::make<ui::ImageView>(gfx::Rect(10 + (i % 3) * 102, 80 + (i / 3) * 138, 96, 128));
        work->setImage(zorvan::testing::fixtureWork(i));
        work->setContentMode(ui::ContentMode::ScaleAspectFill);
        work->setClipsToBounds(true);
        root->addSubview(work);
        works.push_back(work);
    }
    auto percent = general_fun::show_progress_in_view(root);
    // Setting 42 must show as "42%" in the label found by its tag.
    general_fun::change_progress_val_in_view_val(percent, 42);
    auto label =
        std::dynamic_pointer_cast<ui::Label>(percent->viewWithTag(general_fun::kPercentLabelTag));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "42%");
    auto upload = shot();
    general_fun::dismiss_progress_view(percent);

    // Inline overlays on single pictures: a scanning bar, a resend button, a spinner.
    auto resend = fnd::make<Resend>();
    // Each of the three calls gets the work's full bounds. Each is expected to leave a subview
    // tagged kInlineOverlayTag in its own work.
    general_fun::show_progress_in_view_with_frame(works[0], {0, 0, 96, 128});
    general_fun::show_fun_in_img_view_with_frame_with_target_with_select(works[1], {0, 0, 96, 128},
                                                                         resend, "resend");
    general_fun::show_progress_in_view_with_frame_with_bg_color(works[2], {0, 0, 96, 128},
                                                                gfx::Color::white(0, 0.4f));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(works[std::size_t(i)]->viewWithTag(general_fun::kInlineOverlayTag)) << i;
    auto inline_ = shot();
    save(sideBySide({whole, upload, inline_}), "kit_loading.png");
}

TEST_F(KitScreensTest, AlertsOverAScreen) {
    struct Case {
        const char* what;
        std::function<void()> show;
        std::vector<std::string> buttons;
    };
    // Each case pairs how to show one alert with its button titles in the expected order.
    const std::vector<Case> cases = {
        {"retry",
         [] {
             general_fun::create_retry_icloudalertview_with_title_with_message(
                 "上传失败", "网络不太稳定，作品还没有传完，是否重试?");
         },
         {"重试", "确定"}},
        {"confirm",
         [] {
             create_active_factory::create_alertview_with_title_with_message_with_delegate_with_tag(
                 "取消约拍", "确定取消与林小雨 4月12日 的约拍吗?", nullptr, 7);
         },
         {"确认", "取消"}},
        {"update",
         [] {
             create_active_factory::
                 create_update_alertview_with_title_with_message_with_delegate_with_tag(
                     "发现新版本", "新版本支持胶片风格筛选与夜景样片，建议更新。", nullptr, 8);
         },
         {"现在更新", "不再提醒"}},
    };
    std::vector<gfx::ImagePtr> panels;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto root = screen("我的约拍");
        addRows(root, 64, 6);
        c.show();
        auto alerts = ui::AlertView::visibleAlertViews();
        // Exactly one alert must be visible. The previous case's alert was dismissed and the clock
        // moved on before this screen was built.
        ASSERT_EQ(alerts.size(), 1u);
        std::vector<std::string> titles;
        for (const auto& b : alerts[0]->buttons()) {
            // A button without a normal title is recorded as an empty string, so it still takes
            // its place in the comparison.
            titles.push_back(b->titleForState(ui::ControlState::Normal).value_or(""));
            // Every button lies whole on the screen.
            gfx::Rect r = b->convertRect_toView(b->bounds(), nullptr);
            // Only the horizontal extent is checked here.
            EXPECT_GE(r.minX(), 0);
            EXPECT_LE(r.maxX(), 320);
        }
        EXPECT_EQ(titles, c.buttons);
        panels.push_back(shot());
        alerts[0]->dismissWithClickedButtonIndex_animated(0, false);
        clock().advance(1);
    }
    save(sideBySide(panels), "kit_alerts.png");
}

}  // namespace
