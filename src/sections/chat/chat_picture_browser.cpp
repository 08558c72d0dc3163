/*
 * Lays a GRTableViewHandler over a view with the picture list and a start row, and keeps it in
 * browser_. On stop it takes the handler off the view and hands its release to the run loop.
 */
#include "sections/chat/chat_picture_browser.h"

#include <algorithm>

#include "fnd/run_loop.h"
#include "kit/GRTableViewHandlerModel.h"

namespace zorvan {

void chat_picture_browser::open(ui::View& over, std::weak_ptr<GRTableViewHandlerDelegate> delegate,
                                std::vector<std::string> pictures, const std::string& tapped,
                                int otherwise) {
    if (pictures.empty()) return;
    const auto hit = std::find(pictures.begin(), pictures.end(), tapped);
    auto data = fnd::make<GRTableViewHandlerModel>();
    // The start row is the tapped picture's index, so a tapped third entry gives 2. When the
    // picture is absent, otherwise is used as given.
    data->setTableViewFirstShowRow(hit != pictures.end() ? static_cast<int>(hit - pictures.begin())
                                                         : otherwise);
    data->setPageControlType(1);
    data->setImageCachePathType(1);
    browser_ = GRTableViewHandler::create(over.bounds(), std::move(delegate), data);
    browser_->setImageArr(std::move(pictures));
    over.addSubview(browser_);
}

void chat_picture_browser::stop(GRTableViewHandler& handler) {
    handler.removeFromSuperview();
    // Only the browser held here is released, and only later, because stop is reached from the
    // handler's own call and must not destroy it mid-call.
    if (browser_.get() == &handler) fnd::RunLoop::releaseLater(std::move(browser_));
}

}  // namespace zorvan
