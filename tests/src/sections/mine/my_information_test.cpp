// The Mine page against the loopback service: the rows of each role, the links its taps open,
// the share card, the balance, the download notifications and the bars.
#include <gtest/gtest.h>

#include <functional>

#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "kit/GRStatisticsUtility.h"
#include "kit/general_fun.h"
#include "kit/share/ShareQRCodeController.h"
#include "kit/share/ShareQRCodeData.h"
#include "kit/share/web_get_qrcode_model_view_ctl.h"
#include "sections/mine/my_information.h"
#include "sections/mine/my_navigation.h"
#include "sections/mine/qiv_info_unit.h"
#include "sections/mine/qiv_my_info_cell.h"
#include "sections/mine/settings/my_setting_view_controller.h"
#include "settings/settings_fixture.h"
#include "support/fixture_people.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/table_view.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

// The page's navigation: notes what it is asked, in order.
class MineNav : public fnd::Object, public nav_request_delegate, public nav_tran_delegate {
  public:
    // Each navigation request is stored under a short label, so one vector shows both the order
    // and the kind of requests.
    void open_web_from_set_with_url(const std::string& url) override { calls.push_back(url); }
    void show_qiv_web_view() override { calls.push_back("home"); }
    void show_list_view() override { calls.push_back("messages"); }
    void show_wai_web_view() override { calls.push_back("list"); }
    void show_setting_view(const Json& info) override {
        // The pw_url is recorded so a test can tell which dictionary reached the settings screen.
        calls.push_back("settings " + fnd::json::text(info, "pw_url"));
    }
    std::vector<std::string> calls;
};

// A model-role dictionary carrying every link the page reads. It has no share entry, so the
// share-card rows appear only after withShare adds one.
const Json kModel = {{"role", "model"},
                     {"nickname", "小蓝"},
                     {"home_url", "https://web.test/home"},
                     {"bill_url", "https://web.test/bill"},
                     {"kitrel_url", "https://web.test/date"},
                     {"event_url", "https://web.test/event"},
                     {"code_url", "https://web.test/code"},
                     {"pw_url", "https://web.test/pw"}};

Json withShare(Json info) {
    // The copy taken by value gets the share block; the caller's dictionary is left unchanged.
    info["share"] = {{"title", "t"}, {"url", "https://web.test/card"}, {"qrcodeurl", "q"}};
    return info;
}

class MinePageTest : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // The page is built for the same id, so notifications for "1001" count as the user's own.
        signIn("1001");
        mineNav_ = fnd::make<MineNav>();
    }
    void TearDown() override {
        // The page goes before the base teardown, while the window and service it uses still
        // exist.
        page_.reset();
        SettingsTest::TearDown();
    }
    // The own-user info dictionary and the chat side's person record, as the service client
    // and the chat side keep them.
    static void cacheInfo(const Json& info) {
        fnd::plist::archive(Json{{"1001", info}},
                            fnd::Sandbox::documentsPath(net_work_fun::kMyInfoFile));
    }
    static void cachePerson(const Json& person) {
        general_fun::syn_info_with_droskid_with_send_id_with_dic("1001", "1001", person);
    }
    // The service client answers "DOWN_LOAD_MY_INFO" from here on (it stays out of the tests
    // that lay their own dictionary in the cache).
    static void serviceFetchesMyInfo() {
        net_word_img_down_load::share_instance()->observe_call_notifications();
    }
    void open() {
        // Each call replaces page_, so a test that caches a new dictionary per case gets a page
        // that reads it afresh.
        page_ = fnd::make<my_information>();
        page_->setWeb_delegate(mineNav_);
        page_->setMy_bar_delegate(mineNav_);
        page_->init_with_qiv_id("1001");
        show(page_);
        settle();
    }
    std::vector<std::string> captions() const {
        std::vector<std::string> out;
        for (const auto& section : page_->my_info_array())
            for (const auto& unit : section)
                out.push_back(!unit ? "[buttons]"
                                    : unit->_tools().value_or(unit->_money_down().value_or("")));
        return out;
    }
    std::vector<int> rowCounts() const {
        std::vector<int> out;
        for (const auto& section : page_->my_info_array())
            out.push_back(int(section.size()));
        return out;
    }
    std::shared_ptr<ui::TableViewCell> cell(int section, int row) {
        auto table = page_->tableView();
        // The row is scrolled in and the window laid out before asking for the cell, so rows below
        // the visible part of the window get a cell too.
        table->scrollToRowAtIndexPath_atScrollPosition_animated(
            {section, row}, ui::TableViewScrollPosition::None, false);
        window_->layoutIfNeeded();
        return table->cellForRowAtIndexPath({section, row});
    }
    void tapRow(int section, int row) {
        auto c = cell(section, row);
        ASSERT_TRUE(c);
        ASSERT_TRUE(ui::testing::tap(*c));
    }

    // The share-my-card page a share-card tap laid over the page, if any.
    ShareQRCodeController* sharePage() const {
        const auto& views = page_->view()->subviews();
        // A share page is added as the page view's last subview, so only that view is checked; the
        // dynamic_cast gives null when the top view belongs to something else.
        return views.empty() ? nullptr
                             : dynamic_cast<ShareQRCodeController*>(views.back()->viewController());
    }
    void closeSharePage() {
        // This does nothing when no share page is shown, so the loops can call it after any tap.
        if (auto* shown = sharePage()) shown->clickBack();
    }

    std::shared_ptr<MineNav> mineNav_;
    std::shared_ptr<my_information> page_;
};

TEST_F(MinePageTest, RowsFollowTheRoleAndTheShareData) {
    struct Case {
        const char* name;
        Json info;
        std::vector<int> rows;
        std::vector<std::string> captions;
    };
    // Worked layout: a model with share gets six sections, {1,2,1,3,1,1}, and nine captions.
    // Without share, the last two sections are gone. A photographer gets the button row and a
    // coupon row, and with no dictionary at all the page falls back to the same photographer
    // layout.
    const std::vector<Case> cases = {
        {"model with share",
         withShare(kModel),
         {1, 2, 1, 3, 1, 1},
         {"", "", "钱包", "", "约拍订单", "外拍订单", "二维码签到", "", "分享我的模特卡"}},
        {"model without share", kModel, {1, 2, 1, 2}, {"", "", "钱包", "", "约拍订单", "外拍订单"}},
        {"photographer",
         {{"role", "cameraman"}, {"coupon_num", "3张"}},
         {1, 2, 1, 2, 1, 1},
         {"", "", "[buttons]", "", "钱包", "优惠券", "", "信用等级"}},
        {"no dictionary",
         nullptr,
         {1, 2, 1, 2, 1, 1},
         {"", "", "[buttons]", "", "钱包", "优惠券", "", "信用等级"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.info.is_null())
            fnd::file::removeAll(fnd::Sandbox::documentsPath(net_work_fun::kMyInfoFile));
        else
            cacheInfo(c.info);
        open();
        EXPECT_EQ(rowCounts(), c.rows);
        EXPECT_EQ(captions(), c.captions);
        EXPECT_EQ(page_->tableView()->numberOfSections(), int(c.rows.size()));
    }
}

TEST_F(MinePageTest, TapsOpenTheirLinksThroughTheRouter) {
    struct Case {
        const char* name;
        Json info;
        int section, row;
        std::vector<std::string> opened;
    };
    const std::string ownCard = "zorvan://goto?user_id=1001&pid=1220025&type=inner_app";
    const Json photographer = {{"role", "cameraman"},
                               {"bill_url", "https://web.test/bill"},
                               {"credit_url", "https://web.test/credit"}};
    // The indices follow the layouts above. A model's order rows sit at (3,0) and (3,1), with the
    // wallet at (1,1). A photographer's wallet is at (3,0) and the credit row at (5,0). A spacer,
    // or a coupon row with no link in the dictionary, opens nothing.
    const std::vector<Case> cases = {
        {"model order", kModel, 3, 1, {"https://web.test/event"}},
        {"model wallet", kModel, 1, 1, {"https://web.test/bill"}},
        {"header opens the own card", kModel, 1, 0, {ownCard}},
        {"spacer without share", kModel, 0, 0, {}},
        {"photographer wallet", photographer, 3, 0, {"https://web.test/bill"}},
        {"photographer credit", photographer, 5, 0, {"https://web.test/credit"}},
        {"photographer coupon without link", photographer, 3, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cacheInfo(c.info);
        open();
        mineNav_->calls.clear();
        tapRow(c.section, c.row);
        EXPECT_EQ(mineNav_->calls, c.opened);
        // Plain link taps go through the navigation delegate and leave no share command on the
        // page.
        EXPECT_TRUE(page_->_web_app_request_array().empty());
        // A second tap of the header opens the own card again.
        if (c.section == 1 && c.row == 0) {
            tapRow(1, 0);
            EXPECT_EQ(mineNav_->calls.size(), 2u);
        }
    }
}

TEST_F(MinePageTest, ShareDataTurnsLinklessRowsIntoTheShareCard) {
    struct Case {
        const char* name;
        Json info;
        Json person;
        int section, row;
        std::string sharedName;
    };
    // Without home_url, the header tap has no link to open and becomes a share-card tap instead.
    Json noHome = withShare(kModel);
    noHome.erase("home_url");
    // A null receivername makes the shared name fall back to the user id.
    const std::vector<Case> cases = {
        {"share card row", withShare(kModel), {{"receivername", "蓝蓝"}}, 5, 0, "蓝蓝"},
        {"spacer row", withShare(kModel), {{"receivername", "蓝蓝"}}, 2, 0, "蓝蓝"},
        {"header without home links", noHome, {{"receivername", nullptr}}, 1, 0, "1001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cacheInfo(c.info);
        cachePerson(c.person);
        open();
        mineNav_->calls.clear();
        tapRow(c.section, c.row);
        EXPECT_TRUE(mineNav_->calls.empty());
        ASSERT_EQ(page_->_web_app_request_array().size(), 1u);
        const auto& command = page_->_web_app_request_array().front();
        EXPECT_EQ(command->msg(), "drosk_share_model");
        EXPECT_EQ(fnd::json::text(command->info(), "name"), c.sharedName);
        EXPECT_EQ(fnd::json::text(command->info(), "url"), "https://web.test/card");
        EXPECT_EQ(command->root_view(), page_);
        // Closing the share page keeps the next case's tap and subview lookup from hitting the
        // card left over.
        closeSharePage();
    }
    // Only the newest ten commands are kept.
    for (int i = 0; i < 12; ++i) {
        // Twelve more taps push the held commands past the cap, so the size must stop at the
        // limit.
        tapRow(5, 0);
        closeSharePage();
    }
    EXPECT_EQ(page_->_web_app_request_array().size(), my_information::kMaxHeldCommands);
}

TEST_F(MinePageTest, TheShareCardLaysItsPageOverAndReportsOnlyASentShare) {
    cacheInfo(withShare(kModel));
    cachePerson({{"receivername", "蓝蓝"}});
    open();
    // Counted before the tap, so the check below proves the tap adds exactly one view.
    const std::size_t views = page_->view()->subviews().size();
    tapRow(5, 0);
    ASSERT_EQ(page_->view()->subviews().size(), views + 1);
    auto* shown = sharePage();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->data()->name, "蓝蓝");
    EXPECT_EQ(shown->data()->sendMessageObject->qrUrl, "q");

    // A failed share says nothing to the service; a sent one is reported once.
    const auto& command = page_->_web_app_request_array().front();
    const char* path = "/mobile_app/share/share_callback.php";
    command->over_share_code("wxsession", "1000");
    command->over_share_code("wxsession", "0000");
    // The test waits for the first report and then settles, so a second, unexpected report would
    // still show in the exact count.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return stub_->count(path) >= 1; }, 10));
    settle();
    ASSERT_EQ(stub_->count(path), 1u);
    const auto call = stub_->calls(path).at(0);
    EXPECT_EQ(call.text("user_id"), "1001");
    EXPECT_EQ(call.text("soure_id"), "1220004");
    EXPECT_EQ(call.text("share_link"), "https://web.test/card");
    EXPECT_EQ(call.text("share_type"), "wxsession");
}

TEST_F(MinePageTest, NetworkDecidesWhichLinkOpens) {
    cacheInfo(kModel);
    open();
    struct Case {
        net::NetworkState state;
        std::optional<std::string> url, wifi;
        std::vector<std::string> opened;
        bool notice;
    };
    // WiFi uses the WiFi link when there is one and falls back to the plain link when it is empty.
    // Mobile always uses the plain link, and opens nothing when it is missing. No network opens
    // nothing and shows the no-network alert, even with links present.
    const std::vector<Case> cases = {
        {net::NetworkState::WiFi, "a", "b", {"b"}, false},
        {net::NetworkState::WiFi, "a", "", {"a"}, false},
        {net::NetworkState::Mobile, "a", "b", {"a"}, false},
        {net::NetworkState::Mobile, std::nullopt, std::nullopt, {}, false},
        {net::NetworkState::None, "a", "b", {}, true},
        {net::NetworkState::None, std::nullopt, std::nullopt, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.value_or("-") + " " + c.wifi.value_or("-"));
        net::Reachability::setOverride(c.state);
        mineNav_->calls.clear();
        page_->open_web_by_url_with_wifi_url(c.url, c.wifi);
        EXPECT_EQ(mineNav_->calls, c.opened);
        EXPECT_EQ(alertMessages(),
                  c.notice ? std::vector<std::string>{"没网络!"} : std::vector<std::string>{});
        // Dismissing leaves the next case's alert list empty.
        dismissAlerts();
    }
    // The override is set back to Mobile rather than left at None from the last case.
    net::Reachability::setOverride(net::NetworkState::Mobile);
}

TEST_F(MinePageTest, WalletShowsASpinnerUntilTheBalanceArrives) {
    struct Case {
        Json info;
        std::optional<StubAnswer> answer;
        ui::IndexPath wallet;
        std::string shown;
    };
    // The wallet cell sits at (1,1) for a model and at (3,0) for a photographer. The failing
    // answer shows the failure text instead of the balance.
    const std::vector<Case> cases = {
        {kModel, std::nullopt, {1, 1}, "128"},
        {Json{{"role", "cameraman"}}, std::nullopt, {3, 0}, "128"},
        {kModel, StubAnswer::http(500), {1, 1}, "获取失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // The answer is set before the hold, so the held request gets it when released.
        if (c.answer) stub_->answer("/mobile_app/user/get_balance.php", *c.answer);
        cacheInfo(c.info);
        // Holding the balance request keeps it pending, so the placeholder and spinner can be
        // seen.
        stub_->hold("/mobile_app/user/get_balance.php");
        // The page is built here instead of through open(), so no settle runs while the request is
        // held.
        page_ = fnd::make<my_information>();
        page_->setWeb_delegate(mineNav_);
        page_->init_with_qiv_id("1001");
        show(page_);
        auto wallet =
            std::dynamic_pointer_cast<qiv_my_info_cell>(cell(c.wallet.section, c.wallet.row));
        ASSERT_TRUE(wallet);
        EXPECT_EQ(wallet->money_up_label()->text(), "获取金额中");
        EXPECT_TRUE(wallet->contentView()->viewWithTag(general_fun::kInlineOverlayTag));
        EXPECT_FALSE(page_->thread_over());

        stub_->release("/mobile_app/user/get_balance.php");
        settle();
        EXPECT_TRUE(page_->thread_over());
        wallet = std::dynamic_pointer_cast<qiv_my_info_cell>(cell(c.wallet.section, c.wallet.row));
        EXPECT_EQ(wallet->money_up_label()->text(), c.shown);
        EXPECT_FALSE(wallet->contentView()->viewWithTag(general_fun::kInlineOverlayTag));
        // Rows built later start from the last balance, not the placeholder.
        page_->refresh_tbl_info();
        EXPECT_EQ(page_->money_unit()->_money(), c.shown);
        // Lets work started by the rebuilt rows finish before the next case replaces the page.
        settle();
    }
}

TEST_F(MinePageTest, DownloadNotificationsRefreshOnlyTheOwnUser) {
    cacheInfo(kModel);
    serviceFetchesMyInfo();
    // Counts icon requests from here on, including the one the page makes on load.
    auto iconRequests = count(my_information::kIconRequest);
    open();
    EXPECT_EQ(iconRequests->count, 1);  // the page's own request at load

    // Appearing asks the service client for a fresh dictionary.
    stub_->answer("/mobile_app/user/my.php", StubAnswer::fixture("my_photographer.json"));
    // The photographer fixture answers the fetch, so the page turns from model to photographer
    // once the answer is processed.
    page_->viewDidAppear(false);
    settle();
    settle();
    EXPECT_EQ(stub_->count("/mobile_app/user/my.php"), 1u);
    EXPECT_FALSE(page_->isModel());
    EXPECT_EQ(iconRequests->count, 2);  // nickname, icon and city changed

    // Another user's answer changes nothing; the same data asks for no new icons.
    cacheInfo(withShare(kModel));
    fnd::NotificationCenter::defaultCenter().postValue(net_word_img_down_load::kMyInfoFinished,
                                                       "2002");
    settle();
    EXPECT_FALSE(page_->isModel());
    fnd::NotificationCenter::defaultCenter().postValue(net_word_img_down_load::kMyInfoFinished,
                                                       "1001");
    settle();
    EXPECT_TRUE(page_->isModel());
    // The own-user announcement reloads the cached share dictionary. Its nickname, icon and city
    // differ from the fixture, so there is one more icon request; posting the same data again adds
    // none.
    EXPECT_EQ(rowCounts(), (std::vector<int>{1, 2, 1, 3, 1, 1}));
    EXPECT_EQ(iconRequests->count, 3);
    fnd::NotificationCenter::defaultCenter().postValue(net_word_img_down_load::kMyInfoFinished,
                                                       "1001");
    settle();
    EXPECT_EQ(iconRequests->count, 3);

    // New names from the chat side reach the header.
    cachePerson({{"receivername", "新名字"}, {"city", "杭州"}});
    fnd::NotificationCenter::defaultCenter().postValue(my_information::kIconDone, "2002");
    settle();
    // The icon-done notification for another user leaves the header unchanged.
    EXPECT_NE(page_->info_unit()->_up_text(), std::optional<std::string>("新名字"));
    fnd::NotificationCenter::defaultCenter().postValue(my_information::kIconDone, "1001");
    settle();
    // The header sits at (1,0) in the model layout.
    auto header = std::dynamic_pointer_cast<qiv_my_info_cell>(cell(1, 0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->up_label()->text(), "新名字");
    EXPECT_EQ(header->down_label()->text(), "杭州");
}

TEST_F(MinePageTest, PullDownEndsWhenTheDownloadFails) {
    cacheInfo(kModel);
    open();
    serviceFetchesMyInfo();
    stub_->answer("/mobile_app/user/my.php", StubAnswer::http(500));
    // Puts the page into its loading state and asks for the page-up refresh. The failing download
    // must still end the loading state.
    page_->startLoading();
    page_->scrollToPageUp();
    settle();
    settle();
    EXPECT_EQ(stub_->count("/mobile_app/user/my.php"), 2u);  // two attempts
    EXPECT_FALSE(page_->isLoading());
    EXPECT_EQ(rowCounts(), (std::vector<int>{1, 2, 1, 2}));  // keeps what it shows
}

TEST_F(MinePageTest, BarsSwitchSectionsAndOpenTheSettings) {
    cacheInfo(kModel);
    open();
    struct Case {
        int tab;
        std::vector<std::string> calls;
    };
    // Mine is the current page, so choosing it asks for nothing.
    for (const Case& c : std::vector<Case>{{qiv_bottom_bar::Mine, {}},
                                           {qiv_bottom_bar::Home, {"home"}},
                                           {qiv_bottom_bar::Messages, {"messages"}},
                                           {qiv_bottom_bar::List, {"list"}}}) {
        SCOPED_TRACE(c.tab);
        mineNav_->calls.clear();
        page_->qiv_bottom_bar_select_idx(c.tab);
        EXPECT_EQ(mineNav_->calls, c.calls);
    }
    mineNav_->calls.clear();
    // The top bar's right button opens the settings with the cached dictionary, whose pw_url is
    // recorded.
    ASSERT_TRUE(ui::testing::tap(*page_->topBar()->rightButton()));
    EXPECT_EQ(mineNav_->calls, std::vector<std::string>{"settings https://web.test/pw"});
}

TEST_F(MinePageTest, MineNavigationReturnsToTheSamePage) {
    cacheInfo(kModel);
    page_ = fnd::make<my_information>();
    page_->init_with_qiv_id("1001");
    // A real my_navigation serves as both delegates, so the settings push and the return can be
    // observed on its stack.
    auto nav = base_model_nav_ctl::createWithRoot<my_navigation>(page_);
    page_->setWeb_delegate(nav);
    page_->setMy_bar_delegate(nav);
    window_->setRootViewController(nav);
    window_->layoutIfNeeded();
    settle();
    ASSERT_TRUE(ui::testing::tap(*page_->topBar()->rightButton()));
    // Advancing the clock lets the transition finish before the stack is counted.
    clock_->advance(1);
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<my_setting_view_controller>(nav->topViewController()));
    nav->show_mine_web_view();
    clock_->advance(1);
    ASSERT_EQ(nav->viewControllers().size(), 1u);
    // The return pops back to the same page instance rather than building a new one.
    EXPECT_EQ(nav->topViewController(), page_);
    settle();
}

TEST_F(MinePageTest, Pictures) {
    // Text is measured with Pango for the pictures, so the rendered glyphs come from real fonts.
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    // The signed-in user is the demo's first person, with her head picture.
    const FixturePerson& me = fixturePeople()[0];
    // The head picture is stored in the documents folder under the user id, where the page looks
    // for it.
    fnd::file::copy(fixturePicturePath("person-" + me.id + ".jpg"),
                    fnd::Sandbox::documentsPath("1001"));
    cachePerson({{"receivername", me.name}, {"city", me.city}});
    serviceFetchesMyInfo();
    struct Shot {
        const char* name;
        const char* fixture;
    };
    for (const Shot& s : std::vector<Shot>{{"mine_model.png", "my_model.json"},
                                           {"mine_photographer.png", "my_photographer.json"}}) {
        stub_->answer("/mobile_app/user/my.php", StubAnswer::fixture(s.fixture));
        // Posting the download request makes the service client fetch the fixture into the cache
        // before the page is opened.
        fnd::NotificationCenter::defaultCenter().post(my_information::kDownloadMyInfo);
        settle();
        open();
        picture(s.name);
    }
    // The count badges are filled discs, not rings on the white page: inside the ring, above
    // the figure, the badge shows its own pale ground.
    std::vector<std::shared_ptr<ui::View>> badges;
    // Walks the whole view tree and collects every image view showing the badge image.
    std::function<void(const std::shared_ptr<ui::View>&)> find =
        [&](const std::shared_ptr<ui::View>& v) {
            auto picture = std::dynamic_pointer_cast<ui::ImageView>(v);
            if (picture && picture->image() == gfx::Image::named("my_info_bg.png"))
                badges.push_back(v);
            for (const auto& sub : v->subviews())
                find(sub);
        };
    find(window_);
    ASSERT_FALSE(badges.empty());
    // Rendered at scale 2, so view points are doubled to reach pixel coordinates.
    auto shot = ui::render(*window_, 2);
    ASSERT_TRUE(shot);
    for (const auto& badge : badges) {
        const gfx::Point p = badge->convertPoint_toView({12, 11}, nullptr);
        const gfx::Rgba8 ground = shot->pixel(int(p.x * 2), int(p.y * 2));
        EXPECT_LT(ground.g, 240) << ground;
        // A white page pixel such as (255,255,255) fails the green bound, so these checks pass
        // only on the badge's own pale, red-heavy ground.
        EXPECT_GT(ground.r, 240) << ground;
    }
}

}  // namespace
}  // namespace zorvan::testing
