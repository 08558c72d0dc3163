/*
 * Tests the paged strip of heads: five people to a page, a placeholder for heads whose picture
 * file is missing, and empty dead places past the last person. It also covers clean redraws when
 * cells are reused for new data, sizes that follow the card type, and a redraw after a
 * picture-written notification. bookedBy builds the data, make places a view in the window and
 * loads it, page scrolls to one page and returns its cell, and head finds a place on that page by
 * its tag.
 */
#include "sections/card/DateFriendsListView.h"

#include <gtest/gtest.h>

#include <vector>

#include "card_block_test.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "sections/card/DateFriendsIcon.h"
#include "service/net_word_img_down_load.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/table_view_cell.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

// Records the user id of every head the view reports as tapped, in tap order.
struct HeadTaps : DateFriendsListDelegate, fnd::Object {
    std::vector<std::string> ids;
    void tapDateFriendsIcon_withUserId(DateFriendsListView&, const std::string& id) override {
        ids.push_back(id);
    }
};

// One URL per person. It serves as the key writePicture stores the picture under.
std::string headUrl(int i) {
    return "https://img.zorvan.example/head/" + std::to_string(i) + ".jpg";
}

// Credits run i % 4 except for the first person, who gets firstCredit. For example, person 5 gets
// 1 and person 4 gets 0.
std::shared_ptr<DateFriendsListData> bookedBy(int count, int type = 0, int firstCredit = 3) {
    auto people = fnd::make<DateFriendsObject>();
    people->setTitleStr("约拍过的人");
    for (int i = 0; i < count; ++i) {
        auto user = fnd::make<GRUserObject>();
        user->setUserId("u" + std::to_string(i));
        user->setUserHeadImageName(headUrl(i));
        user->setGradeValueStr("Name" + std::to_string(i));
        user->setCreditStr(std::to_string(i == 0 ? firstCredit : i % 4));
        people->userObjectArray().push_back(user);
    }
    auto data = fnd::make<DateFriendsListData>();
    data->setType(type);
    data->setDateFriendsObj(people);
    return data;
}

class DateFriendsListViewTest : public CardBlockTest {
  protected:
    // The view starts with empty data and gets the real data through refreshData, the same path
    // later refreshes take. Its size is 640 by 254 units.
    std::shared_ptr<DateFriendsListView> make(std::shared_ptr<DateFriendsListData> data) {
        auto view = fnd::make<DateFriendsListView>();
        view->initWithFrame_data({0, 0, 640 * unit_, 254 * unit_},
                                 fnd::make<DateFriendsListData>());
        window_->addSubview(view);
        view->refreshData(std::move(data));
        view->tableView()->layoutIfNeeded();
        return view;
    }
    // The page on screen after scrolling to it.
    std::shared_ptr<ui::TableViewCell> page(DateFriendsListView& view, int row) {
        // Each page spans the view's width, so page row starts at row times that width, given as
        // the second offset component.
        view.tableView()->setContentOffset({0, row * view.bounds().width()});
        view.tableView()->layoutIfNeeded();
        return view.tableView()->cellForRowAtIndexPath({0, row});
    }
    // Places on a page are tagged kFirstHeadTag plus their column, 0 to 4.
    static std::shared_ptr<DateFriendsIcon> head(ui::TableViewCell& cell, int c) {
        return std::dynamic_pointer_cast<DateFriendsIcon>(
            cell.viewWithTag(DateFriendsListView::kFirstHeadTag + c));
    }
};

TEST_F(DateFriendsListViewTest, FiveHeadsToAPage) {
    // Pages come to people divided by five, rounded up: 6 gives 2 and 11 gives 3. Zero people
    // still show one empty page.
    const std::vector<std::pair<int, int>> cases = {{0, 1}, {1, 1},  {5, 1},
                                                    {6, 2}, {10, 2}, {11, 3}};
    for (const auto& [people, pages] : cases) {
        SCOPED_TRACE(people);
        auto view = make(bookedBy(people));
        EXPECT_EQ(view->tableView()->numberOfRowsInSection(0), pages);
        EXPECT_EQ(view->titleBarLabel()->text(), "约拍过的人");
        view->removeFromSuperview();
    }
}

TEST_F(DateFriendsListViewTest, HeadWithoutItsFileShowsThePlaceholderAndWorks) {
    // Only person 1's picture is written, so person 0 keeps the placeholder.
    writePicture(headUrl(1), gfx::Color::rgb255(90, 140, 200));
    auto view = make(bookedBy(6));
    auto taps = fnd::make<HeadTaps>();
    view->setDelegate(taps);
    auto cell = page(*view, 0);
    ASSERT_TRUE(cell);
    auto missing = head(*cell, 0), present = head(*cell, 1);
    EXPECT_EQ(missing->headImgView()->image(), gfx::Image::named("head_icon.png"));
    EXPECT_NE(present->headImgView()->image(), gfx::Image::named("head_icon.png"));
    EXPECT_TRUE(present->headImgView()->image());
    // The first person's credit defaults to 3, which selects the V3 grade badge.
    EXPECT_EQ(missing->gradeIcon()->image(), gfx::Image::named("HeadIconGradeV3.png"));
    EXPECT_EQ(missing->charmLabel()->text(), "Name0");
    // A head showing the placeholder still reports taps, just like one with its picture.
    EXPECT_TRUE(ui::testing::tap(*missing));
    EXPECT_TRUE(ui::testing::tap(*present));
    EXPECT_EQ(taps->ids, (std::vector<std::string>{"u0", "u1"}));
}

TEST_F(DateFriendsListViewTest, PlacesPastTheLastPersonAreEmptyAndDead) {
    // Six people leave the second page with only "u5" in its first place.
    auto view = make(bookedBy(6));
    auto taps = fnd::make<HeadTaps>();
    view->setDelegate(taps);
    auto cell = page(*view, 1);
    ASSERT_TRUE(cell);
    EXPECT_EQ(head(*cell, 0)->userId(), "u5");
    for (int c = 1; c < 5; ++c) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(head(*cell, c)->headImgView()->image());
        EXPECT_FALSE(head(*cell, c)->isUserInteractionEnabled());
    }
    ui::testing::tap(*head(*cell, 3));
    EXPECT_TRUE(taps->ids.empty());
}

TEST_F(DateFriendsListViewTest, ReusedPageShowsNobodyFromBefore) {
    // Ten people fill both pages, putting "u9" in the last place of the second.
    auto view = make(bookedBy(10));
    auto taps = fnd::make<HeadTaps>();
    view->setDelegate(taps);
    auto before = page(*view, 1);
    ASSERT_TRUE(before);
    EXPECT_EQ(head(*before, 4)->userId(), "u9");

    // Fewer people, and the first one without a grade: the pages are drawn again on the same
    // cells.
    view->refreshData(bookedBy(6, 0, 0));
    view->tableView()->layoutIfNeeded();
    auto after = page(*view, 1);
    ASSERT_TRUE(after);
    EXPECT_EQ(head(*after, 0)->userId(), "u5");
    for (int c = 1; c < 5; ++c) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(head(*after, c)->userId().empty());
        EXPECT_FALSE(head(*after, c)->headImgView()->image());
        EXPECT_TRUE(head(*after, c)->charmLabel()->text().empty());
        EXPECT_FALSE(head(*after, c)->isUserInteractionEnabled());
    }
    ui::testing::tap(*head(*after, 4));
    EXPECT_TRUE(taps->ids.empty());

    auto first = page(*view, 0);
    EXPECT_FALSE(head(*first, 0)->gradeIcon()->image());  // grade 0 shows no badge
}

TEST_F(DateFriendsListViewTest, StripAndHeadsFollowTheCardKind) {
    struct Case {
        int type;
        float strip, head;
    };
    // Kind 0 uses a strip 160 units tall with heads of 100. Kind 1 uses 194 and 144. Both strips
    // sit 60 units from the top.
    for (const Case& c : std::vector<Case>{{0, 160, 100}, {1, 194, 144}}) {
        SCOPED_TRACE(c.type);
        auto view = make(bookedBy(3, c.type));
        EXPECT_FLOAT_EQ(view->tableView()->frame().height(), c.strip * unit_);
        EXPECT_FLOAT_EQ(view->tableView()->frame().y(), 60 * unit_);
        auto cell = page(*view, 0);
        EXPECT_FLOAT_EQ(head(*cell, 0)->frame().height(), c.head * unit_);
        // The name under a head is not cut by the strip's edge.
        auto name = head(*cell, 0)->charmLabel();
        const gfx::Rect seen = name->convertRect_toView(name->bounds(), view.get());
        // The 0.01 allowance absorbs float rounding in the converted rectangle.
        EXPECT_LE(seen.maxY(), view->tableView()->frame().maxY() + 0.01f);
        view->removeFromSuperview();
    }
}

TEST_F(DateFriendsListViewTest, AnnouncedPictureRedrawsTheStrip) {
    auto view = make(bookedBy(2));
    auto cell = page(*view, 0);
    EXPECT_EQ(head(*cell, 1)->headImgView()->image(), gfx::Image::named("head_icon.png"));
    writePicture(headUrl(1), gfx::Color::rgb255(90, 140, 200));
    // Posting the notification by hand stands in for a finished download. Draining the tasks lets
    // the view's queued redraw run before the cell is read again.
    fnd::NotificationCenter::defaultCenter().post(
        net_word_img_down_load::kPictureWrittenNotification);
    fnd::RunLoop::main().drainTasks();
    view->tableView()->layoutIfNeeded();
    cell = page(*view, 0);
    EXPECT_NE(head(*cell, 1)->headImgView()->image(), gfx::Image::named("head_icon.png"));
}

}  // namespace
}  // namespace zorvan::testing
