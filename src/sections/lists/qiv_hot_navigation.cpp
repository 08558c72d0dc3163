/*
 * Routes the home section's requests. Each opener builds a screen, gives it requests() as its
 * navigation delegate and pushes it. Openers that need the service first check NetworkUnit and
 * show the "no network" notice instead.
 */
#include "sections/lists/qiv_hot_navigation.h"

#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "gfx/color.h"
#include "kit/create_active_factory.h"
#include "sections/lists/FoundSearchSortController.h"
#include "sections/lists/KeySearchSortController.h"
#include "sections/lists/SearchKeyController.h"
#include "sections/lists/qiv_hot_city_ctl.h"
#include "service/GRHotRankData.h"

namespace zorvan {

void qiv_hot_navigation::viewDidLoad() {
    base_model_nav_ctl::viewDidLoad();
    // A light grey of 234 on the 0 to 255 scale for every channel.
    const float grey = 234.0f / 255.0f;
    view()->setBackgroundColor(gfx::Color::rgba(grey, grey, grey, 1));
    view()->setOpaque(true);
}

void qiv_hot_navigation::show_qiv_web_view() {
    popToRootViewControllerAnimated(true);
}

void qiv_hot_navigation::close_view() {
    // The first screen is never popped; with only it left, the whole navigation view is hidden
    // instead.
    if (viewControllers().size() > 1) {
        popViewControllerAnimated(true);
        return;
    }
    view()->setHidden(true);
}

void qiv_hot_navigation::open_hot_more_view_by_data(const std::shared_ptr<GRHotRankData>& data) {
    if (NetworkUnit::sharedInstance()->isNetworkDisable()) {
        create_active_factory::showAlterWithTitle("没网络!");
        return;
    }
    if (data) open_web_from_set_with_url(data->queryStyleStr());
}

void qiv_hot_navigation::open_search_view_by_data(const std::shared_ptr<GRSearchSortData>& data) {
    if (NetworkUnit::sharedInstance()->isNetworkDisable()) {
        create_active_factory::showAlterWithTitle("没网络!");
        return;
    }
    if (!data) return;
    std::shared_ptr<SearchSortControllerBase> screen;
    // Any other kind returns before a screen is built, so nothing is pushed.
    if (data->searchSortCtlType() == GRSearchSortData::kKeywordList)
        screen = std::make_shared<KeySearchSortController>();
    else if (data->searchSortCtlType() == GRSearchSortData::kStyleList)
        screen = std::make_shared<FoundSearchSortController>();
    else
        return;  // a kind with no result list
    screen->initWithData(data);
    // The same requests() object serves as both navigation and web delegate.
    screen->setNav_delegate(requests());
    screen->setWeb_delegate(requests());
    push(screen);
}

void qiv_hot_navigation::open_hot_city_by_data_delegate(
    const nlohmann::json& data, std::weak_ptr<qiv_hot_choose_city_delegate> delegate) {
    auto screen = fnd::make<qiv_hot_city_ctl>();
    screen->init_with_data(data);
    screen->setNav_delegate(requests());
    // The chosen city goes straight to the caller's delegate, not through this navigation.
    screen->setCity_delegate(std::move(delegate));
    push(screen);
}

void qiv_hot_navigation::open_search_view() {
    auto screen = fnd::make<SearchKeyController>();
    screen->clostNavDelegate = requests();
    screen->search_delegate = requests();
    push(screen);
}

}  // namespace zorvan
