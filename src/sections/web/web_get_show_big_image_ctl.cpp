/*
 * Collects the image URLs from "img_arr" and opens a full-screen browser over the root view at the
 * requested image. The browser is kept in `browser_` until its stop callback removes it.
 */
#include "sections/web/web_get_show_big_image_ctl.h"

#include <cstdint>

#include "fnd/json.h"
#include "fnd/run_loop.h"
#include "fnd/str.h"
#include "kit/GRTableViewHandlerModel.h"
#include "ui/view_controller.h"

namespace zorvan {

void web_get_show_big_image_ctl::execute() {
    std::vector<std::string> urls;
    const auto& pictures = fnd::json::member(info(), "img_arr");
    if (pictures.is_array())
        for (const auto& picture : pictures) {
            // Entries that are not objects, or whose "url" is missing or null, are skipped.
            if (!picture.is_object() || !picture.contains("url") || picture["url"].is_null())
                continue;
            std::string url = fnd::json::textValue(picture["url"]);
            // A URL that reads as the text "<null>" is also dropped.
            if (url != "<null>") urls.push_back(url);
        }
    auto root = root_view();
    // Nothing is shown with no usable URL or no root view, which also keeps the modulo below from
    // dividing by zero.
    if (urls.empty() || !root) return;
    // Casting to 32 bits and taking the modulo keeps any index in range. For example, "5" with 3
    // images opens row 2, and "-1" becomes 4294967295, whose remainder by 3 is 0.
    auto index = static_cast<std::uint32_t>(fnd::str::longLongValue(param("index")));
    auto model = std::make_shared<GRTableViewHandlerModel>();
    model->setTableViewFirstShowRow(static_cast<int>(index % urls.size()));
    model->setPageControlType(0);
    model->setImageCachePathType(0);
    browser_ = GRTableViewHandler::create(
        root->view()->bounds(), std::dynamic_pointer_cast<GRTableViewHandlerDelegate>(self()),
        model);
    browser_->setImageArr(std::move(urls));
    root->view()->addSubview(browser_);
}

void web_get_show_big_image_ctl::imagePreviewStop(GRTableViewHandler& browser) {
    // Ignores stop callbacks from any browser other than the current one.
    if (browser_.get() != &browser) return;
    // Clears `browser_` first, then defers the last release to the run loop, so the browser is not
    // freed inside its own callback.
    auto done = std::move(browser_);
    done->removeFromSuperview();
    fnd::RunLoop::releaseLater(done);
}

}  // namespace zorvan
