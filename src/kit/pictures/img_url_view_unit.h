#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gfx/image.h"
#include "kit/down_load_progress_img_view.h"
#include "ui/view.h"

namespace ui {
class ImageView;
}

namespace zorvan {

// The download view with the progress ring calls back on the main thread with the picture or a
// failure (after which it shows its own retry picture).
using img_url_download_delegate = down_load_img_delegate;

struct img_url_download {
    std::shared_ptr<ui::View> view;
    std::function<void()> start;
};

// One page of a picture viewer: the picture of an address from the chat-picture cache, or
// downloaded with a progress ring (tag kRingTag) and then kept there. Files are named by the
// shared local picture rule; an address whose name is not a safe file name is never read from
// or written to disk. Main thread only.
class img_url_view_unit : public ui::View, public img_url_download_delegate {
  public:
    static constexpr int kRingTag = 10001;
    static constexpr float kRingSide = 60;

    using DownloadMaker =
        std::function<img_url_download(const gfx::Rect& frame, const std::string& url,
                                       std::weak_ptr<img_url_download_delegate> delegate)>;
    // How pages make their download views (tests give their own); the default is the progress
    // ring view, `down_load_progress_img_view`; an empty maker brings the default back.
    static void setDownloadMaker(DownloadMaker maker);

    // A page for the address at that index, set up (from the cache or by starting a download).
    static std::shared_ptr<img_url_view_unit> create(const gfx::Rect& frame, const std::string& url,
                                                     int key);
    img_url_view_unit(const gfx::Rect& frame, const std::string& url, int key);
    // The picture a page moved to the temporary folder is removed with it.
    ~img_url_view_unit() override;

    // Starts the page's download again, when it has one.
    void start();
    // Keeps pictures in memory only on the pages next to the current one.
    void refresh_img(int current);
    // Fits the picture into the page by its width, or by its height when that is too tall.
    void init_image_view_with_img(const gfx::ImagePtr& picture);

    void down_load_img_success(const gfx::ImagePtr& picture) override;
    void down_load_img_fail() override {}

    // Touches that move or end stop here unless the page passes them on (the single-picture
    // view handles them itself).
    void touchesMoved_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesEnded_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;
    void setPassesTouches(bool passes) { passesTouches_ = passes; }

    int key() const { return key_; }
    const std::string& file_key() const { return fileKey_; }
    const std::shared_ptr<ui::ImageView>& img_view() const { return imgView_; }

  private:
    void init_img_view();
    std::optional<std::string> cachePath() const;
    std::optional<std::string> temporaryPath() const;

    std::string url_;
    int key_;
    std::string fileKey_;
    std::shared_ptr<ui::ImageView> imgView_;
    std::function<void()> startDownload_;
    bool wroteTemporary_ = false;
    bool passesTouches_ = false;
};

}  // namespace zorvan
