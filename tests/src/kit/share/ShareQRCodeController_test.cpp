/*
 * Tests the QR card share page. The fixture can sign a user in with a head picture, builds a
 * ShareQRCodeData with an optional message payload, shows the controller in the root view and
 * renders the window so layout has run before any frame is read. The tests cover frames, tile
 * titles and grid positions, taps that scroll the table first, alerts, the pasteboard, the photo
 * album and the usage report file. SetUp and TearDown reset the reporting singleton, and SetUp
 * also resets the pasteboard and photo folder, so each test starts with no earlier events, copies
 * or saved photos.
 */
#include "kit/share/ShareQRCodeController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/upload/uploadlib/drosk/CLReporting.h"
#include "fnd/file.h"
#include "fnd/sandbox.h"
#include "gfx/pango_text_measurer.h"
#include "kit/GRUserInfoCell.h"
#include "kit/share/ShareClassWeChatBase.h"
#include "kit/share/ShareIcon.h"
#include "media/photo_library.h"
#include "sdk/qq_api_interface.h"
#include "sdk/share_clients.h"
#include "service/net_work_fun.h"
#include "share_test.h"
#include "support/fixture_people.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/pasteboard.h"
#include "ui/render.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

class ShareCardTest : public ShareScreenTest {
  protected:
    static constexpr const char* kUser = "4217";

    void SetUp() override {
        ShareScreenTest::SetUp();
        // Releasing the reporting instance here and in TearDown keeps one test's events out of the
        // next test's reported() checks.
        CLReporting::release_instance();
        ui::Pasteboard::generalPasteboard().clear();
        // Saved photos go into this test's temporary folder, so the album counts in the saving
        // test start at zero.
        media::PhotoLibrary::setFolder(photos_.path());
        owner_ = std::make_shared<ShareOwner>();
    }
    void TearDown() override {
        // The page is dropped before the photo folder is cleared and before the base fixture tears
        // down.
        page_.reset();
        media::PhotoLibrary::setFolder("");
        // Logging out leaves the next test signed out, which the no-user cases rely on for an
        // empty id and no head picture.
        net_work_fun::net_fun_instance()->logout();
        ShareScreenTest::TearDown();
        CLReporting::release_instance();
    }

    // The signed-in model whose card is shared.
    static const zorvan::testing::FixturePerson& me() { return zorvan::testing::fixtureModel(0); }
    // Signs the user in with the fixture person's head picture in Documents.
    static void signInWithHead(const std::string& userId) {
        // The head picture is a 100 by 100 crop written as PNG at the documents path named by the
        // user id, where the page looks for it.
        net_work_fun::net_fun_instance()->login_with_id(userId);
        zorvan::testing::fixturePictureCropped(me().headFile, {100, 100})
            ->writePNG(fnd::Sandbox::documentsPath(userId));
    }

    // Passing withPayload false leaves sendMessageObject null, which drives the page's no-link
    // paths; the page is kept in page_ for tapTile and TearDown.
    std::shared_ptr<ShareQRCodeController> open(const std::string& qrUrl, bool withPayload = true) {
        auto data = fnd::make<ShareQRCodeData>();
        data->name = me().name;
        if (withPayload) {
            data->sendMessageObject = fnd::make<SendMessageObjectBase>();
            data->sendMessageObject->content = "来看看我的模特卡";
            data->sendMessageObject->tapUrl = "https://web.zorvan.example/card/4217";
            data->sendMessageObject->qrUrl = qrUrl;
        }
        page_ = ShareQRCodeController::create(data, owner_);
        page_->showInView(root_->view());
        ui::render(*window_);
        return page_;
    }
    // Scrolls the table so the tile shows, then taps it as a finger would.
    void tapTile(int tag) {
        auto tile = page_->tileWithTag(tag);
        ASSERT_TRUE(tile) << tag;
        auto table = page_->tableView();
        // The tile's bottom in table content coordinates is the share bar's y plus the tile's
        // bottom inside the bar; for tag 104 that is barY + 160 + 85.
        const float bottom =
            page_->shareBarView()->frame().y() + tile->frame().y() + tile->frame().height();
        // Scrolls just far enough to bring that bottom to the table's lower edge, clamped at 0 so
        // tiles already on screen cause no scroll.
        table->setContentOffset({0, std::max(0.0f, bottom - table->frame().height())});
        ui::render(*window_);
        // The tap goes through hit-testing like a finger; the tag is streamed so a failed tap
        // names the tile.
        ASSERT_TRUE(ui::testing::tap(*tile)) << tag;
    }
    static std::string reported() {
        // A missing report file reads as empty, so "not found" checks still pass when nothing was
        // reported.
        return fnd::file::read(CLReporting::reportingFilePath(0)).value_or("");
    }

    TempDir photos_;
    std::shared_ptr<ShareOwner> owner_;
    std::shared_ptr<ShareQRCodeController> page_;
};

TEST_F(ShareCardTest, ThePageShowsTheHeadNameIdAndQRCodeAboveTheShareBar) {
    // Real text shaping is used for this test so label sizes and the screenshots match rendered
    // text.
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    signInWithHead(kUser);
    auto page = open("https://web.zorvan.example/qr/4217");
    EXPECT_EQ(page->view()->frame(), root_->view()->bounds());
    // On a 320 by 568 screen the top bar sits under the 20-point status bar, and the table fills
    // the rest: 568 - 64 = 504.
    EXPECT_EQ(page->topBarView()->frame(), gfx::Rect(0, 20, 320, 44));
    EXPECT_EQ(page->tableView()->frame(), gfx::Rect(0, 64, 320, 504));
    // The single row is taller than the table: the second row of tiles needs a scroll.
    EXPECT_FLOAT_EQ(page->tableView()->contentSize().height, 590);
    EXPECT_EQ(page->qrBarView()->superview(), page->tableView());
    EXPECT_EQ(page->shareBarView()->superview(), page->tableView());
    EXPECT_EQ(page->nameLabel()->text(), me().name);
    EXPECT_EQ(page->idLabel()->text(), "ID : 4217");
    ASSERT_TRUE(page->headImageView()->image());
    ASSERT_TRUE(page->qrImageView()->image());
    // The QR picture is 235 pixels wide.
    EXPECT_EQ(page->qrImageView()->image()->pixelWidth(), 235);

    const std::vector<std::pair<int, std::string>> tiles = {
        {100, "微信好友"}, {101, "微信朋友圈"}, {102, "QQ好友"},  {103, "QQ空间"},
        {104, "新浪微博"}, {105, "保存到手机"}, {106, "复制链接"}};
    for (const auto& [tag, title] : tiles) {
        SCOPED_TRACE(tag);
        auto tile = page->tileWithTag(tag);
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->title(), title);
        EXPECT_TRUE(tile->iconImgView()->image());
        const int j = tag - 100;
        // Four tiles per row, 72 apart from x 15, rows 105 apart from y 55; tag 105 gives j 5, so
        // x = 15 + 72 * 1 = 87 and y = 55 + 105 = 160.
        EXPECT_EQ(tile->frame(), gfx::Rect(15 + 72 * (j % 4), 55 + 105 * (j / 4), 60, 85));
    }
    // Only seven tiles exist, tags 100 to 106.
    EXPECT_FALSE(page->tileWithTag(107));
    // At zero offset the second row ends below the table's visible height, which is why tapTile
    // scrolls.
    EXPECT_GT(page->tileWithTag(104)->frame().y() + page->shareBarView()->frame().y() + 85,
              page->tableView()->frame().height());

    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("share_my_card.png")));
    // The largest offset: 590 - 504 = 86 points.
    page->tableView()->setContentOffset({0, 590 - 504});
    picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("share_my_card_scrolled.png")));

    // Scrolled to the share bar: all of it shows, both rows of tiles.
    page->tableView()->scrollRectToVisible_animated(page->shareBarView()->frame(), false);
    const gfx::Rect bar = page->shareBarView()->frame();
    EXPECT_GE(bar.y() - page->tableView()->contentOffset().y, 0);
    EXPECT_LE(bar.maxY() - page->tableView()->contentOffset().y,
              page->tableView()->frame().height());
    picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("share_my_card_share_bar.png")));
}

TEST_F(ShareCardTest, TheOtherInfoBarIsAUserRowWithPlaceholders) {
    signInWithHead(kUser);
    auto page = open("https://web.zorvan.example/qr/4217");
    auto before = page->infoBarView();
    // initInfoBar swaps the info bar: the old view leaves its superview and a GRUserInfoCell with
    // placeholder title and id takes its place in the QR bar.
    page->initInfoBar();
    auto row = std::dynamic_pointer_cast<GRUserInfoCell>(page->infoBarView());
    ASSERT_TRUE(row);
    EXPECT_FALSE(before->superview());
    EXPECT_EQ(row->superview(), page->qrBarView());
    EXPECT_EQ(row->frame(), gfx::Rect(0, 0, 320, 80));
    EXPECT_EQ(row->titleLabel()->text(), "昵称");
    EXPECT_EQ(row->subTitleLabel()->text(), "ID : 000000");
}

TEST_F(ShareCardTest, WhatTheQRAreaShowsWithoutAUserOrAnEncodableLink) {
    struct Case {
        std::string name;
        std::string qrUrl;
        bool withPayload;
        bool codeShown;
    };
    // No user is signed in here: a 600-character link still encodes, while an empty link, an
    // 8000-character string and a missing payload give no code.
    const std::vector<Case> cases = {
        {"long link", "https://web.zorvan.example/card?ref=" + std::string(600, 'a'), true, true},
        {"empty link", "", true, false},
        {"too long to encode", std::string(8000, 'x'), true, false},
        {"no payload", "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = open(c.qrUrl, c.withPayload);
        EXPECT_EQ(page->qrImageView()->image() != nullptr, c.codeShown);
        // Signed out: no head picture and no id.
        EXPECT_FALSE(page->headImageView()->image());
        EXPECT_EQ(page->idLabel()->text(), "");
        // Each page is closed before the next open replaces page_.
        page->clickBack();
    }
}

TEST_F(ShareCardTest, AHeadFileIsReadOnlyForAnIdOfDigits) {
    // The id holds a path step; a picture exists at the documents path for the plain digits, yet
    // none is loaded, while the label shows the id as given.
    net_work_fun::net_fun_instance()->login_with_id("../4217");
    gfx::Image::filled(10, 10, gfx::Color::blackColor())
        ->writePNG(fnd::Sandbox::documentsPath("4217"));
    auto page = open("https://web.zorvan.example/qr/4217");
    EXPECT_EQ(page->idLabel()->text(), "ID : ../4217");
    EXPECT_FALSE(page->headImageView()->image());
}

TEST_F(ShareCardTest, SavingPutsTheQRAreaInTheAlbumEachTime) {
    signInWithHead(kUser);
    open("https://web.zorvan.example/qr/4217");
    // Two saves in a row must each add one photo, so the album size equals n after each.
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        tapTile(ShareQRCodeController::kSaveTag);
        // Each save shows exactly one alert with the saved message, an empty title and a single
        // "OK." button.
        EXPECT_EQ(alertMessages(), std::vector<std::string>{ShareQRCodeController::kSavedMessage});
        auto alert = ui::AlertView::visibleAlertViews().back();
        EXPECT_EQ(alert->title(), "");
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK.");
        EXPECT_EQ(alert->numberOfButtons(), 1);
        dismissAlerts();
        EXPECT_EQ(media::PhotoLibrary::savedPhotosAlbum().photos.size(), std::size_t(n));
    }
    auto saved = gfx::Image::fromFile(media::PhotoLibrary::savedPhotosAlbum().photos[0]);
    ASSERT_TRUE(saved);
    // The saved QR area is 630 by 640 pixels.
    EXPECT_EQ(saved->pixelWidth(), 630);
    EXPECT_EQ(saved->pixelHeight(), 640);
    EXPECT_TRUE(saved->writePNG(screenPath("share_my_card_saved.png")));
    // find matches prefixes, so this also rules out every 12200xx tile event: saving reports none
    // of them.
    EXPECT_TRUE(reported().find("event_id=12200") == std::string::npos);
}

TEST_F(ShareCardTest, ASaveThatFailsSaysSoAndCanBeTriedAgain) {
    open("https://web.zorvan.example/qr/4217");
    // A plain file named blocker makes blocker/album impossible to create as a folder, so the save
    // fails.
    ASSERT_TRUE(fnd::file::writeAtomic(photos_.file("blocker"), "a file"));
    media::PhotoLibrary::setFolder(photos_.file("blocker/album"));
    tapTile(ShareQRCodeController::kSaveTag);
    EXPECT_EQ(alertMessages(), std::vector<std::string>{ShareQRCodeController::kSaveFailedMessage});
    dismissAlerts();
    // With the folder restored, a second tap saves, showing a failed save leaves the tile usable.
    media::PhotoLibrary::setFolder(photos_.path());
    tapTile(ShareQRCodeController::kSaveTag);
    EXPECT_EQ(alertMessages(), std::vector<std::string>{ShareQRCodeController::kSavedMessage});
}

TEST_F(ShareCardTest, CopyingTakesTheTapLinkAndNeedsOne) {
    open("https://web.zorvan.example/qr/4217");
    tapTile(ShareQRCodeController::kCopyLinkTag);
    // Copy takes the tap link, not the QR link.
    EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "https://web.zorvan.example/card/4217");
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"复制完成"});
    dismissAlerts();
    page_->clickBack();

    ui::Pasteboard::generalPasteboard().clear();
    // The pasteboard was cleared first, so an empty one proves the no-payload copy wrote nothing
    // and alerted nothing.
    open("", false);
    tapTile(ShareQRCodeController::kCopyLinkTag);
    EXPECT_FALSE(ui::Pasteboard::generalPasteboard().string());
    EXPECT_TRUE(alertMessages().empty());
}

TEST_F(ShareCardTest, ShareTilesCountTheirOwnClickAndTellWhatIsMissing) {
    struct Case {
        int tag;
        int event;
        std::string code;
        std::vector<std::string> alerts;
    };
    const std::string qq = "本机没有安装手机QQ客户端，无法分享到QQ";
    // Tags 100 to 104 report events 1220066 to 1220070, leave the matching channel as
    // currentChannel and show that channel's not-installed message; QQ and QQ zone share one
    // message.
    const std::vector<Case> cases = {
        {100, 1220066, "wxsession", {ShareClassWeChatBase::kInstallMessage}},
        {101, 1220067, "wxtimeline", {ShareClassWeChatBase::kInstallMessage}},
        {102, 1220068, "qq", {qq}},
        {103, 1220069, "qzone", {qq}},
        {104, 1220070, "sina", {"本机没有安装手机新浪微博客户端，无法分享到新浪微博"}},
    };
    open("https://web.zorvan.example/qr/4217");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        tapTile(c.tag);
        EXPECT_NE(reported().find("event_id=" + std::to_string(c.event)), std::string::npos);
        ASSERT_TRUE(page_->currentChannel());
        EXPECT_EQ(page_->currentChannel()->share_type(), c.code);
        EXPECT_EQ(alertMessages(), c.alerts);
        dismissAlerts();
    }
    // Nothing reaches the owner when no share was sent.
    EXPECT_TRUE(owner_->outcomes.empty());
}

TEST_F(ShareCardTest, TheOwnerHearsEachOutcomeAndNeverAComplaint) {
    sdk::WXClient::setWXAppInstalled(true);
    sdk::QQApiInterface::setQQInstalled(true);
    open("https://web.zorvan.example/qr/4217");
    // Each case taps a channel, then returnWith hands back the client's answer URL and source app.
    for (const auto& c : channelOutcomes()) {
        SCOPED_TRACE(c.outcome);
        owner_->clear();
        tapTile(c.tag);
        returnWith(c.url, c.source);
        EXPECT_EQ(owner_->outcomes, std::vector<std::string>{c.outcome});
        // The owner heard the outcome while no alert was yet showing, before the notice appeared.
        EXPECT_EQ(owner_->alertsAtOutcome, std::vector<std::size_t>{0});
        EXPECT_EQ(alertMessages(), std::vector<std::string>{c.notice});
        dismissAlerts();
    }
    // The cases send two WeChat and two QQ requests in all.
    ASSERT_EQ(sdk::WXClient::sentRequests().size(), 2u);
    EXPECT_EQ(sdk::QQClient::sentRequests().size(), 2u);
    // This page never raises a complaint to the owner.
    EXPECT_EQ(owner_->complaints, 0);
}

TEST_F(ShareCardTest, BackRemovesThePageAndLetsItGo) {
    std::weak_ptr<ShareQRCodeController> weak = open("https://web.zorvan.example/qr/4217");
    // Tapping the Weibo tile first gives back a channel to release.
    tapTile(104);
    ASSERT_TRUE(page_->currentChannel());
    auto table = page_->tableView();
    ASSERT_TRUE(ui::testing::tap(*page_->backButton()));
    EXPECT_FALSE(page_->view()->superview());
    EXPECT_FALSE(page_->currentChannel());
    // Back also detaches the table's data source, so the table no longer points at the page.
    EXPECT_FALSE(table->dataSource().lock());
    page_.reset();
    dismissAlerts();
    // After pending work drains, the weak pointer expiring shows nothing else keeps the page
    // alive.
    drain();
    EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace zorvan::testing
