/*
 * Builds the discover page's style grid as a two-row table turned sideways, one row per page, and
 * fills each page with up to eight GRStyleIcon buttons taken from GRStyleCategoryData by index.
 * The view is its own table data source and delegate. Each page's cell is built once. A tap on an
 * icon becomes a GRSearchSortData handed to the tag delegate, and the end of each drag or glide
 * moves the page dots.
 */
#include "sections/lists/GRStyleCategoryView.h"

#include <algorithm>
#include <numbers>

#include "base/upload/uploadlib/drosk/CLReporting.h"
#include "fnd/format.h"
#include "gfx/affine_transform.h"
#include "kit/GRPageControl.h"
#include "kit/NSColor.h"
#include "kit/create_active_factory.h"
#include "kit/sideways_pager.h"
#include "sections/lists/GRSearchSortData.h"
#include "sections/lists/GRStyleCategoryData.h"
#include "sections/lists/GRStyleIcon.h"
#include "ui/label.h"
#include "ui/table_view.h"
#include "ui/table_view_cell.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

namespace {

using factory = create_active_factory;

// Reporting event code sent with the tapped style's name.
constexpr int kStyleTapEvent = 1220007;

// Returns the entry at index, or a shared empty text when that list is shorter. Only the name list
// sets the style count, so the other four lists may be shorter without going out of range; for
// example, three ids and index 4 give the empty text.
const std::string& styleEntry(const std::vector<std::string>& texts, int index) {
    static const std::string none;
    return index < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(index)] : none;
}

// Builds a grey, rounded, bordered box at the given design frame, with a centred grey label
// filling it, for the free places of page 1.
std::shared_ptr<ui::View> makeComingSoonPlace(const gfx::Rect& designFrame) {
    auto place = fnd::make<ui::View>(factory::set_sub_frame(designFrame));
    place->layer().setCornerRadius(design_units(55));
    place->layer().setBorderWidth(design_units(2));
    place->layer().setBorderColor(gfx::Color::rgb255(230, 230, 230));
    auto label =
        fnd::make<ui::Label>(gfx::Rect(0, 0, place->frame().width(), place->frame().height()));
    label->setBackgroundColor(gfx::Color::clearColor());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setText("即将开启");
    label->setTextColor(NSColor::HexadecimalColor("e6e6e6"));
    label->setFont(gfx::Font::systemFont(design_units(24)));
    place->addSubview(label);
    return place;
}

}  // namespace

void GRStyleCategoryView::initWithFrame_data(const gfx::Rect& frame,
                                             std::shared_ptr<GRStyleCategoryData> data) {
    setFrame(frame);
    // Stored before the page dots are set up, since pageCountForDots reads it through styleCount.
    data_ = std::move(data);
    auto self = std::static_pointer_cast<GRStyleCategoryView>(shared_from_this());

    // Built with the width and height swapped and turned back by a quarter turn, so that its
    // rows run from left to right.
    const float w = frame.width();
    const float h = frame.height();
    tableView_ = make_sideways_pager({0, 0, w, h});
    // The view serves as both data source and delegate, so the table's row count, row heights,
    // cells and scroll ends all come from the methods below.
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    addSubview(tableView_);

    // Dot strip 14 units high across the full width, its top 34 units above the view's bottom.
    pageControl_ = GRPageControl::create(gfx::Rect(0, h - design_units(34), w, design_units(14)));
    pageControl_->setRadius(design_units(7));
    pageControl_->setSelectedRadius(design_units(7));
    pageControl_->setDotInterval(design_units(28));
    pageControl_->setSelectedColor(gfx::Color::rgb255(255, 164, 187));
    pageControl_->setNormalColor(gfx::Color::rgb255(238, 238, 238));
    // The count is read again only when a scroll ends.
    pageControl_->setNumberOfPages(pageCountForDots());
    pageControl_->setCurrentPage(0);
    addSubview(pageControl_);
}

std::shared_ptr<GRStyleCategoryView> GRStyleCategoryView::create(
    const gfx::Rect& frame, std::shared_ptr<GRStyleCategoryData> data) {
    auto view = fnd::make<GRStyleCategoryView>();
    view->initWithFrame_data(frame, std::move(data));
    return view;
}

int GRStyleCategoryView::styleCount() const {
    // Only the name list is counted; with no data the grid is empty.
    return data_ ? static_cast<int>(data_->styleNameArray().size()) : 0;
}

int GRStyleCategoryView::pageCountForDots() const {
    // Example: 5 styles give one dot, 12 give two.
    return styleCount() < 9 ? 1 : 2;
}

int GRStyleCategoryView::tableView_numberOfRowsInSection(ui::TableView&, int) {
    // Always two rows, one per page, whatever the style count.
    return kPages;
}

std::optional<float> GRStyleCategoryView::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                            const ui::IndexPath&) {
    // Each row is as long as the view is wide, so once turned each page spans the view's width.
    return frame().width();
}

std::shared_ptr<ui::TableViewCell> GRStyleCategoryView::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    // Row 0 and row 1 get distinct identifiers, so a reused cell never shows the other page's
    // icons.
    const std::string identifier = fnd::format("styleCategory_%d", path.row);
    // A page is built once and then reused unchanged.
    if (auto cell = table.dequeueReusableCellWithIdentifier(identifier)) return cell;
    auto cell = customCellWithIdentify_indexPath(identifier, path);
    // No selection highlight; taps are handled by the icons.
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

std::shared_ptr<ui::TableViewCell> GRStyleCategoryView::customCellWithIdentify_indexPath(
    const std::string& identifier, const ui::IndexPath& path) {
    auto cell = fnd::make<ui::TableViewCell>();
    cell->initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, identifier);
    // Turns the cell's content back against the table's quarter turn so the icons stand upright.
    turn_upright(*cell);

    const int page = path.row;
    // Styles past sixteen are dropped: 20 styles give count 16.
    const int count = std::min(styleCount(), kPages * kPlacesPerPage);
    // Placeholders only on the second page of a grid that reaches it.
    const bool comingSoon = page == 1 && count >= kPlacesPerPage;
    std::weak_ptr<GRStyleCategoryView> weak = self<GRStyleCategoryView>();
    for (int place = 0; place < kPlacesPerPage; ++place) {
        // Index into the data lists; page 1, place 3 gives n = 11.
        const int n = page * kPlacesPerPage + place;
        // Four columns 150 apart from x 40 and two rows 130 apart from y 30, each 110 square, in
        // design coordinates; place 5 gives (190, 160).
        const gfx::Rect designFrame{40.0f + 150.0f * static_cast<float>(place % 4),
                                    30.0f + 130.0f * static_cast<float>(place / 4), 110, 110};
        // With count 11, page 1 shows styles 8 to 10 in places 0 to 2 and placeholders in places 3
        // to 7. With count 5, page 0 leaves places 5 to 7 empty and page 1 stays blank.
        if (n < count) {
            auto icon =
                GRStyleIcon::create(factory::set_sub_frame(designFrame),
                                    fnd::bindWeak(weak, &GRStyleCategoryView::tapStyleIcon), 0);
            icon->setStyleNameStr(styleEntry(data_->styleNameArray(), n));
            icon->setStyleIdStr(styleEntry(data_->styleIdArray(), n));
            icon->setStyle_url(styleEntry(data_->style_url_array(), n));
            icon->setDmId(styleEntry(data_->styleDmidArr(), n));
            icon->setTemplateId(styleEntry(data_->styleTemplateIdArr(), n));
            icon->setTextColor(gfx::Color::rgb255(255, 73, 120));
            icon->setTextFont(gfx::Font::systemFont(design_units(28)));
            cell->contentView()->addSubview(icon);
        } else if (comingSoon) {
            cell->contentView()->addSubview(makeComingSoonPlace(designFrame));
        }
    }
    return cell;
}

void GRStyleCategoryView::tapStyleIcon(ui::GestureRecognizer& tap) {
    // The recogniser's view is the tapped icon; any other view is ignored.
    auto* icon = dynamic_cast<GRStyleIcon*>(tap.view());
    if (!icon) return;
    // Makes the icon's statistics ids the pending click before the tap is reported.
    icon->setStatisticsInfo();
    CLReporting::sharedInstance()->pushEvent_paraString(
        kStyleTapEvent, fnd::format("str=%@", icon->styleNameStr()));
    // The record carries the style's name and link, an empty key word and type 0, the style list;
    // the style id is left unset.
    auto search = fnd::make<GRSearchSortData>();
    search->setFoundStyleStr(icon->styleNameStr());
    search->setKeyWord("");
    search->setFoundStyleUrl(icon->style_url());
    search->setSearchSortCtlType(0);
    // Nothing is handed on if the delegate is gone.
    if (auto delegate = tag_delegate_.lock()) delegate->tag_style_icon_by_data(search);
}

void GRStyleCategoryView::updatePageDots() {
    if (!pageControl_) {
        pageControl_ = GRPageControl::create(
            gfx::Rect(0, frame().height() - design_units(34), frame().width(), design_units(14)));
        addSubview(pageControl_);
    }
    // Takes the page whose row lies at the content offset; if no row is found there, page 0 is
    // shown.
    auto path = tableView_->indexPathForRowAtPoint(tableView_->contentOffset());
    pageControl_->setNumberOfPages(pageCountForDots());
    pageControl_->setCurrentPage(path ? path->row : 0);
}

// A drag can end without gliding, so the dots are updated here as well as when a glide stops.
void GRStyleCategoryView::scrollViewDidEndDragging_willDecelerate(ui::ScrollView&, bool) {
    updatePageDots();
}

void GRStyleCategoryView::scrollViewDidEndDecelerating(ui::ScrollView&) {
    updatePageDots();
}

}  // namespace zorvan
