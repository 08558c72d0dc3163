#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/image.h"
#include "ui/image_view.h"

namespace net {
struct Response;
}

namespace zorvan {

// What a self-downloading picture view tells its owner.
class down_load_img_delegate {
  public:
    virtual ~down_load_img_delegate() = default;
    virtual void down_load_img_success(const gfx::ImagePtr& /*image*/) {}
    virtual void down_load_img_fail() {}
};

// A picture view that fetches one address itself, showing a white progress arc while it
// downloads and a retry arrow after a failure; a tap then tries again. It hands the picture
// to its delegate and shows nothing itself. Releasing it cancels the request. Main thread only.
class down_load_progress_img_view : public ui::ImageView {
  public:
    static std::shared_ptr<down_load_progress_img_view> create(
        const gfx::Rect& frame, const std::string& url,
        std::weak_ptr<down_load_img_delegate> delegate);
    ~down_load_progress_img_view() override;

    // Starts a download unless one is running or has succeeded.
    void start();
    void setProgress(float fraction);
    bool isFailed() const { return failed_; }

    // The arc for a fraction in a picture of the size.
    static gfx::ImagePtr progressPicture(gfx::Size size, float fraction);
    // The 50 × 50 retry arrow.
    static gfx::ImagePtr retryPicture();

  private:
    // The request's ends and reports, while the view lives.
    void answered(const net::Response& answer);
    void requestFailed();
    void progressed(double fraction);
    void succeeded(const std::string& body);
    void failed();

    std::string url_;
    std::weak_ptr<down_load_img_delegate> delegate_;
    bool failed_ = true;
    std::uint64_t request_ = 0;
};

}  // namespace zorvan
