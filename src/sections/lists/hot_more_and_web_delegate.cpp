/*
 * Forwards a ranked list's record only to a navigation that implements hot_more_and_web_delegate,
 * and reports whether it did.
 */
#include "sections/lists/hot_more_and_web_delegate.h"

#include "kit/nav_request_delegate.h"

namespace zorvan {

bool open_hot_more_view(const std::shared_ptr<nav_request_delegate>& navigation,
                        const std::shared_ptr<GRHotRankData>& data) {
    auto answering = std::dynamic_pointer_cast<hot_more_and_web_delegate>(navigation);
    if (!answering) return false;
    answering->open_hot_more_view_by_data(data);
    return true;
}

}  // namespace zorvan
