/*
 * Runs one user's evaluations screen. init_with_id_with_frame creates the model, registers itself
 * as the model's delegate, builds the top bar and table, adds a hidden tip container and asks for
 * the first page. The model's callbacks set the loading-row and end flags, reload the table and,
 * on empty or failed results, put a status tip into the container. Table rows are the model's
 * records plus the loading row. Scrolling past the content's end asks for the next page until a
 * short page marks the end.
 */
#include "sections/mine/qiv_model_pj_ctl.h"

#include "fnd/json.h"
#include "fnd/selector_table.h"
#include "fnd/str.h"
#include "kit/GRLabelTool.h"
#include "kit/GRMsgStatusTipView.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "sections/mine/qiv_model_pj_cell.h"
#include "ui/screen.h"
#include "ui/view.h"

namespace zorvan {

namespace {

float pjStatusHeight() {
    auto& screen = ui::Screen::main();
    return screen.statusBarOverlap();
}

}  // namespace

// Tips carry their action as a name; this table turns "reload_pj_data" and "nothing" into methods,
// so any name passed to showTip has to be listed here.
const fnd::SelectorTable& qiv_model_pj_ctl::table() {
    static const fnd::SelectorTable t =
        fnd::SelectorTable()
            .add("reload_pj_data", &qiv_model_pj_ctl::reload_pj_data)
            .add("nothing", &qiv_model_pj_ctl::nothing);
    return t;
}

// Clears the table's data source and delegate so the table stops calling back into this
// controller.
qiv_model_pj_ctl::~qiv_model_pj_ctl() {
    if (model_pj_tbl_) {
        model_pj_tbl_->setDataSource({});
        model_pj_tbl_->setDelegate({});
    }
    // A fetch still on its way keeps the model alive and reports to nobody.
    if (pj_model_) pj_model_->setModel_delegate({});
}

void qiv_model_pj_ctl::init_with_id_with_frame(const std::string& userId, const gfx::Rect& frame) {
    view()->setFrame(frame);
    userId_ = userId;
    plus_loading_row_ = 0;
    is_end_data_ = false;
    pj_model_ = qiv_model_pj_model::create(userId);
    // The delegate is set before the first fetch so the fetch's start callback already reaches
    // this controller.
    pj_model_->setModel_delegate(self<qiv_model_pj_ctl>());
    init_view();
    // The container copies the table's frame, so tips cover the list but not the top bar; it needs
    // init_view to have run first.
    tip_ = fnd::make<ui::View>(model_pj_tbl_->frame());
    tip_->setHidden(true);
    view()->addSubview(tip_);
    // The fetch comes last because an offline result calls showTip, which uses tip_.
    pj_model_->fetch_more_data();
}

void qiv_model_pj_ctl::init_view() {
    auto root = view();
    root->setBackgroundColor(gfx::Color::whiteColor());
    const float status = pjStatusHeight();
    const float width = ui::Screen::main().bounds().width();
    top_bar_ = kitrel_top_bar::create(
        {0, status, width, design_units(88)}, gfx::Image::named("message_back.png"),
        gfx::Image::named("message_back_over.png"), nullptr, nullptr, kTitle);
    top_bar_->setTop_delegate(self<qiv_model_pj_ctl>());
    root->addSubview(top_bar_);

    // The table starts below the status-bar overlap plus the 88-unit top bar and fills the rest of
    // the root's height.
    const float top = status + design_units(88);
    model_pj_tbl_ = fnd::make<ui::TableView>(
        gfx::Rect{0, top, root->bounds().width(), root->bounds().height() - top},
        ui::TableViewStyle::Plain);
    model_pj_tbl_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    model_pj_tbl_->setDataSource(self<qiv_model_pj_ctl>());
    model_pj_tbl_->setDelegate(self<qiv_model_pj_ctl>());
    root->addSubview(model_pj_tbl_);
}

void qiv_model_pj_ctl::close_view() {
    fnd::withDelegate(model_pj_delegate_, [](nav_request_delegate& d) { d.close_view(); });
}

void qiv_model_pj_ctl::qiv_top_bar_select_left() {
    close_view();
}

void qiv_model_pj_ctl::reload_pj_data() {
    // Only the container is hidden; the old tip stays inside it until showTip replaces it.
    tip_->setHidden(true);
    pj_model_->fetch_more_data();
}

std::shared_ptr<GRMsgStatusTipView> qiv_model_pj_ctl::currentTip() const {
    // showTip leaves at most one subview, so the last one is the tip.
    if (!tip_ || tip_->subviews().empty()) return nullptr;
    return std::dynamic_pointer_cast<GRMsgStatusTipView>(tip_->subviews().back());
}

void qiv_model_pj_ctl::reloadTable() {
    if (model_pj_tbl_) model_pj_tbl_->reloadData();
}

void qiv_model_pj_ctl::showTip(int tipType, const std::string& action, bool whiteBackground) {
    // One tip at a time: an earlier one would otherwise stay under the new one.
    for (const auto& old : std::vector<std::shared_ptr<ui::View>>(tip_->subviews()))
        old->removeFromSuperview();
    auto tip = GRMsgStatusTipView::create({{0, 0}, tip_->bounds().size}, tipType, self(), action);
    if (whiteBackground) tip->setBackgroundColor(gfx::Color::whiteColor());
    tip->setTipType(tipType);
    tip->setHidden(false);
    tip_->addSubview(tip);
    tip_->setHidden(false);
    // Keeps the tip above any view added to the root after the container.
    view()->bringSubviewToFront(tip_.get());
}

// ---- Model ---------------------------------------------------------------------------------

void qiv_model_pj_ctl::fetch_pj_new_data_start() {
    // The extra row has no record, so cellForRow gives it the loading cell.
    plus_loading_row_ = 1;
    reloadTable();
}

void qiv_model_pj_ctl::fetch_pj_new_data_success(bool end) {
    plus_loading_row_ = 0;
    is_end_data_ = end;
    reloadTable();
    // A tip appears only when there are no records at all; an empty page after earlier pages
    // leaves the list as it is.
    if (pj_model_->fetch_model_pj_count() == 0)
        showTip(GRMsgStatusTipView::NoContent, "nothing", false);
}

void qiv_model_pj_ctl::fetch_pj_new_data_end_fail() {
    plus_loading_row_ = 0;
    reloadTable();
    // With records already shown, a failure only removes the loading row; scrolling to the end
    // tries again, since the end flag is not set.
    if (pj_model_->fetch_model_pj_count() == 0)
        showTip(GRMsgStatusTipView::NoNetwork, "reload_pj_data", false);
}

void qiv_model_pj_ctl::fetch_network_disable() {
    plus_loading_row_ = 0;
    reloadTable();
    // Unlike a fetch failure, going offline shows the tip even over a filled list, on white so the
    // rows do not show through.
    showTip(GRMsgStatusTipView::NoNetwork, "reload_pj_data", true);
}

// ---- Table ---------------------------------------------------------------------------------

float qiv_model_pj_ctl::rowHeightForComment(const std::string& comment) {
    // Measures the comment at the label's width and font with no line limit (9999 caps the
    // height). The extra 166 units cover the name above and the time below, as in the cell.
    const gfx::Size text = GRLabelTool::contentSizeWithLabelSize_text_font_numberOfLines_alignment(
        {design_units(580), design_units(9999)}, comment, gfx::Font::systemFont(design_units(28)),
        0, gfx::TextAlignment::Left);
    return design_units(166) + text.height;
}

int qiv_model_pj_ctl::litStars(const nlohmann::json& record) {
    // The rating is clamped, so "7" lights 5 stars and "-2" lights 0.
    const int rating = fnd::str::intValue(fnd::json::text(record, "rating"));
    return std::clamp(rating, 0, qiv_model_pj_cell::kStarCount);
}

int qiv_model_pj_ctl::tableView_numberOfRowsInSection(ui::TableView&, int) {
    // plus_loading_row_ is 0 or 1: ten records with a page on its way make 11 rows.
    return (pj_model_ ? pj_model_->fetch_model_pj_count() : 0) + plus_loading_row_;
}

std::optional<float> qiv_model_pj_ctl::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& path) {
    auto record = pj_model_->fetct_model_info_at_index(path.row);
    // A row past the records is the loading row, at the fixed 100 units its refresh uses.
    if (!record) return design_units(100);
    return rowHeightForComment(fnd::json::text(*record, "comment"));
}

std::shared_ptr<ui::TableViewCell> qiv_model_pj_ctl::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCell<qiv_model_pj_cell>(kCellId);
    if (!cell) cell = qiv_model_pj_cell::create(kCellId);
    // Removes a progress picture that an earlier loading use of this reused cell may have left.
    general_fun::dismiss_progress_in_view(cell);
    auto record = pj_model_->fetct_model_info_at_index(path.row);
    if (!record) {
        cell->refresh_tbl_with_animate_loading_with_h(design_units(100));
        return cell;
    }
    const std::string comment = fnd::json::text(*record, "comment");
    cell->refresh_tbl_with_name_time_with_content_with_level_with_h(
        fnd::json::text(*record, "u_name"), fnd::json::text(*record, "time"), comment,
        litStars(*record), rowHeightForComment(comment));
    return cell;
}

void qiv_model_pj_ctl::scrollViewDidScroll(ui::ScrollView& scroll) {
    if (is_end_data_) return;
    // For example, offset 900 plus height 600 is 1500, beyond a content height of 1400, so the
    // next page is asked for. The model ignores the call while a fetch runs.
    if (scroll.contentOffset().y + scroll.bounds().height() > scroll.contentSize().height)
        pj_model_->fetch_more_data();
}

}  // namespace zorvan
