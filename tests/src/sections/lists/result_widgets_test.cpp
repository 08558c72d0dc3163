/*
 * Tests the list widgets on their own, outside any controller. The search result cell is checked
 * for its tip badge, price and time, stars and head picture, and the kept head picture for how it
 * follows its file on disk. The ranking card is checked for its medal, its grade pair layout and
 * how it crops a head picture. The recommendation panel is checked for paging, the address opened
 * per network, and which pictures each page asks for. RecommendPanelTest records every picture
 * request sent through the notification center, and a recording navigation keeps every address
 * opened.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fnd/file.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "gfx/context.h"
#include "kit/GRPageControl.h"
#include "net/reachability.h"
#include "platform/ui/ui_test.h"
#include "sections/lists/GRHotRankTopIcon.h"
#include "sections/lists/GRSearchSortCell.h"
#include "sections/lists/SearchRecommendView.h"
#include "service/downloaded_head_picture.h"
#include "service/local_picture.h"
#include "service/net_word_img_down_load.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/table_view.h"
#include "ui/table_view_cell.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

// Draws a solid picture at scale 1, so its size in pixels equals the size given.
gfx::ImagePtr plainPicture(gfx::Size size) {
    gfx::Context c(size, 1, true);
    c.setFillColor(gfx::Color::rgb255(90, 120, 200));
    c.fillRect({0, 0, size.width, size.height});
    return c.makeImage();
}

// Screen 320 points wide: one design unit is half a point. Fixed metrics: a narrow character
// is half the font size wide, a wide one the font size; a line is 1.2 times the size.
class SearchSortCellTest : public UiTest {
  protected:
    // Each test gets a fresh cell under the "rank_identify" reuse identifier.
    std::shared_ptr<GRSearchSortCell> cell_ = GRSearchSortCell::create("rank_identify");
};

TEST_F(SearchSortCellTest, ATipGrowsAndRecentresTheTextBlockAndAReusedRowGoesBack) {
    const gfx::Rect origin = cell_->originRect();
    // Under the fixed metrics 16.8 and 21.6 are the lines of sizes 14 and 18, giving a 70.4-high
    // block centred in the 140-high row at y 34.8.
    EXPECT_FLOAT_EQ(origin.height(), 32 + 16.8f + 21.6f);
    EXPECT_FLOAT_EQ(origin.y(), (140 - origin.height()) / 2);

    cell_->setTipsStr("本周");
    // A tip adds a 10 gap and a 13-high badge, so h is 93.4 and the block's top moves to (140 -
    // 93.4) / 2 = 23.3. The badge is a left cap of 6, a stretched centre and a right cap of 6,
    // along the block's bottom.
    const float h = origin.height() + 10 + 13;
    EXPECT_EQ(cell_->centerBarView()->frame(), gfx::Rect(115, (140 - h) / 2, 200, h));
    EXPECT_EQ(cell_->discountImgViewLeft()->frame(), gfx::Rect(0, h - 13, 6, 13));
    EXPECT_EQ(cell_->discountImgViewCenter()->frame(), gfx::Rect(6, h - 13, 20, 13));
    EXPECT_EQ(cell_->discountImgViewRight()->frame(), gfx::Rect(26, h - 13, 6, 13));
    EXPECT_EQ(cell_->discountLabel()->text(), "本周");

    // The next person has no tip.
    cell_->setTipsStr("");
    // An empty tip restores the block's original frame and zero-sizes every badge piece, so a
    // reused row shows no stale badge.
    EXPECT_EQ(cell_->centerBarView()->frame(), origin);
    for (const auto& piece : {cell_->discountImgViewLeft(), cell_->discountImgViewCenter(),
                              cell_->discountImgViewRight()})
        EXPECT_EQ(piece->frame().size, gfx::Size(0, 0));
    EXPECT_EQ(cell_->discountLabel()->text(), "");

    // A long tip widens the badge up to the block's 400 units.
    cell_->setTipsStr("周末有空周末有空周末有空周末有空周末有空周末有空周末有空周末有空");
    // The block is 200 points wide, so the badge centre cannot pass 200 however long the tip is.
    const float width = cell_->discountImgViewCenter()->frame().width();
    EXPECT_GT(width, 100);
    EXPECT_LE(width, 200);
}

TEST_F(SearchSortCellTest, HoursFollowThePriceAndStarsFollowTheCredit) {
    cell_->setPriceStr("￥300");
    cell_->setTimeStr("(2小时)");
    // The time text is appended to the price in the same label.
    EXPECT_EQ(cell_->priceLabel()->text(), "￥300(2小时)");
    // A person without a price shows the hours alone.
    cell_->setPriceStr("");
    cell_->setTimeStr("(4小时)");
    EXPECT_EQ(cell_->priceLabel()->text(), "(4小时)");

    const auto full = gfx::Image::named("star.png");
    ASSERT_TRUE(full);
    struct Case {
        int credit;
        int full;
    };
    // Credit is clamped to 0 to 5 stars: 9 shows five and -2 shows none. A star counts as full
    // only when its image matches star.png in size and PNG bytes.
    for (const Case& c : std::vector<Case>{{3, 3}, {5, 5}, {9, 5}, {0, 0}, {-2, 0}}) {
        cell_->setCommentLevelNum(c.credit);
        int shown = 0;
        for (const auto& star : cell_->stars())
            shown += star->image() && star->image()->size() == full->size() &&
                     star->image()->encodePNG() == full->encodePNG();
        EXPECT_EQ(shown, c.full) << c.credit;
    }
}

TEST_F(SearchSortCellTest, APictureFillsTheFrameAndNoneLeavesThePlaceholder) {
    cell_->setHeadImage(plainPicture({200, 100}));
    // The picture fills a 90 by 120 box while keeping its shape. Height 120 makes 200 by 100 into
    // 240 by 120, centred at x (90 - 240) / 2 = -75.
    EXPECT_EQ(cell_->headImageView()->frame(), gfx::Rect(-75, 0, 240, 120));
    cell_->setHeadImage(nullptr);
    // No picture zero-sizes the view and clears its image.
    EXPECT_EQ(cell_->headImageView()->frame().size, gfx::Size(0, 0));
    EXPECT_FALSE(cell_->headImageView()->image());
}

TEST_F(SearchSortCellTest, AKeptHeadPictureFollowsItsFile) {
    const std::string url = "https://img.zorvan.example/kept.png";
    const auto path = local_picture::path(local_picture::web_folder(), url);
    ASSERT_TRUE(path);
    fnd::file::createDirectories(local_picture::web_folder());
    ASSERT_TRUE(plainPicture({30, 40})->writePNG(*path));
    auto first = downloaded_head_picture(url);
    ASSERT_TRUE(first);
    // The same pointer comes back while the file is unchanged.
    EXPECT_EQ(downloaded_head_picture(url), first);  // decoded once
    ASSERT_TRUE(plainPicture({50, 20})->writePNG(*path));
    auto replaced = downloaded_head_picture(url);
    ASSERT_TRUE(replaced);
    // Rewriting the file yields a new decode with the new size, so the cache follows the file.
    EXPECT_EQ(replaced->size(), gfx::Size(50, 20));
    fnd::file::removeAll(*path);
    EXPECT_FALSE(downloaded_head_picture(url));
    // Once the file is gone no picture is returned, and the URL is reported missing.
    EXPECT_TRUE(head_picture_missing(url));
}

class RankTopIconTest : public UiTest {
  protected:
    // The card frame is 90 wide, which the centring below works from.
    std::shared_ptr<GRHotRankTopIcon> card_ = GRHotRankTopIcon::create({15, 15, 90, 195});
};

TEST_F(RankTopIconTest, OnlyTheFirstThreeRanksChangeTheMedal) {
    card_->setRankValue(2);
    const auto medal = card_->rankNumberImgView()->image();
    ASSERT_TRUE(medal);
    for (int other : {4, 0, -1}) {
        card_->setRankValue(other);
        // Ranks outside 1 to 3 leave the rank-2 medal in place.
        EXPECT_EQ(card_->rankNumberImgView()->image(), medal) << other;
    }
}

TEST_F(RankTopIconTest, TheGradePairIsCentredAndLaidOutForTheValueShown) {
    card_->setGradeValueStr("12");  // bold 16: 8 + 8 wide, 19.2 high
    card_->setGradeUnitStr("票");   // 10: 10 wide, 12 high
    // The pair is 16 + a gap of 5 + 10 = 31 wide, centred at (90 - 31) / 2 = 29.5. The unit starts
    // at 16 + 5 = 21, and the skill label sits 5 below the pair.
    EXPECT_EQ(card_->gradeBarView()->frame(), gfx::Rect((90 - 31) / 2.0f, 125, 31, 19.2f));
    EXPECT_EQ(card_->gradeLabel()->frame(), gfx::Rect(0, 0, 16, 19.2f));
    EXPECT_EQ(card_->unitLabel()->frame(), gfx::Rect(21, 0, 10, 19.2f));
    EXPECT_FLOAT_EQ(card_->skillLabel()->frame().y(), 125 + 19.2f + 5);

    // A longer value on a reused card is measured whole, not in the last value's frame.
    card_->setGradeValueStr("12345");
    card_->setGradeUnitStr("票");
    // Five narrow characters at 8 each give 40, so the pair is 55 wide.
    EXPECT_FLOAT_EQ(card_->gradeBarView()->frame().width(), 40 + 5 + 10);

    // A unit set before its value lays the pair out for the previous value.
    card_->setGradeUnitStr("赞");
    card_->setGradeValueStr("1");
    // The unit setter lays out with "12345" still set, and the new value "1" is not laid out on
    // its own, so the width stays 55.
    EXPECT_FLOAT_EQ(card_->gradeBarView()->frame().width(), 40 + 5 + 10);
}

TEST_F(RankTopIconTest, APictureIsCroppedToThePortraitBox) {
    struct Case {
        gfx::Size picture;
        gfx::Rect frame;
    };
    for (const Case& c :
         std::vector<Case>{{{200, 100}, {-75, 0, 240, 120}}, {{50, 200}, {0, -120, 90, 360}}}) {
        card_->setHeadImage(plainPicture(c.picture));
        EXPECT_EQ(card_->headImageView()->frame(), c.frame);
    }
}

// Keeps every address that a widget asks its web delegate to open.
class RecordingNav : public nav_request_delegate {
  public:
    void open_web_from_set_with_url(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

class RecommendPanelTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // The panel starts with no data, and its web delegate is the recording navigation.
        panel_ = SearchRecommendView::create({0, 343, 320, 225}, nullptr);
        panel_->setWeb_delegate(nav_);
        window().addSubview(panel_);
        // Records the data_url of every picture request a widget posts, so a test can tell which
        // pictures were asked for.
        fnd::NotificationCenter::defaultCenter().addObserver(
            requests_, net_word_img_down_load::kPictureRequestNotification,
            [this](const fnd::Notification& n) {
                asked_.push_back(n.value.value("data_url", ""));
            });
    }
    void TearDown() override {
        net::Reachability::clearOverride();
        panel_.reset();
        UiTest::TearDown();
    }
    // Users R1 to Rn each get a head address and a plain address "u<n>", and only R1 has a wifi
    // address.
    static SearchRecommendData::Users people(int count) {
        SearchRecommendData::Users users;
        for (int n = 1; n <= count; ++n) {
            auto user = fnd::make<GRUserObject>();
            user->setUserName("R" + std::to_string(n));
            user->setUserHeadImageName("https://img.zorvan.example/r" + std::to_string(n) + ".png");
            user->setGprsUrl("u" + std::to_string(n));
            user->setWifiUrl(n == 1 ? "w1" : "");
            users.push_back(user);
        }
        return users;
    }
    // Cards are found in a page cell by tag, kFirstCardTag plus the card index.
    std::shared_ptr<GRHotRankTopIcon> card(const std::shared_ptr<ui::TableViewCell>& cell, int i) {
        return std::dynamic_pointer_cast<GRHotRankTopIcon>(
            cell->contentView()->viewWithTag(SearchRecommendView::kFirstCardTag + i));
    }
    // Each row of section 0 is one page of up to three cards, asked of the data source directly.
    std::shared_ptr<ui::TableViewCell> page(int row) {
        return panel_->tableView_cellForRowAtIndexPath(
            *panel_->tableView(), ui::IndexPath::indexPathForRow_inSection(row, 0));
    }

    std::shared_ptr<SearchRecommendView> panel_;
    std::shared_ptr<RecordingNav> nav_ = std::make_shared<RecordingNav>();
    std::shared_ptr<fnd::Object> requests_ = std::make_shared<fnd::Object>();
    std::vector<std::string> asked_;
};

TEST_F(RecommendPanelTest, FourPeopleMakeTwoPagesAndAnEmptyArrayKeepsThem) {
    panel_->reloadDataWithUserArray(people(4));
    // Four people at three per page make two pages. The second page shows R4 alone and hides its
    // other two cards.
    EXPECT_EQ(panel_->pageCount(), 2);
    EXPECT_EQ(panel_->pageControl()->numberOfPages(), 2);
    auto first = page(0);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(card(first, i)->isHidden());
    EXPECT_EQ(card(first, 2)->nameLabel()->text(), "R3");
    auto second = page(1);
    EXPECT_FALSE(card(second, 0)->isHidden());
    EXPECT_EQ(card(second, 0)->nameLabel()->text(), "R4");
    EXPECT_TRUE(card(second, 1)->isHidden());
    EXPECT_TRUE(card(second, 2)->isHidden());

    // An empty array keeps the previous people and page count instead of clearing them.
    panel_->reloadDataWithUserArray({});
    EXPECT_EQ(panel_->data()->recommendUserArr().size(), 4u);
    EXPECT_EQ(panel_->pageControl()->numberOfPages(), 2);
}

TEST_F(RecommendPanelTest, ACardOpensTheAddressOfTheConnection) {
    panel_->reloadDataWithUserArray(people(2));
    auto cell = page(0);
    struct Case {
        net::NetworkState network;
        int card;
        std::vector<std::string> opened;
    };
    // On WiFi the wifi address is used when there is one, so R2, who has none, opens u2. Mobile
    // uses the plain address, and no network opens nothing.
    for (const Case& c : std::vector<Case>{{net::NetworkState::WiFi, 0, {"w1"}},
                                           {net::NetworkState::WiFi, 1, {"u2"}},
                                           {net::NetworkState::Mobile, 0, {"u1"}},
                                           {net::NetworkState::None, 0, {}}}) {
        net::Reachability::setOverride(c.network);
        nav_->opened.clear();
        panel_->click_person(*card(cell, c.card));
        EXPECT_EQ(nav_->opened, c.opened) << c.card;
    }
    // A finger on the third card of the strip's page reaches it.
    panel_->reloadDataWithUserArray(people(3));
    panel_->tableView()->layoutIfNeeded();
    // This is the cell the table itself shows after layout, so the tap goes through real hit
    // testing.
    auto shown = panel_->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 0});
    ASSERT_TRUE(shown);
    net::Reachability::setOverride(net::NetworkState::Mobile);
    nav_->opened.clear();
    ASSERT_TRUE(ui::testing::tap(*card(shown, 2)));
    EXPECT_EQ(nav_->opened, (std::vector<std::string>{"u3"}));
}

TEST_F(RecommendPanelTest, APageNeverShowsThePictureOfAnotherPage) {
    // Only the first person's picture is on disk.
    const auto users = people(4);
    auto path = local_picture::path(local_picture::web_folder(), users[0]->userHeadImageName());
    ASSERT_TRUE(path);
    fnd::file::createDirectories(local_picture::web_folder());
    ASSERT_TRUE(plainPicture({30, 40})->writePNG(*path));
    panel_->reloadDataWithUserArray(users);
    panel_->tableView()->layoutIfNeeded();
    auto cell = panel_->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 0});
    ASSERT_TRUE(cell);
    EXPECT_TRUE(card(cell, 0)->headImageView()->image());
    // Scrolled to the second page, the reused cell asks for its own picture instead.
    asked_.clear();
    // An offset of 320, one panel width, brings the second page into view, where the first page's
    // cell is reused.
    panel_->tableView()->setContentOffset({0, 320});
    panel_->tableView()->layoutIfNeeded();
    auto second = panel_->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 1});
    ASSERT_TRUE(second);
    EXPECT_EQ(card(second, 0)->nameLabel()->text(), "R4");
    EXPECT_FALSE(card(second, 0)->headImageView()->image());
    // The reused card shows no picture of R1 and posts a request for R4's own head address.
    EXPECT_NE(std::find(asked_.begin(), asked_.end(), users[3]->userHeadImageName()), asked_.end());
}

}  // namespace
}  // namespace zorvan::testing
