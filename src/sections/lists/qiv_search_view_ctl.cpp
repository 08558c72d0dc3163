/*
 * Builds the search page and routes its bar's buttons. The back button closes the page through the
 * navigation delegate, and the search button wraps the typed word in a list-style hand-over record
 * for the search delegate.
 */
#include "sections/lists/qiv_search_view_ctl.h"

#include "fnd/json.h"
#include "gfx/image.h"
#include "kit/create_active_factory.h"
#include "sections/lists/GRSearchSortData.h"
#include "ui/screen.h"

namespace zorvan {

void qiv_search_view_ctl::init_with_frame(const gfx::Rect& frame) {
    view()->setFrame(frame);
    view()->setBackgroundColor(gfx::Color::white(234.f / 255));
    auto& screen = ui::Screen::main();
    // The bar sits just below the status bar, is 88 design units tall, and spans the frame's
    // width.
    const float status = screen.statusBarOverlap();
    searchBar_ = qiv_hot_search_bar::create(
        {0, status, frame.size.width, design_units(88)}, gfx::Image::named("message_back.png"),
        gfx::Image::named("message_back_over.png"), gfx::Image::named("search_default.png"),
        gfx::Image::named("search_default_over.png"), kTitle);
    searchBar_->setTop_delegate(self<qiv_search_view_ctl>());
    view()->addSubview(searchBar_);
}

void qiv_search_view_ctl::close_view() {
    // Nothing happens once the navigation delegate is gone; the same holds for the search delegate
    // below.
    if (auto nav = nav_delegate.lock()) nav->close_view();
}

void qiv_search_view_ctl::qiv_top_bar_select_left() {
    close_view();
}

void qiv_search_view_ctl::qiv_top_bar_select_right(const nlohmann::json& info) {
    auto data = fnd::make<GRSearchSortData>();
    // An empty style string means the result list filters by the word alone.
    data->setFoundStyleStr("");
    data->setKeyWord(fnd::json::text(info, qiv_hot_search_bar::kKeyWordKey));
    data->setSearchSortCtlType(GRSearchSortData::kStyleList);
    if (auto nav = search_delegate.lock()) nav->open_search_view_by_data(data);
}

}  // namespace zorvan
