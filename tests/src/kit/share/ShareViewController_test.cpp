/*
 * Tests the bottom share panel: a 330-point card at the foot of the screen with two sideways
 * strips of tiles, the five channels from tag 100 and the other actions from kFirstOtherTag (200),
 * above a cancel bar, with a dimmed area over the rest. The fixture counts each
 * kBackToWebViewNotification in closings_ through an observer registered under owner_, so tests
 * can check the panel closed exactly once. Tests open the panel with or without a message, scroll
 * a tile's strip before tapping it, and check layout, reported events, Weibo sign-in, outcomes
 * reaching the owner before the notice, the copy, QR and report tiles, and closing by tap or by
 * the cancel bar.
 */
#include "kit/share/ShareViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/partner_pay_stand_in.h"
#include "base/upload/uploadlib/drosk/CLReporting.h"
#include "fnd/file.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "gfx/pango_text_measurer.h"
#include "kit/share/QRCodeShowController.h"
#include "kit/share/ShareClassWeChatBase.h"
#include "kit/share/ShareIcon.h"
#include "sdk/qq_api_interface.h"
#include "sdk/share_clients.h"
#include "share_test.h"
#include "support/screens.h"
#include "ui/application.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/pasteboard.h"
#include "ui/render.h"
#include "ui/scroll_view.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

class SharePanelTest : public ShareScreenTest {
  protected:
    void SetUp() override {
        ShareScreenTest::SetUp();
        CLReporting::release_instance();
        ui::Pasteboard::generalPasteboard().clear();
        owner_ = std::make_shared<ShareOwner>();
        // The count is reset before the observer is added, so each test sees only its own
        // closings.
        closings_ = 0;
        fnd::NotificationCenter::defaultCenter().addObserver(
            owner_, ShareViewController::kBackToWebViewNotification,
            [this](const fnd::Notification&) { ++closings_; });
    }
    void TearDown() override {
        // The panel is dropped before the base fixture tears down.
        panel_.reset();
        ShareScreenTest::TearDown();
        CLReporting::release_instance();
    }

    // withPayload false hands the panel a null message.
    std::shared_ptr<ShareViewController> open(bool withPayload = true) {
        std::shared_ptr<SendMessageObjectBase> message;
        if (withPayload) {
            message = fnd::make<SendMessageObjectBase>();
            message->content = "来看看";
            message->title = "模特卡";
            message->tapUrl = "https://web.zorvan.example/card/42";
            message->qrUrl = "https://web.zorvan.example/qr/42";
        }
        panel_ = ShareViewController::create(message, owner_);
        panel_->showInView(root_->view());
        ui::render(*window_);
        return panel_;
    }
    // Scrolls the tile's strip to show it, then taps it as a finger would.
    void tapTile(int tag) {
        auto tile = panel_->tileWithTag(tag);
        ASSERT_TRUE(tile) << tag;
        // Tags below kFirstOtherTag live in the share strip; the rest live in the other strip.
        auto strip =
            tag < ShareViewController::kFirstOtherTag ? panel_->shareStrip() : panel_->otherStrip();
        const float right = tile->frame().x() + tile->frame().width();
        // Brings the tile's right edge to the strip's right edge, clamped at 0; tile 104 ends at
        // 303 + 60 = 363, so a strip W wide scrolls to 363 - W.
        strip->setContentOffset({std::max(0.0f, right - strip->frame().width()), 0});
        ui::render(*window_);
        ASSERT_TRUE(ui::testing::tap(*tile)) << tag;
    }
    // The usage report's pending events.
    static std::string reported() {
        return fnd::file::read(CLReporting::reportingFilePath(0)).value_or("");
    }

    std::shared_ptr<ShareOwner> owner_;
    std::shared_ptr<ShareViewController> panel_;
    int closings_ = 0;
};

TEST_F(SharePanelTest, TheCardHoldsTwoRowsOfTilesAndACancelBarAtTheBottom) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    auto panel = open();
    EXPECT_EQ(panel->view()->frame(), root_->view()->bounds());
    // The card is pinned to the bottom: 568 - 330 = 238.
    EXPECT_EQ(panel->contentView()->frame(), gfx::Rect(0, 568 - 330, 320, 330));
    // Row one scrolls sideways; row two fits.
    EXPECT_FLOAT_EQ(panel->shareStrip()->contentSize().width, 378);
    EXPECT_GT(panel->shareStrip()->contentSize().width, panel->shareStrip()->frame().width());
    EXPECT_FLOAT_EQ(panel->otherStrip()->contentSize().width, 234);
    const std::vector<std::pair<int, std::string>> tiles = {
        {100, "微信好友"}, {101, "微信朋友圈"}, {102, "QQ好友"},   {103, "QQ空间"},
        {104, "新浪微博"}, {200, "二维码"},     {201, "复制链接"}, {202, "举报"}};
    for (const auto& [tag, title] : tiles) {
        SCOPED_TRACE(tag);
        auto tile = panel->tileWithTag(tag);
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->title(), title);
        EXPECT_TRUE(tile->iconImgView()->image());
        EXPECT_FLOAT_EQ(tile->frame().width(), 60);
        // Both strips start at 15 with a 72-point step by tag within the row; tag 202 gives 15 +
        // 72 * 2 = 159.
        EXPECT_FLOAT_EQ(tile->frame().x(), 15 + 72 * ((tag % 100)));
        // The picture is 120 units square, centred at the top of the tile.
        EXPECT_FLOAT_EQ(tile->iconWidth(), 60);
        EXPECT_FLOAT_EQ(tile->iconHeight(), 60);
        EXPECT_EQ(tile->iconImgView()->frame(), gfx::Rect(0, 0, 60, 60));
    }
    // Each tile's pressed picture is named beside the one it shows; the channel map names the
    // five channels of row one.
    EXPECT_EQ(
        panel->shareImageHoverArr(),
        (std::vector<std::string>{"weChatFriendHover.png", "weChatHover.png", "QQFriendHover.png",
                                  "QQSpaceHover.png", "SinaWeiboHover.png"}));
    EXPECT_EQ(
        panel->otherImageHoverArr(),
        (std::vector<std::string>{"QRCodeHover.png", "CopyLinkHover.png", "ReportHover.png"}));
    // The map has one entry per channel title, each mapped to an empty string.
    ASSERT_EQ(panel->shareMapDic().size(), 5u);
    for (const auto& title : panel->shareTitleArr())
        EXPECT_EQ(panel->shareMapDic().at(title), "");
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    // 320 points render as 640 pixels, so the window renders at scale 2.
    EXPECT_EQ(picture->pixelWidth(), 640);
    EXPECT_TRUE(picture->writePNG(screenPath("share_panel.png")));

    // Row one shows four tiles and the edge of the fifth; scrolled to its end, the fifth shows
    // whole inside the strip.
    auto strip = panel->shareStrip();
    // The largest sideways offset is content width minus strip width, 378 - W.
    strip->setContentOffset({strip->contentSize().width - strip->frame().width(), 0});
    const gfx::Rect fifth = panel->tileWithTag(104)->frame();
    EXPECT_LE(fifth.maxX() - strip->contentOffset().x, strip->frame().width());
    EXPECT_GE(fifth.x() - strip->contentOffset().x, 0);
    auto scrolled = ui::render(*window_);
    ASSERT_TRUE(scrolled);
    EXPECT_TRUE(scrolled->writePNG(screenPath("share_panel-scrolled.png")));
}

TEST_F(SharePanelTest, ShareTilesCountTheClickAndTellWhatIsMissing) {
    struct Case {
        int tag;
        int event;
        std::string code;
        std::vector<std::string> alerts;
    };
    const std::string qq = "本机没有安装手机QQ客户端，无法分享到QQ";
    // These events, 1220055 to 1220059, differ from the QR card page's 1220066 to 1220070, so
    // reports tell the two screens apart.
    const std::vector<Case> cases = {
        {100, 1220055, "wxsession", {ShareClassWeChatBase::kInstallMessage}},
        {101, 1220056, "wxtimeline", {ShareClassWeChatBase::kInstallMessage}},
        {102, 1220057, "qq", {qq}},
        {103, 1220058, "qzone", {qq}},
        {104, 1220059, "sina", {"本机没有安装手机新浪微博客户端，无法分享到新浪微博"}},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        tapTile(c.tag);
        EXPECT_NE(reported().find("event_id=" + std::to_string(c.event)), std::string::npos);
        ASSERT_TRUE(panel_->currentChannel());
        EXPECT_EQ(panel_->currentChannel()->share_type(), c.code);
        EXPECT_EQ(alertMessages(), c.alerts);
        dismissAlerts();
    }
    EXPECT_TRUE(owner_->outcomes.empty());
    // A channel whose client is missing sends nothing.
    EXPECT_TRUE(sdk::WXClient::sentRequests().empty());
}

TEST_F(SharePanelTest, WeiboSignsInOnTheFirstTapAndSendsOnTheNext) {
    sdk::WeiboClient::setWeiboAppInstalled(true);
    open();
    // With no token yet, the first tap sends only an authorize request.
    tapTile(104);
    auto sent = sdk::WeiboClient::sentRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, sdk::WeiboClient::Request::Kind::Authorize);

    // The token expires an hour after the test clock's now, so it is still valid on the next tap.
    const auto expiry = static_cast<long long>(clock_->now() + 3600);
    returnWith(
        "wb123://response?type=authorize&statusCode=0&uid=7&access_token=t&"
        "expiration_date=" +
        std::to_string(expiry));
    // A successful authorization shows no alert.
    EXPECT_TRUE(alertMessages().empty());
    tapTile(104);
    sent = sdk::WeiboClient::sentRequests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].kind, sdk::WeiboClient::Request::Kind::SendMessage);
    // The Weibo text is the content immediately followed by the tap link, with no separator.
    EXPECT_EQ(sent[1].text, "来看看https://web.zorvan.example/card/42");
}

TEST_F(SharePanelTest, TheOwnerHearsEachOutcomeBeforeTheNotice) {
    sdk::WXClient::setWXAppInstalled(true);
    sdk::QQApiInterface::setQQInstalled(true);
    open();
    for (const auto& c : channelOutcomes()) {
        SCOPED_TRACE(c.outcome);
        owner_->clear();
        tapTile(c.tag);
        returnWith(c.url, c.source);
        EXPECT_EQ(owner_->outcomes, std::vector<std::string>{c.outcome});
        EXPECT_EQ(owner_->alertsAtOutcome, std::vector<std::size_t>{0});
        EXPECT_EQ(alertMessages(), std::vector<std::string>{c.notice});
        // Each outcome notice carries the title "提示".
        EXPECT_EQ(ui::AlertView::visibleAlertViews().back()->title(), "提示");
        dismissAlerts();
    }
    EXPECT_EQ(sdk::WXClient::sentRequests().size(), 2u);
    EXPECT_EQ(sdk::QQClient::sentRequests().size(), 2u);
}

// The program's stand-in WeChat answers a share as the user decides, and the panel tells the
// user the outcome.
TEST_F(SharePanelTest, TheStandInWeChatAnswersEachShareAndThePanelTellsTheOutcome) {
    struct Route : ui::ApplicationDelegate {
        std::optional<bool> application_openURL_sourceApplication_annotation(
            ui::Application&, const std::string& url, const std::string& source,
            const nlohmann::json&) override {
            return partner_url_router::openURL(url, source, {});
        }
    };
    auto route = std::make_shared<Route>();
    // The delegate is cleared at the end so later tests do not route through it.
    ui::Application::shared().setDelegate(route);
    struct Case {
        partner_pay_stand_in::Mode mode;
        int tag;
        std::string outcome, notice;
    };
    const std::vector<Case> cases = {
        {partner_pay_stand_in::Mode::Accept, 100, "wxsession 0000", "发送微信好友成功"},
        {partner_pay_stand_in::Mode::Refuse, 101, "wxtimeline 1000", "发送微信朋友圈失败"},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        partner_pay_stand_in::installShares(c.mode);
        owner_->clear();
        tapTile(c.tag);
        drain();
        EXPECT_EQ(owner_->outcomes, std::vector<std::string>{c.outcome});
        EXPECT_EQ(alertMessages(), std::vector<std::string>{c.notice});
        dismissAlerts();
    }
    ui::Application::shared().setDelegate(nullptr);
}

TEST_F(SharePanelTest, CopyQRCodeAndReportTiles) {
    auto panel = open();
    tapTile(ShareViewController::kCopyLinkTag);
    EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "https://web.zorvan.example/card/42");
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"复制完成"});
    dismissAlerts();

    tapTile(ShareViewController::kReportTag);
    // The report tile raises one complaint with the owner.
    EXPECT_EQ(owner_->complaints, 1);

    tapTile(ShareViewController::kQRCodeTag);
    // The QR tile adds a view on top of the panel; the code is looked for two levels down as a
    // 200-wide image view.
    auto top = panel->view()->subviews().back();
    EXPECT_NE(top, panel->contentView());
    std::shared_ptr<ui::ImageView> code;
    for (const auto& card : top->subviews())
        for (const auto& inner : card->subviews())
            if (auto image = std::dynamic_pointer_cast<ui::ImageView>(inner);
                image && image->frame().width() == 200)
                code = image;
    ASSERT_TRUE(code);
    ASSERT_TRUE(code->image());
    EXPECT_EQ(code->image()->pixelWidth(), 200);
}

TEST_F(SharePanelTest, WithoutAPayloadTilesSendAndCopyNothing) {
    sdk::WXClient::setWXAppInstalled(true);
    auto panel = open(false);
    tapTile(100);
    EXPECT_TRUE(sdk::WXClient::sentRequests().empty());
    tapTile(ShareViewController::kCopyLinkTag);
    EXPECT_FALSE(ui::Pasteboard::generalPasteboard().string());
    EXPECT_TRUE(alertMessages().empty());
    tapTile(ShareViewController::kQRCodeTag);
    // Without a message the QR tile still opens its view.
    EXPECT_NE(panel->view()->subviews().back(), panel->contentView());
}

TEST_F(SharePanelTest, TheDimmedAreaClosesThePanelAndTheCardDoesNot) {
    std::weak_ptr<ShareViewController> weak = open();
    // The card starts 330 points above the bottom, at 238.
    ASSERT_TRUE(ui::testing::tapInWindow(*window_, {300, 245}));
    ASSERT_TRUE(ui::testing::tapInWindow(*window_, {160, 400}));
    EXPECT_TRUE(panel_->view()->superview());
    EXPECT_EQ(closings_, 0);

    // 230 lies in the dimmed area above the card, so the panel is removed and the notification is
    // posted once.
    ASSERT_TRUE(ui::testing::tapInWindow(*window_, {160, 230}));
    EXPECT_FALSE(panel_->view()->superview());
    EXPECT_EQ(closings_, 1);
    panel_.reset();
    drain();
    EXPECT_TRUE(weak.expired());
}

TEST_F(SharePanelTest, TheCancelBarShadesWhilePressedAndClosesOnRelease) {
    auto panel = open();
    auto label = panel->cancelLabel();
    const gfx::Point centre = label->convertPoint_toView(
        {label->bounds().width() / 2, label->bounds().height() / 2}, window_.get());
    // While pressed the cancel bar is white at 245/255.
    const gfx::Color pressed = gfx::Color::white(245.0f / 255);
    {
        ui::testing::Fingers finger(*window_);
        finger.down({centre});
        EXPECT_EQ(label->backgroundColor(), pressed);
        // Sliding to y 100 leaves the label, so release there clears the shade and does not close.
        finger.move({{centre.x, 100}});
        finger.up();  // outside
    }
    EXPECT_EQ(label->backgroundColor(), gfx::Color::clearColor());
    EXPECT_TRUE(panel->view()->superview());

    // A plain tap inside closes the panel, clears the shade, posts one notification and drops the
    // channel.
    ui::testing::tapInWindow(*window_, centre);
    EXPECT_EQ(label->backgroundColor(), gfx::Color::clearColor());
    EXPECT_FALSE(panel->view()->superview());
    EXPECT_EQ(closings_, 1);
    EXPECT_FALSE(panel->currentChannel());
}

}  // namespace
}  // namespace zorvan::testing
