/*
 * Builds one viewer page: an image view filling the page, filled from the chat-picture cache or
 * through a download view placed on it with tag kRingTag. The download view reports back through
 * the delegate methods, which write the picture to the cache and fit it. refresh_img moves the
 * picture of a page two or more away from the current index out to a temporary file and back when
 * it comes near again. The destructor removes that file only if this page wrote it.
 */
#include "kit/pictures/img_url_view_unit.h"

#include <cstdlib>

#include "fnd/file.h"
#include "fnd/log.h"
#include "fnd/sandbox.h"
#include "service/local_picture.h"
#include "ui/image_view.h"

namespace zorvan {

namespace {

constexpr float kJpegQuality = 0.95f;

// The default maker uses the ring view itself as the view and its start method, bound weakly to
// it, as the start action.
img_url_download ringDownload(const gfx::Rect& frame, const std::string& url,
                              std::weak_ptr<img_url_download_delegate> delegate) {
    auto ring = down_load_progress_img_view::create(frame, url, std::move(delegate));
    return img_url_download{ring, fnd::bindWeak(ring, &down_load_progress_img_view::start)};
}

img_url_view_unit::DownloadMaker& downloadMaker() {
    static img_url_view_unit::DownloadMaker maker = ringDownload;
    return maker;
}

}  // namespace

void img_url_view_unit::setDownloadMaker(DownloadMaker maker) {
    // An empty maker is not stored; the default is put back instead.
    downloadMaker() = maker ? std::move(maker) : img_url_view_unit::DownloadMaker(ringDownload);
}

std::shared_ptr<img_url_view_unit> img_url_view_unit::create(const gfx::Rect& frame,
                                                             const std::string& url, int key) {
    auto page = fnd::make<img_url_view_unit>(frame, url, key);
    // Setup runs here rather than in the constructor because it needs shared_from_this to hand the
    // page to the download view as its delegate.
    page->init_img_view();
    return page;
}

img_url_view_unit::img_url_view_unit(const gfx::Rect& frame, const std::string& url, int key)
    : ui::View(frame), url_(url), key_(key), fileKey_(local_picture::name(url)) {
    setMultipleTouchEnabled(true);
    setUserInteractionEnabled(true);
    setClipsToBounds(true);
}

img_url_view_unit::~img_url_view_unit() {
    if (!wroteTemporary_) return;
    if (auto path = temporaryPath()) fnd::file::removeAll(*path);
}

std::optional<std::string> img_url_view_unit::cachePath() const {
    return local_picture::path(local_picture::chat_folder(), url_);
}

std::optional<std::string> img_url_view_unit::temporaryPath() const {
    return local_picture::path(fnd::Sandbox::tmp(), url_);
}

void img_url_view_unit::init_img_view() {
    gfx::Size size = bounds().size;
    imgView_ = fnd::make<ui::ImageView>(gfx::Rect(0, 0, size.width, size.height));
    imgView_->setUserInteractionEnabled(false);
    imgView_->setMultipleTouchEnabled(false);
    addSubview(imgView_);
    auto path = cachePath();
    // A readable cache file is shown at once and no download view is made.
    if (auto cached = path ? gfx::Image::fromFile(*path) : nullptr) {
        init_image_view_with_img(cached);
        return;
    }
    if (!downloadMaker()) return;
    // The ring is centred: on a 320 by 480 page it sits at (130, 210), 60 points square.
    gfx::Rect ring(size.width / 2 - kRingSide / 2, size.height / 2 - kRingSide / 2, kRingSide,
                   kRingSide);
    auto self = std::static_pointer_cast<img_url_view_unit>(shared_from_this());
    img_url_download download =
        downloadMaker()(ring, url_, std::weak_ptr<img_url_download_delegate>(self));
    // A maker that returns no view leaves the page blank, with no start action stored.
    if (!download.view) return;
    download.view->setTag(kRingTag);
    imgView_->addSubview(download.view);
    startDownload_ = download.start;
    if (startDownload_) startDownload_();
}

void img_url_view_unit::start() {
    // Only while the ring is still on the image view; down_load_img_success removes it, so a
    // finished page is not downloaded again.
    if (imgView_ && imgView_->viewWithTag(kRingTag) && startDownload_) startDownload_();
}

void img_url_view_unit::refresh_img(int current) {
    if (!imgView_) return;
    auto temporary = temporaryPath();
    // Example: with current 3, pages 2, 3 and 4 keep or reload their pictures and pages 1 and 5
    // give theirs up.
    if (std::abs(key_ - current) >= 2) {
        if (imgView_->image() && temporary) {
            if (!fnd::file::exists(*temporary)) {
                std::string jpeg = imgView_->image()->encodeJPEG(kJpegQuality);
                // wroteTemporary_ is set only for a file this page wrote, so the destructor never
                // removes one that was already there.
                if (!jpeg.empty() && fnd::file::writeAtomic(*temporary, jpeg)) {
                    wroteTemporary_ = true;
                }
            }
            // Dropped only once it can be read back.
            if (fnd::file::exists(*temporary)) imgView_->setImage(nullptr);
        }
    } else if (!imgView_->image() && temporary) {
        if (auto back = gfx::Image::fromFile(*temporary)) imgView_->setImage(back);
    }
    if (imgView_->image()) init_image_view_with_img(imgView_->image());
}

void img_url_view_unit::init_image_view_with_img(const gfx::ImagePtr& picture) {
    if (!picture || !imgView_) return;
    gfx::Size page = bounds().size, s = picture->size();
    // An empty picture size would divide by zero in the fitting below.
    if (s.isEmpty()) return;
    float width = page.width, height = width * s.height / s.width;
    if (height > page.height) {
        height = page.height;
        // Example: a 1000 by 2000 picture on a 320 by 480 page is 640 tall when fitted by width,
        // so it becomes 240 by 480 at (40, 0).
        width = s.width / s.height * page.height;
    }
    imgView_->setFrame({(page.width - width) / 2, (page.height - height) / 2, width, height});
    imgView_->setImage(picture);
}

void img_url_view_unit::down_load_img_success(const gfx::ImagePtr& picture) {
    if (!picture) return;
    if (auto path = cachePath()) {
        // The cache folder is made first; a failed encode or write is only logged and the picture
        // is still shown.
        fnd::file::createDirectories(fnd::file::parent(*path));
        std::string jpeg = picture->encodeJPEG(kJpegQuality);
        if (jpeg.empty() || !fnd::file::writeAtomic(*path, jpeg)) {
            fnd::log::warn("viewer: picture not kept in the cache");
        }
    }
    // The ring has done its work; left in the fitted picture it would sit off centre on it.
    if (auto ring = imgView_ ? imgView_->viewWithTag(kRingTag) : nullptr)
        ring->removeFromSuperview();
    init_image_view_with_img(picture);
}

void img_url_view_unit::touchesMoved_withEvent(const ui::TouchSet& touches,
                                               const ui::Event* event) {
    if (passesTouches_) ui::View::touchesMoved_withEvent(touches, event);
}

void img_url_view_unit::touchesEnded_withEvent(const ui::TouchSet& touches,
                                               const ui::Event* event) {
    if (passesTouches_) ui::View::touchesEnded_withEvent(touches, event);
}

}  // namespace zorvan
