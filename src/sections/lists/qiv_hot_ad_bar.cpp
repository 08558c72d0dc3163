/*
 * Passes the tapped row's index to the bar delegate through fnd::withDelegate.
 */
#include "sections/lists/qiv_hot_ad_bar.h"

namespace zorvan {

void qiv_hot_ad_bar::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    fnd::withDelegate(bar_delegate_, [&path](auto& d) { d.qiv_hot_ad_bar_select_idx(path.row); });
}

}  // namespace zorvan
