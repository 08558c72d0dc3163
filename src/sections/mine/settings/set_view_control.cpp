/*
 * Runs the older cache page. init records the chat and web image cache folders with their titles
 * and zero sizes, builds the view and starts measuring the folders. The measured sizes come back
 * through over_check, which copies them by position and reloads the table. A row tap empties that
 * row's folder; when that finishes, the row's size is set to zero and the table reloads. The page
 * is both data source and delegate of its own table, and the destructor detaches both before the
 * page goes away.
 */
#include "sections/mine/settings/set_view_control.h"

#include "fnd/format.h"
#include "fnd/sandbox.h"
#include "kit/create_active_factory.h"
#include "sections/mine/settings/cache_folder_work.h"
#include "sections/mine/settings/my_set_view_control.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

// One reuse identifier serves every row, as both rows use the same Value1 layout.
constexpr const char* kOldCacheCellId = "set_data_src";
// Height of the top bar in design units; the table starts right below it.
constexpr float kBarUnits = 88;

}  // namespace

set_view_control::~set_view_control() {
    if (set_tbl_view_) {
        set_tbl_view_->setDataSource({});
        set_tbl_view_->setDelegate({});
    }
}

void set_view_control::init() {
    cache_array_ = {fnd::Sandbox::documentsPath(my_set_view_control::kChatCacheDir),
                    fnd::Sandbox::documentsPath(my_set_view_control::kWebCacheDir)};
    title_array_ = {"消除聊天图片缓存", "消除网页图片缓存"};
    size_array_ = {0, 0};
    view();
    // The lambda holds the page strongly, so the page outlives the measurement and receives its
    // sizes.
    cache_folder_work::measure(
        cache_array_,
        [page = self<set_view_control>()](std::vector<double> sizes) { page->over_check(sizes); });
}

void set_view_control::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(gfx::Color::whiteColor());
    // The bar sits below the status bar overlap, so the table's top is that overlap plus the bar
    // height.
    const float top = ui::Screen::main().statusBarOverlap();
    const float width = root->bounds().width();

    top_bar_ = fnd::make<ui::ImageView>(gfx::Rect{0, top, width, design_units(kBarUnits)});
    if (auto tile = gfx::Image::named("message_top_bar_bg.png"))
        top_bar_->setBackgroundColor(gfx::Color::pattern(tile));
    top_bar_->setUserInteractionEnabled(true);
    root->addSubview(top_bar_);

    title_label_ =
        fnd::make<ui::Label>(gfx::Rect{0, 0, design_units(640), design_units(kBarUnits)});
    title_label_->setText("设置");
    title_label_->setTextAlignment(gfx::TextAlignment::Center);
    title_label_->setFont(gfx::Font::systemFont(design_units(34)));
    title_label_->setTextColor(gfx::Color::rgb255(254, 34, 84));
    title_label_->setBackgroundColor(gfx::Color::clearColor());
    top_bar_->addSubview(title_label_);

    back_button_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    back_button_->setFrame({0, 0, design_units(140), design_units(kBarUnits)});
    back_button_->setImage_forState(gfx::Image::named("message_back.png"),
                                    ui::ControlState::Normal);
    back_button_->setImage_forState(gfx::Image::named("message_back_over.png"),
                                    ui::ControlState::Highlighted);
    back_button_->addTarget(self<set_view_control>(), &set_view_control::xx_action,
                            ui::ControlEvent::TouchUpInside);
    top_bar_->addSubview(back_button_);

    const float tableTop = top + design_units(kBarUnits);
    // The table fills the rest of the root view. For example, with a 568-point root, a 20-point
    // overlap and a bar of 44 points, it starts at 64 and is 504 high.
    set_tbl_view_ =
        fnd::make<ui::TableView>(gfx::Rect{0, tableTop, width, root->bounds().height() - tableTop},
                                 ui::TableViewStyle::Plain);
    set_tbl_view_->setSeparatorColor(gfx::Color::rgb255(204, 204, 204));
    set_tbl_view_->setDataSource(self<set_view_control>());
    set_tbl_view_->setDelegate(self<set_view_control>());
    root->addSubview(set_tbl_view_);
}

void set_view_control::over_check(const std::vector<double>& sizes) {
    // Copies only up to the shorter of the two lists, so a result with more or fewer entries never
    // indexes past the rows.
    for (std::size_t i = 0; i < sizes.size() && i < size_array_.size(); ++i)
        size_array_[i] = sizes[i];
    // Before the table exists this only stores the sizes, which the first load then shows.
    if (set_tbl_view_) set_tbl_view_->reloadData();
}

void set_view_control::xx_action() {
    dismissModalViewControllerAnimated(true);
}

int set_view_control::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return int(cache_array_.size());
}

std::optional<float> set_view_control::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                         const ui::IndexPath&) {
    return design_units(90);
}

std::shared_ptr<ui::TableViewCell> set_view_control::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kOldCacheCellId);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, kOldCacheCellId);
    const std::size_t row = std::size_t(path.row);
    // Text is set only for rows that have a title; size_array_ has the same length, so this check
    // also guards the size lookup.
    if (row < title_array_.size()) {
        cell->textLabel()->setText(title_array_[row]);
        // Sizes show in megabytes with two decimals: 3.456 becomes "3.46MB".
        cell->detailTextLabel()->setText(fnd::format("%.2fMB", size_array_[row]));
    }
    cell->setBackgroundColor(gfx::Color::whiteColor());
    return cell;
}

void set_view_control::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                         const ui::IndexPath& path) {
    // Taps outside the folder list are ignored before any folder is indexed.
    if (path.row < 0 || path.row >= int(cache_array_.size())) return;
    const std::size_t row = std::size_t(path.row);
    // The row is captured by value, so the completion zeroes the size of the row that was tapped;
    // the page is kept alive until then.
    cache_folder_work::clear(cache_array_[row], [page = self<set_view_control>(), row] {
        page->size_array_[row] = 0;
        if (page->set_tbl_view_) page->set_tbl_view_->reloadData();
    });
}

}  // namespace zorvan
