/*
 * An image view that downloads an image from a URL, drawing a white circular progress arc while
 * the transfer runs and a retry picture after any failure. A tap calls start, which does anything
 * only while the failed flag is set. Answers, network failures and progress reach the view through
 * callbacks bound to a weak pointer, and progress arrives by way of the main queue. request_ holds
 * the pending request id and is nonzero only while a request is outstanding; the destructor
 * cancels such a request. When an image decodes, the view clears its picture and hands the image
 * to the delegate; every other outcome reports failure.
 */
#include "kit/down_load_progress_img_view.h"

#include <numbers>

#include "fnd/dispatch.h"
#include "gfx/context.h"
#include "service/net_work_fun.h"
#include "service/picture_http.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

}  // namespace

std::shared_ptr<down_load_progress_img_view> down_load_progress_img_view::create(
    const gfx::Rect& frame, const std::string& url,
    std::weak_ptr<down_load_img_delegate> delegate) {
    auto view = fnd::make<down_load_progress_img_view>();
    view->setFrame(frame);
    view->url_ = url;
    view->delegate_ = std::move(delegate);
    view->setUserInteractionEnabled(true);
    std::weak_ptr<down_load_progress_img_view> weak =
        std::static_pointer_cast<down_load_progress_img_view>(view->shared_from_this());
    auto tap = fnd::make<ui::TapGestureRecognizer>();
    tap->addAction(fnd::bindWeak(weak, &down_load_progress_img_view::start));
    view->addGestureRecognizer(tap);
    return view;
}

down_load_progress_img_view::~down_load_progress_img_view() {
    if (request_ != 0) picture_http::client().cancel(request_);
}

void down_load_progress_img_view::start() {
    // Taps are ignored while a download is pending or after success, because failed_ is cleared
    // here and set again only by failed().
    if (!failed_) return;
    failed_ = false;
    setProgress(0);
    std::weak_ptr<down_load_progress_img_view> weak =
        std::static_pointer_cast<down_load_progress_img_view>(shared_from_this());
    request_ = net_work_fun::down_load_image_with_url_with_delegate_with_suc_with_fail(
        url_, fnd::bindWeak(weak, &down_load_progress_img_view::answered),
        fnd::bindWeak(weak, &down_load_progress_img_view::requestFailed), [weak](double fraction) {
            fnd::dispatch::async_main(
                fnd::bindWeak(weak, &down_load_progress_img_view::progressed, fraction));
        });
}

void down_load_progress_img_view::answered(const net::Response& answer) {
    // Cleared before acting, so progressed drops late progress updates and the destructor no
    // longer cancels a finished request.
    request_ = 0;
    // Only status 200 is decoded; any other status, such as 404, takes the failure path.
    if (answer.status == 200)
        succeeded(answer.body);
    else
        failed();
}

void down_load_progress_img_view::requestFailed() {
    request_ = 0;
    failed();
}

void down_load_progress_img_view::progressed(double fraction) {
    if (!failed_ && request_ != 0) setProgress(float(fraction));
}

void down_load_progress_img_view::setProgress(float fraction) {
    setImage(progressPicture(bounds().size, fraction));
}

void down_load_progress_img_view::succeeded(const std::string& body) {
    auto image = gfx::Image::decode(body);
    if (!image) {
        failed();
        return;
    }
    setImage(nullptr);
    auto self = shared_from_this();  // the delegate may remove us
    if (auto delegate = delegate_.lock()) delegate->down_load_img_success(image);
}

void down_load_progress_img_view::failed() {
    failed_ = true;
    setImage(retryPicture());
    auto self = shared_from_this();
    if (auto delegate = delegate_.lock()) delegate->down_load_img_fail();
}

gfx::ImagePtr down_load_progress_img_view::progressPicture(gfx::Size size, float fraction) {
    // A zero-sized view gets no picture, so setProgress clears the image.
    if (size.width <= 0 || size.height <= 0) return nullptr;
    gfx::Context c(size, 1, false);
    c.setStrokeColor(gfx::Color::whiteColor());
    c.setLineWidth(5);
    c.setLineCap(gfx::LineCap::Round);
    c.beginPath();
    c.moveTo({size.width / 2, 2.5f});
    // A radius of (width − 5)/2 keeps the 5-wide stroke inside the view. The arc runs from the top
    // (−π/2) to fraction·2π − π/2, so a fraction of 0.25 ends at angle 0.
    c.addArc({size.width / 2, size.height / 2}, (size.width - 5) / 2, -kPi / 2,
             fraction * 2 * kPi - kPi / 2, true);
    c.strokeCurrentPath();
    return c.makeImage();
}

gfx::ImagePtr down_load_progress_img_view::retryPicture() {
    gfx::Context c({50, 50}, 1, false);
    c.setStrokeColor(gfx::Color::whiteColor());
    c.setLineWidth(3);
    c.setLineCap(gfx::LineCap::Round);
    c.beginPath();
    c.moveTo({7.5f, 25});
    c.addArc({25, 25}, 17.5f, -kPi, 1.5079645f, true);
    c.lineTo({32.5f, 35});
    c.lineTo({25, 42.5f});
    c.lineTo({32.5f, 45.5f});
    c.strokeCurrentPath();
    return c.makeImage();
}

}  // namespace zorvan
