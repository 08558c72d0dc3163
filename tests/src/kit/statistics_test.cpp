// Page statistics: taps on statistics views, screens appearing and disappearing, and the lines
// they leave in the reporting file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/QVStatisticsObjectBase.h"
#include "base/upload/uploadlib/drosk/CLReporting.h"
#include "fnd/file.h"
#include "kit/GRStatisticsUtility.h"
#include "kit/QVStatisticsDataCenter.h"
#include "kit/QVStatisticsViewBase.h"
#include "kit/QVStatisticsViewControllerBase.h"
#include "kit/QVUIButton.h"
#include "kit/QVUITapGestureRecognizer.h"
#include "platform/ui/ui_test.h"
#include "service/net_work_fun.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

// Screens named as the tables know them; the names, not the namespaces, are looked up.
class qiv_hot_ctl : public QVStatisticsViewControllerBase {};           // page 1220077, no module
class qiv_hot_city_ctl : public QVStatisticsViewControllerBase {};      // 1220042, 122OT01001
class message_view_ctl_new : public QVStatisticsViewControllerBase {};  // 1220021, 122OT03001
class GRHotController : public QVStatisticsViewControllerBase {};       // 1220005, no module
class unlisted_screen : public QVStatisticsViewControllerBase {};
// This subclass proves that lookup uses the exact class name: inheriting from a listed screen
// gives no page id or module.
class qiv_hot_city_ctl_subclass : public qiv_hot_city_ctl {};

// An item view that counts its taps and notes the pending click its action saw.
class Tile : public QVStatisticsViewBase {
  public:
    // Gesture taps and button presses both end in noteTap, so the two tests read the same
    // counters.
    void tapped(ui::TapGestureRecognizer&) { noteTap(); }
    void pressed(ui::Button&) { noteTap(); }
    void noteTap() {
        ++taps;
        // This records the data center's pending click at the moment the action runs, or "(none)"
        // when there is none. Tests can therefore tell whether the click was set before or after
        // the action.
        auto click = QVStatisticsDataCenter::shareInstance()->dto();
        clickSeen = click ? click->templateId() : "(none)";
    }
    int taps = 0;
    std::string clickSeen;
};

// The four singletons are released both before and after each test. This keeps pending clicks,
// page ids, referrers and the report writer from carrying over between tests.
class StatisticsTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        CLReporting::release_instance();
        QVStatisticsDataCenter::release_instance();
        GRStatisticsUtility::release_instance();
        net_work_fun::release_instance();
    }
    void TearDown() override {
        CLReporting::release_instance();
        QVStatisticsDataCenter::release_instance();
        GRStatisticsUtility::release_instance();
        net_work_fun::release_instance();
        UiTest::TearDown();
    }

    // Reads reporting file 0 and splits it on CRLF. A trailing piece without CRLF is dropped, and
    // a missing file yields no lines. For example, "a\r\nb\r\n" gives {"a", "b"}.
    static std::vector<std::string> lines() {
        std::string text = fnd::file::read(CLReporting::reportingFilePath(0)).value_or("");
        std::vector<std::string> out;
        // Each pass searches from start, and start then skips the 2-byte separator.
        for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
             start = end + 2)
            out.push_back(text.substr(start, end - start));
        return out;
    }

    // A tile on the window with a statistics tap recogniser.
    std::shared_ptr<Tile> tile(const std::string& mid, const std::string& dmid) {
        // Every tile has page id 1220005 and vid v1. Only the module (mid) and dmid change per
        // call.
        auto view = add<Tile>(gfx::Rect{10, 100, 100, 100});
        view->setPageId("1220005");
        view->setTemplateId(mid);
        view->setDmId(dmid);
        view->setVId("v1");
        // The statistics recogniser records the tile's click before Tile::tapped runs, which is
        // why clickSeen can show the tile's own mid.
        view->addGestureRecognizer(QVUITapGestureRecognizer::create(view, &Tile::tapped));
        return view;
    }

    // A begin/end pair with animation off runs one whole appearance transition at once. disappear
    // does the same for leaving.
    static void appear(ui::ViewController& screen) {
        screen.beginAppearanceTransition(true, false);
        screen.endAppearanceTransition();
    }
    static void disappear(ui::ViewController& screen) {
        screen.beginAppearanceTransition(false, false);
        screen.endAppearanceTransition();
    }
};

// The clock starts at 1700000000. A's appearance writes its event line. After 3 seconds, A's
// disappearance writes a record with A's table ids, the click's dmid dm7 and add_time 1700000003.
// B's event follows at that same second. B's record, 4 seconds later, takes A's module as its
// referrer.
TEST_F(StatisticsTest, TapOnAScreenThenTheNextScreen) {
    auto a = fnd::make<qiv_hot_city_ctl>();
    auto b = fnd::make<message_view_ctl_new>();
    appear(*a);
    auto item = tile("122HT01001", "dm7");
    ASSERT_TRUE(ui::testing::tap(*item));
    EXPECT_EQ(item->taps, 1);
    EXPECT_EQ(item->clickSeen, "122HT01001");  // the click was noted before the action ran

    clock().advance(3);
    disappear(*a);  // the platform reports A's disappearance before B's appearance
    appear(*b);
    clock().advance(4);
    disappear(*b);

    const std::vector<std::string> expected = {
        "event_id=1220042&event_time=1700000000",
        // A's own ids replace the tapped item's; A's module becomes the referrer.
        "mid=122OT01001&rmid=&did=dm7&pid=1220042&uid=&vid=&jid=&add_time=1700000003&rm=",
        "event_id=1220021&event_time=1700000003",
        "mid=122OT03001&rmid=122OT01001&did=dm7&pid=1220021&uid=&vid=&jid=&add_time=1700000007&rm=",
    };
    EXPECT_EQ(lines(), expected);
    // After the run, the center holds B's page id, and B's module waits as the next screen's
    // referrer.
    EXPECT_EQ(QVStatisticsDataCenter::shareInstance()->pageId(), "1220021");
    EXPECT_EQ(QVStatisticsDataCenter::shareInstance()->rmid(), "122OT03001");
}

// A first-level screen clears the stored referrer on appearing and writes no record on leaving.
// The pending click therefore reaches the next screen, whose referrer becomes the tapped item's
// mid 122HT01001.
TEST_F(StatisticsTest, TapOnASectionRootThenTheNextScreen) {
    auto root = fnd::make<qiv_hot_ctl>();
    root->setIsFirstLevel(true);
    auto b = fnd::make<qiv_hot_city_ctl>();
    QVStatisticsDataCenter::shareInstance()->setRmid("122OLD");
    appear(*root);
    EXPECT_EQ(QVStatisticsDataCenter::shareInstance()->rmid(), "");  // a root has no referrer

    auto item = tile("122HT01001", "dm7");
    ASSERT_TRUE(ui::testing::tap(*item));
    clock().advance(1);
    disappear(*root);  // writes nothing; the click survives
    // The center still holds the root's page id after it leaves.
    EXPECT_EQ(QVStatisticsDataCenter::shareInstance()->pageId(), "1220077");
    appear(*b);  // the tapped item's module becomes the referrer
    clock().advance(1);
    disappear(*b);

    const std::vector<std::string> expected = {
        "event_id=1220077&event_time=1700000000",
        "event_id=1220042&event_time=1700000001",
        "mid=122OT01001&rmid=122HT01001&did=dm7&pid=1220042&uid=&vid=&jid=&add_time=1700000002&rm=",
    };
    EXPECT_EQ(lines(), expected);
}

TEST_F(StatisticsTest, ScreensWithoutIdsWriteOnlyWhatTheyHave) {
    struct Case {
        std::string name;
        std::shared_ptr<QVStatisticsViewControllerBase> screen;
        std::optional<std::string> vid;
        std::vector<std::string> expected;
    };
    std::vector<Case> cases = {
        {"unlisted, no ids", fnd::make<unlisted_screen>(), std::nullopt, {}},
        {"unlisted with a vid: a record with an empty page id",
         fnd::make<unlisted_screen>(),
         "v5",
         {"mid=&rmid=&did=&pid=&uid=&vid=v5&jid=&add_time=1700000000&rm="}},
        {"page id but no module, vid, jid or remark: the event only",
         fnd::make<GRHotController>(),
         std::nullopt,
         {"event_id=1220005&event_time=1700000000"}},
        {"a subclass is not found under its own name",
         fnd::make<qiv_hot_city_ctl_subclass>(),
         std::nullopt,
         {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty reporting folder and a fresh data center, so lines()
        // shows only that case's output.
        fnd::file::removeAll(CLReporting::reportingFolder());
        QVStatisticsDataCenter::release_instance();
        // nullopt sets no vid. "v5" alone is enough to write a record even though the page id is
        // empty.
        c.screen->setVid(c.vid);
        appear(*c.screen);
        disappear(*c.screen);
        EXPECT_EQ(lines(), c.expected);
    }
}

// A tap copies the tile's page id and vid into the pending click, and its dmid into the center.
TEST_F(StatisticsTest, TapsSetThePendingClick) {
    auto center = QVStatisticsDataCenter::shareInstance();
    auto item = tile("122HT01001", "dm1");
    ASSERT_TRUE(ui::testing::tap(*item));
    ASSERT_TRUE(center->dto());
    EXPECT_EQ(center->dto()->pageId(), "1220005");
    EXPECT_EQ(center->dto()->vId(), "v1");
    EXPECT_EQ(center->dmid(), "dm1");

    // A view with nothing but a dmid clears the click and still replaces the dmid.
    auto blank = add<Tile>(gfx::Rect{150, 100, 100, 100});
    blank->setDmId("dm2");
    blank->addGestureRecognizer(QVUITapGestureRecognizer::create(blank, &Tile::tapped));
    ASSERT_TRUE(ui::testing::tap(*blank));
    EXPECT_EQ(blank->clickSeen, "(none)");
    EXPECT_FALSE(center->dto());
    EXPECT_EQ(center->dmid(), "dm2");

    // A view with no dmid leaves the last one.
    ASSERT_TRUE(ui::testing::tap(*item));
    // An empty dmid counts as no dmid.
    blank->setDmId("");
    ASSERT_TRUE(ui::testing::tap(*blank));
    EXPECT_EQ(center->dmid(), "dm1");
}

// A QVUIButton whose TouchUpInside target is a statistics view sets that view's click, here
// 122ST01001, before the action runs. The TouchDown target is only counted.
TEST_F(StatisticsTest, StatisticsButtonTellsItsViewFirst) {
    auto icon = add<Tile>(gfx::Rect{10, 100, 200, 200});
    icon->setTemplateId("122ST01001");
    auto button = fnd::make<QVUIButton>(gfx::Rect{0, 0, 100, 100});
    icon->addSubview(button);
    button->addTarget(icon, &Tile::pressed, ui::ControlEvent::TouchUpInside);
    int downs = 0;
    button->addTarget(icon, ui::Control::Action([&](ui::Control&, const ui::Event*) { ++downs; }),
                      ui::ControlEvent::TouchDown);

    ASSERT_TRUE(ui::testing::tap(*button));
    EXPECT_EQ(icon->taps, 1);
    EXPECT_EQ(icon->clickSeen, "122ST01001");
    EXPECT_EQ(downs, 1);  // other events go to their targets unchanged

    // A target that is not a statistics view still gets its action, and no click is made.
    QVStatisticsDataCenter::shareInstance()->setDto(nullptr);
    auto plain = fnd::make<fnd::Object>();
    int plainTaps = 0;
    auto other = add<QVUIButton>(gfx::Rect{250, 300, 50, 50});
    other->addTarget(plain,
                     ui::Control::Action([&](ui::Control&, const ui::Event*) { ++plainTaps; }),
                     ui::ControlEvent::TouchUpInside);
    ASSERT_TRUE(ui::testing::tap(*other));
    EXPECT_EQ(plainTaps, 1);
    // The tap ran the plain target's action, and the click cleared before the tap is still empty.
    EXPECT_FALSE(QVStatisticsDataCenter::shareInstance()->dto());
}

// The record's numeric pid 1220002 becomes the center's page id as the string "1220002". The click
// itself gets the module but no page id, and vid null is written as empty.
TEST_F(StatisticsTest, TapOnARecordAndPostingTheClick) {
    auto record = fnd::make<QVStatisticsObjectBase>();
    QVStatisticsObjectBase::setStatisticsObject_withDic(
        record,
        {{"pid", 1220002}, {"mid", "122AD01001"}, {"dmid", "dm3"}, {"vid", nullptr}, {"rm", "r"}});
    QVStatisticsViewBase::setStatisticsInfoWithObj(record);
    auto center = QVStatisticsDataCenter::shareInstance();
    EXPECT_EQ(center->pageId(), "1220002");
    ASSERT_TRUE(center->dto());
    EXPECT_EQ(center->dto()->pageId(), "");  // the click carries no page id
    EXPECT_EQ(center->dto()->templateId(), "122AD01001");

    // Posting writes one record from the center's page id and the click. It then makes the click's
    // module the referrer and clears both the click and the page id.
    QVStatisticsDataCenter::postStatistics();
    EXPECT_EQ(lines(), std::vector<std::string>{
                           "mid=122AD01001&rmid=&did=dm3&pid=1220002&uid=&vid=&jid=&add_time="
                           "1700000000&rm=r"});
    EXPECT_EQ(center->rmid(), "122AD01001");
    EXPECT_FALSE(center->dto());
    EXPECT_EQ(center->pageId(), "");

    // Without a click nothing is written, but the page id is still dropped.
    center->setPageId("1220005");
    // With no click the line count stays at 1, yet the page id 1220005 is still cleared.
    QVStatisticsDataCenter::postStatistics();
    EXPECT_EQ(lines().size(), 1u);
    EXPECT_EQ(center->pageId(), "");
}

// The pid and mid tables are separate, so a class can be listed in one and not the other. The
// reverse table has no entry for 1220077, though qiv_hot_ctl resolves to that page.
TEST_F(StatisticsTest, Tables) {
    struct Case {
        std::string name;
        std::optional<std::string> pid, mid;
    };
    const std::vector<Case> cases = {
        {"qiv_list_ctl", "1220001", std::nullopt},
        {"message_list_view_ctl", "1220003", "122LT03001"},
        {"message_view_controller", std::nullopt, "122OT03001"},
        {"ModelCardController", std::nullopt, "122RO01001"},
        {"qiv_list_ctl_sub", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QVStatisticsDataCenter::pidForUIViewControllerClassName(c.name), c.pid) << c.name;
        EXPECT_EQ(QVStatisticsDataCenter::midForUIViewControllerClassName(c.name), c.mid) << c.name;
    }
    EXPECT_EQ(QVStatisticsDataCenter::ctl_for_pid_key("1220046"), "GRHotRankController");
    EXPECT_EQ(QVStatisticsDataCenter::ctl_for_pid_key("1220077"), std::nullopt);

    auto screen = fnd::make<message_view_ctl_new>();
    EXPECT_EQ(screen->getMid(), "122OT03001");
    EXPECT_EQ(screen->getPid(), "1220021");
    screen->setPid("");  // empty: the table answers
    // A module set on the screen replaces the table's answer. An empty page id does not.
    screen->setMid("122CARD");
    EXPECT_EQ(screen->getPid(), "1220021");
    EXPECT_EQ(screen->getMid(), "122CARD");
}

}  // namespace
}  // namespace zorvan::testing
