/*
 * Shows a card's pictures as horizontal pages built from a table turned a quarter. Section 0 is
 * the first page with three tiles, and section 1 has one row per further page of six tiles. Cells
 * read the picture list from data_ each time they are filled, so refreshData and every
 * picture-written notification end in reloadData. Page dots are recomputed from the table offset
 * after a refresh and after each swipe settles. A tile tap hands the delegate every big address in
 * list order.
 */
#include "sections/card/PicturesShowView.h"

#include <algorithm>
#include <numbers>

#include "fnd/dispatch.h"
#include "fnd/format.h"
#include "fnd/notification_center.h"
#include "fnd/str.h"
#include "gfx/affine_transform.h"
#include "kit/sideways_pager.h"
#include "sections/card/PicturesShowIcon.h"
#include "sections/card/card_block_parts.h"
#include "service/downloaded_head_picture.h"
#include "service/net_word_img_down_load.h"
#include "ui/table_view_cell.h"

namespace zorvan {

namespace {

// Shorter small addresses are never shown: no real picture address is that short.
constexpr std::size_t kShortestSmallAddress = 11;

}  // namespace

PicturesShowView::~PicturesShowView() {
    // Detaches the table from this view before the view goes, so no data-source or delegate call
    // reaches it afterwards.
    data_.reset();
    if (tableView_) {
        tableView_->setDataSource({});
        tableView_->setDelegate({});
    }
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

int PicturesShowView::numberOfPages(int pictures) {
    // The first page takes three pictures and every later page six: 3 → 1, 4 → 2, 9 → 2 (indices
    // 3–8 on page 1), 10 → 3.
    return pictures < 4 ? 1 : (pictures - 4) / 6 + 2;
}

void PicturesShowView::initWithFrame_data(const gfx::Rect& frame,
                                          std::shared_ptr<PicturesShowData> data) {
    setFrame(frame);
    data_ = std::move(data);
    setBackgroundColor(gfx::Color::white(0.5f));
    fnd::NotificationCenter::defaultCenter().addObserver(
        self(), net_word_img_down_load::kPictureWrittenNotification,
        [weak = weakSelf<PicturesShowView>()](const fnd::Notification& n) {
            card_parts::redrawAfterAnnouncement(n, [weak] {
                if (auto view = weak.lock(); view && view->tableView_)
                    view->tableView_->reloadData();
            });
        });
    // The page control is added after the table so the dots draw over it.
    initTableView();
    initPageControl();
}

void PicturesShowView::initTableView() {
    tableView_ = make_sideways_pager(bounds());
    auto me = self<PicturesShowView>();
    tableView_->setDataSource(me);
    tableView_->setDelegate(me);
    addSubview(tableView_);
}

void PicturesShowView::initPageControl() {
    const float dots = card_parts::units(40);
    pageControl_ = GRPageControl::create({0, bounds().height() - dots, bounds().width(), dots});
    pageControl_->setRadius(card_parts::units(7));
    pageControl_->setSelectedRadius(card_parts::units(7));
    pageControl_->setDotInterval(card_parts::units(28));
    pageControl_->setSelectedColor(gfx::Color::rgb255(255, 164, 187));
    pageControl_->setNormalColor(gfx::Color::rgb255(238, 238, 238));
    addSubview(pageControl_);
    // With no pictures the page count is left unset; a single page hides the dots.
    if (pictureCount() > 0) {
        const int pages = numberOfPages(pictureCount());
        pageControl_->setNumberOfPages(pages);
        pageControl_->setCurrentPage(0);
        if (pages == 1) pageControl_->setHidden(true);
    }
}

int PicturesShowView::pictureCount() const {
    return data_ && data_->picturesShowObjArr()
               ? static_cast<int>(data_->picturesShowObjArr()->size())
               : 0;
}

int PicturesShowView::currentPage() const {
    const float width = bounds().width();
    if (!tableView_ || width <= 0) return 0;
    // The turned table scrolls along its y axis, and each page is one view width long, so offset
    // over width gives the page. Adding 0.5 rounds it: offset 500 on a 320 width gives 2.06, page
    // 2. The clamp keeps a bounce past either end on a real page.
    const int page = static_cast<int>(tableView_->contentOffset().y / width + 0.5f);
    return std::clamp(page, 0, numberOfPages(pictureCount()) - 1);
}

void PicturesShowView::refreshData(std::shared_ptr<PicturesShowData> data) {
    data_ = std::move(data);
    tableView_->reloadData();
    if (!pageControl_) initPageControl();
    // Zero pictures hide the dots; any other count shows them and resets the count and the current
    // page.
    if (pictureCount() == 0) {
        pageControl_->setHidden(true);
        return;
    }
    pageControl_->setHidden(false);
    pageControl_->setNumberOfPages(numberOfPages(pictureCount()));
    pageControl_->setCurrentPage(currentPage());
}

void PicturesShowView::scrollViewDidEndDecelerating(ui::ScrollView&) {
    if (!pageControl_) initPageControl();
    if (pictureCount() == 0) return;
    pageControl_->setNumberOfPages(numberOfPages(pictureCount()));
    pageControl_->setCurrentPage(currentPage());
}

std::optional<int> PicturesShowView::numberOfSectionsInTableView(ui::TableView&) {
    return pictureCount() >= 4 ? 2 : 1;
}

int PicturesShowView::tableView_numberOfRowsInSection(ui::TableView&, int section) {
    if (section == 0) return 1;
    // One row per page after the first, so a second section exists only from four pictures on, and
    // the rows total numberOfPages minus one.
    return pictureCount() >= 4 ? (pictureCount() - 4) / 6 + 1 : 0;
}

std::optional<float> PicturesShowView::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                         const ui::IndexPath&) {
    return bounds().width();
}

std::shared_ptr<PicturesShowIcon> PicturesShowView::makeTile(const gfx::Rect& designFrame,
                                                             int tag) {
    auto tile = fnd::make<PicturesShowIcon>();
    std::weak_ptr<PicturesShowView> weak = self<PicturesShowView>();
    tile->initWithFrame_target_action(card_parts::rect(designFrame.x(), designFrame.y(),
                                                       designFrame.width(), designFrame.height()),
                                      weak,
                                      fnd::bindWeak(weak, &PicturesShowView::tapToShowBigPic));
    tile->setTag(tag);
    return tile;
}

std::shared_ptr<ui::TableViewCell> PicturesShowView::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    // Each section has its own identifier, so a three-tile first-page cell is never reused for a
    // six-tile page.
    const auto identifier = fnd::format("identify_%d", path.section);
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    const bool firstPage = path.section == 0;
    const int slots = firstPage ? 3 : 6;
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, identifier);
        turn_upright(*cell);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        if (firstPage) {
            // A 426-unit big tile on the left and two 212-unit tiles stacked at x 428, each 2
            // units apart.
            cell->contentView()->addSubview(makeTile({0, 0, 426, 426}, kFirstTileTag));
            cell->contentView()->addSubview(makeTile({428, 0, 212, 212}, kFirstTileTag + 1));
            cell->contentView()->addSubview(makeTile({428, 214, 212, 212}, kFirstTileTag + 2));
        } else {
            for (int j = 0; j < slots; ++j)
                cell->contentView()->addSubview(
                    makeTile({214.0f * (j % 3), 214.0f * (j / 3), 212, 212}, kFirstTileTag + j));
        }
    }
    if (!data_ || !data_->picturesShowObjArr()) return cell;
    const auto& pictures = *data_->picturesShowObjArr();
    const int n = static_cast<int>(pictures.size());
    // Row r of section 1 is page r + 1 and starts after the first page's three pictures and r
    // earlier pages of six: row 0 starts at 3, row 1 at 9.
    const int first = firstPage ? 0 : 6 * (path.row + 1) - 3;
    for (int j = 0; j < slots; ++j) {
        auto tile =
            std::dynamic_pointer_cast<PicturesShowIcon>(cell->viewWithTag(kFirstTileTag + j));
        if (!tile) continue;
        const int index = first + j;
        const auto picture = index < n ? pictures[index] : nullptr;
        if (!picture) {
            // Past the last picture: plain white, no addresses, nothing to open.
            tile->setImage(nullptr);
            tile->setIsDeleteImg(true);
            tile->setSmallImageUrl("");
            tile->setBigImageUrl("");
            continue;
        }
        const std::string& small = card_parts::text(picture->smallImageUrl());
        gfx::ImagePtr image;
        // Only addresses of at least 11 UTF-16 units are looked up; otherwise image stays null and
        // the placeholder shows.
        if (fnd::str::length16(small) >= kShortestSmallAddress)
            image = downloaded_head_picture(small);
        tile->setImage(image);
        tile->setSmallImageUrl(small);
        tile->setBigImageUrl(card_parts::text(picture->bigImageUrl()));
    }
    return cell;
}

void PicturesShowView::tapToShowBigPic(PicturesShowIcon& tile) {
    // An empty slot, or a picture the answer gave no big address, opens nothing.
    const std::string tapped = tile.bigImageUrl();
    if (tapped.empty() || !data_ || !data_->picturesShowObjArr()) return;
    auto delegate = delegate_.lock();
    if (!delegate) return;
    std::vector<std::string> all;
    for (const auto& picture : *data_->picturesShowObjArr())
        all.push_back(picture ? card_parts::text(picture->bigImageUrl()) : std::string());
    // Holds the view through the delegate call, which may release it.
    auto keep = self<PicturesShowView>();
    delegate->showBigPictureWithTapImgUrl_allImageUrlArr(tapped, all);
}

}  // namespace zorvan
