#include "UtilityTableControl/hot_more_and_web_delegate.h"

#include "UtilityTableControl/GRHotRankData.h"
#include "UtilityTableControl/qiv_hot_navigation.h"

namespace zorvan {

namespace {

// Whether a navigation class declares the request itself, with or without this interface.
template <class Navigation>
concept answers_hot_more = requires(Navigation& n, const std::shared_ptr<GRHotRankData>& d) {
    n.open_hot_more_view_by_data(d);
};

// Only a template discards the call when the class lacks it.
template <class Navigation>
bool openThroughOwnMethod(const std::shared_ptr<nav_request_delegate>& navigation,
                          const std::shared_ptr<GRHotRankData>& data) {
    if constexpr (answers_hot_more<Navigation>) {
        if (auto own = std::dynamic_pointer_cast<Navigation>(navigation)) {
            own->open_hot_more_view_by_data(data);
            return true;
        }
    }
    return false;
}

}  // namespace

bool open_hot_more_view(const std::shared_ptr<nav_request_delegate>& navigation,
                        const std::shared_ptr<GRHotRankData>& data) {
    if (auto answering = std::dynamic_pointer_cast<hot_more_and_web_delegate>(navigation)) {
        answering->open_hot_more_view_by_data(data);
        return true;
    }
    return openThroughOwnMethod<qiv_hot_navigation>(navigation, data);
}

}  // namespace zorvan
