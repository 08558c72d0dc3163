/*
 * Tests the paged picture strip, which lays its pages out as table rows: page 0 is row 0 of
 * section 0 with three tiles, and each later page is a row of section 1 with six tiles. The
 * helpers build a list of pictures whose small and big addresses differ by index, put the view in
 * the fixture window, scroll a page into place and find a tile by its tag. The tests cover page
 * and dot counts, which tiles show a downloaded file, redraws after a download announcement posted
 * from another thread, what the delegate receives on a tap, dots after a refresh, and data with no
 * picture list. Each check reads the view's state after a layout pass.
 */
#include "sections/card/PicturesShowView.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "card_block_test.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "sections/card/PicturesShowIcon.h"
#include "service/net_word_img_down_load.h"
#include "ui/image_view.h"
#include "ui/table_view_cell.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

// Small and big addresses differ only in their folder, so a check can tell which of the two a tile
// holds for picture i.
std::string smallUrl(int i) {
    return "https://img.zorvan.example/s/" + std::to_string(i) + ".jpg";
}
std::string bigUrl(int i) {
    return "https://img.zorvan.example/b/" + std::to_string(i) + ".jpg";
}

// Picture i gets smallUrl(i) and bigUrl(i); a count of 0 still sets a list, just an empty one.
std::shared_ptr<PicturesShowData> pictures(int count) {
    PicturesShowData::Pictures list;
    for (int i = 0; i < count; ++i) {
        auto p = fnd::make<PicturesShowObject>();
        p->setSmallImageUrl(smallUrl(i));
        p->setBigImageUrl(bigUrl(i));
        list.push_back(p);
    }
    auto data = fnd::make<PicturesShowData>();
    data->setPicturesShowObjArr(std::move(list));
    return data;
}

// Records every call in order, with the tapped big address and the whole list that came with it.
struct BigPictureTaps : ShowBigPictureDelegate, fnd::Object {
    struct Tap {
        std::string tapped;
        std::vector<std::string> all;
    };
    std::vector<Tap> taps;
    void showBigPictureWithTapImgUrl_allImageUrlArr(const std::string& tapped,
                                                    const std::vector<std::string>& all) override {
        taps.push_back({tapped, all});
    }
};

class PicturesShowViewTest : public CardBlockTest {
  protected:
    // The frame is 640 by 426 design units; the layout pass is needed so cells exist before page()
    // or tile() asks for them.
    std::shared_ptr<PicturesShowView> make(std::shared_ptr<PicturesShowData> data) {
        auto view = fnd::make<PicturesShowView>();
        view->initWithFrame_data({0, 0, 640 * unit_, 426 * unit_}, std::move(data));
        window_->addSubview(view);
        view->tableView()->layoutIfNeeded();
        return view;
    }
    // The page on screen after scrolling to it.
    std::shared_ptr<ui::TableViewCell> page(PicturesShowView& view, int page) {
        // Moves the offset by one view width per page, then lays out so the row at that offset has
        // a cell; page 0 maps to {0, 0} and page p to {1, p - 1}, so page 2 is {1, 1}.
        view.tableView()->setContentOffset({0, page * view.bounds().width()});
        view.tableView()->layoutIfNeeded();
        return view.tableView()->cellForRowAtIndexPath(page == 0 ? ui::IndexPath{0, 0}
                                                                 : ui::IndexPath{1, page - 1});
    }
    // Tiles are tagged upward from kFirstTileTag by slot; the cast gives null when the tagged view
    // is missing or of another type, which the callers' ASSERT_TRUE catches.
    static std::shared_ptr<PicturesShowIcon> tile(ui::TableViewCell& cell, int slot) {
        return std::dynamic_pointer_cast<PicturesShowIcon>(
            cell.viewWithTag(PicturesShowView::kFirstTileTag + slot));
    }
};

TEST_F(PicturesShowViewTest, PagesAndSlotsByNumberOfPictures) {
    struct Case {
        int pictures;
        int pages;
        bool dotsHiddenAtStart;
    };
    // One page holds up to three pictures and each further page six more: 4 to 9 give 2 pages, 10
    // to 15 give 3; 0 pictures still give one page. At start the dots are hidden only for 1 and 3
    // pictures.
    const std::vector<Case> cases = {{0, 1, false}, {1, 1, true},   {3, 1, true},  {4, 2, false},
                                     {9, 2, false}, {10, 3, false}, {15, 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pictures);
        auto view = make(pictures(c.pictures));
        EXPECT_EQ(PicturesShowView::numberOfPages(c.pictures), c.pages);
        // A second section appears only when there is more than one page, and it holds one row per
        // page after the first.
        EXPECT_EQ(view->tableView()->numberOfSections(), c.pages > 1 ? 2 : 1);
        if (c.pages > 1) {
            EXPECT_EQ(view->tableView()->numberOfRowsInSection(1), c.pages - 1);
        }
        EXPECT_EQ(view->pageControl()->isHidden(), c.dotsHiddenAtStart);
        for (int p = 0; p < c.pages; ++p) {
            auto cell = page(*view, p);
            ASSERT_TRUE(cell);
            // Page 0 starts at picture 0 and page p at 6p - 3, so page 1 starts at 3 and page 2 at
            // 9; with 10 pictures page 2 shows picture 9 in slot 0 and five empty slots.
            const int slots = p == 0 ? 3 : 6, first = p == 0 ? 0 : 6 * p - 3;
            for (int s = 0; s < slots; ++s) {
                SCOPED_TRACE(::testing::Message() << "page " << p << " slot " << s);
                auto t = tile(*cell, s);
                ASSERT_TRUE(t);
                const int index = first + s;
                if (index < c.pictures) {
                    EXPECT_EQ(t->bigImageUrl(), bigUrl(index));
                    EXPECT_EQ(t->smallImageUrl(), smallUrl(index));
                    EXPECT_FALSE(t->defaultImgView()->isHidden());  // not downloaded yet
                } else {
                    EXPECT_TRUE(t->bigImageUrl().empty());
                    EXPECT_TRUE(t->defaultImgView()->isHidden());  // plain white
                    EXPECT_FALSE(t->smallPicImgView()->image());
                }
            }
        }
        // After a refresh the dots are hidden only when there are no pictures, so 1 and 3 pictures
        // now show them and 0 now hides them, unlike at start.
        view->refreshData(pictures(c.pictures));
        EXPECT_EQ(view->pageControl()->isHidden(), c.pictures == 0);
        if (c.pictures > 0) {
            EXPECT_EQ(view->pageControl()->numberOfPages(), c.pages);
        }
        // Removed so the views of earlier cases do not stay in the window under the next one.
        view->removeFromSuperview();
    }
}

TEST_F(PicturesShowViewTest, TileShowsItsFileUnlessTheSmallAddressIsTooShort) {
    // Picture 2's small address is replaced by a short relative one, while picture 1 gets no file
    // written at all.
    auto data = pictures(3);
    (*data->picturesShowObjArr())[2]->setSmallImageUrl("s/2.jpg");  // 7 characters
    writePicture(smallUrl(0), gfx::Color::rgb255(200, 90, 90));
    writePicture("s/2.jpg", gfx::Color::rgb255(90, 200, 90));
    auto view = make(data);
    auto cell = page(*view, 0);
    // Tile 0 has a file and hides its default; tile 1 has no file; tile 2 has a file but its
    // address is too short, so it gets no image and keeps the default.
    EXPECT_TRUE(tile(*cell, 0)->smallPicImgView()->image());
    EXPECT_TRUE(tile(*cell, 0)->defaultImgView()->isHidden());
    EXPECT_FALSE(tile(*cell, 1)->smallPicImgView()->image());
    EXPECT_FALSE(tile(*cell, 2)->smallPicImgView()->image());
    EXPECT_FALSE(tile(*cell, 2)->defaultImgView()->isHidden());
}

TEST_F(PicturesShowViewTest, AnnouncementFromAWorkerRedrawsThePage) {
    auto view = make(pictures(2));
    EXPECT_FALSE(tile(*page(*view, 0), 1)->smallPicImgView()->image());
    writePicture(smallUrl(1), gfx::Color::rgb255(90, 90, 200));
    // The announcement is posted from another thread; draining the main run loop then runs
    // whatever the view scheduled, and the layout pass redraws the cell.
    std::thread worker([] {
        fnd::NotificationCenter::defaultCenter().post(
            net_word_img_down_load::kPictureWrittenNotification);
    });
    worker.join();
    fnd::RunLoop::main().drainTasks();
    view->tableView()->layoutIfNeeded();
    EXPECT_TRUE(tile(*page(*view, 0), 1)->smallPicImgView()->image());
}

TEST_F(PicturesShowViewTest, TapHandsTheTappedAndAllBigAddresses) {
    auto data = pictures(5);
    (*data->picturesShowObjArr())[2]->setBigImageUrl(std::nullopt);
    auto view = make(data);
    auto taps = fnd::make<BigPictureTaps>();
    view->setDelegate(taps);
    auto first = page(*view, 0);
    EXPECT_TRUE(ui::testing::tap(*tile(*first, 1)));
    EXPECT_TRUE(ui::testing::tap(*tile(*first, 2)));  // no big address: opens nothing
    auto second = page(*view, 1);
    EXPECT_TRUE(ui::testing::tap(*tile(*second, 1)));
    EXPECT_TRUE(ui::testing::tap(*tile(*second, 4)));  // empty slot: opens nothing
    // Only two calls are expected: page 0 slot 1 is picture 1, and page 1 slot 1 is picture 6·1 -
    // 3 + 1 = 4; page 1 slot 4 would be picture 7, past the five that exist.
    ASSERT_EQ(taps->taps.size(), 2u);
    EXPECT_EQ(taps->taps[0].tapped, bigUrl(1));
    EXPECT_EQ(taps->taps[1].tapped, bigUrl(4));
    // Every picture keeps its place, so a position in the list is a position in the card.
    const std::vector<std::string> all = {bigUrl(0), bigUrl(1), "", bigUrl(3), bigUrl(4)};
    EXPECT_EQ(taps->taps[0].all, all);
}

// Fifteen pictures give three pages; scrolling alone does not move the dot, so the test reports
// the end of deceleration, and the refresh must keep dot 2.
TEST_F(PicturesShowViewTest, DotsFollowTheScrollAlsoAfterARefresh) {
    auto view = make(pictures(15));
    page(*view, 2);
    view->scrollViewDidEndDecelerating(*view->tableView());
    EXPECT_EQ(view->pageControl()->currentPage(), 2);
    view->refreshData(pictures(15));
    EXPECT_EQ(view->pageControl()->currentPage(), 2);
    EXPECT_EQ(view->pageControl()->numberOfPages(), 3);
}

// A data object with no picture list still gives one row in section 0, and a refresh with such
// data hides the dots.
TEST_F(PicturesShowViewTest, NoPictureListLeavesTheTilesAlone) {
    auto view = make(fnd::make<PicturesShowData>());
    EXPECT_EQ(view->tableView()->numberOfRowsInSection(0), 1);
    view->refreshData(fnd::make<PicturesShowData>());
    EXPECT_TRUE(view->pageControl()->isHidden());
}

}  // namespace
}  // namespace zorvan::testing
