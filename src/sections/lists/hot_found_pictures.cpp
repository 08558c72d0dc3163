/*
 * Keeps one decoded, screen-sized picture per requested address, fed by image() on the main thread
 * and by the download-written notification. Each decode goes through decodeLocked to a serial
 * queue, and its result returns to store on the main thread, which keeps it and queues at most one
 * change callback per burst. The mutex guards the entry map and the count. An entry's decoding and
 * again flags make an announcement during a decode run exactly one more decode after it.
 */
#include "sections/lists/hot_found_pictures.h"

#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/thread_check.h"
#include "kit/picture_tools.h"
#include "service/local_picture.h"
#include "service/net_word_img_down_load.h"

namespace zorvan {

namespace {

// Reads and reduces one downloaded picture; nullptr when the file is missing or no picture.
gfx::ImagePtr decodeShelfPicture(const std::string& url, gfx::Size pixels) {
    auto path = local_picture::path(local_picture::web_folder(), url);
    if (!path || !fnd::file::exists(*path)) return nullptr;
    gfx::DecodeOptions options;
    // The decoder gets a minimum size only when both sides are positive; otherwise the picture is
    // returned as decoded, unreduced.
    if (pixels.width > 0 && pixels.height > 0) options.minimumPixelSize = pixels;
    auto image = gfx::Image::fromFile(*path, options);
    if (!image || pixels.width <= 0 || pixels.height <= 0) return image;
    // Kept at the screen's scale, so its size in points is the size it is shown at.
    auto reduced = picture_tools::covering(image, pixels);
    // If covering fails, the unreduced picture is kept.
    return reduced ? reduced->withScale(gfx::Image::screenScale()) : image;
}

}  // namespace

std::shared_ptr<hot_found_pictures> hot_found_pictures::create(std::function<void()> changed) {
    auto shelf = fnd::make<hot_found_pictures>();
    shelf->changed_ = std::move(changed);
    shelf->queue_ = fnd::dispatch::serial("image_decode");
    fnd::NotificationCenter::defaultCenter().observe(
        shelf, net_word_img_down_load::kPictureWrittenNotification,
        &hot_found_pictures::picture_written);
    return shelf;
}

void hot_found_pictures::picture_written(const fnd::Notification& n) {
    if (n.value.is_string()) arrived(n.value.get<std::string>());
}

hot_found_pictures::~hot_found_pictures() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

gfx::ImagePtr hot_found_pictures::image(const std::string& url, gfx::Size pixels) {
    FND_ASSERT_MAIN_THREAD();
    if (url.empty()) return nullptr;
    std::lock_guard lock(mutex_);
    // The first request fixes the entry's pixel size; later requests for the same address with
    // another size get a picture made for that first size.
    auto [it, added] = entries_.try_emplace(url);
    Entry& entry = it->second;
    if (added) {
        entry.pixels = pixels;
        decodeLocked(url, entry);
    }
    return entry.image;
}

int hot_found_pictures::decodes() const {
    std::lock_guard lock(mutex_);
    return decodes_;
}

void hot_found_pictures::arrived(const std::string& url) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(url);
    if (it == entries_.end()) return;  // not shown here
    decodeLocked(url, it->second);
}

void hot_found_pictures::decodeLocked(const std::string& url, Entry& entry) {
    // An announcement during a decode only marks it to run once more when the current result is
    // stored, instead of queueing a second task.
    if (entry.decoding) {
        entry.again = true;
        return;
    }
    entry.decoding = true;
    entry.again = false;
    // The task copies the address and size, so the entry itself is read and changed only under the
    // lock.
    queue_->async([weak = weakSelf<hot_found_pictures>(), url, pixels = entry.pixels] {
        auto image = decodeShelfPicture(url, pixels);
        fnd::dispatch::async_main(
            fnd::bindWeak(weak, &hot_found_pictures::store, url, std::move(image)));
    });
}

void hot_found_pictures::store(const std::string& url, gfx::ImagePtr image) {
    FND_ASSERT_MAIN_THREAD();
    {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(url);
        if (it == entries_.end()) return;
        Entry& entry = it->second;
        entry.decoding = false;
        // The re-decode is queued before this result is applied, even when this result is empty.
        if (entry.again) decodeLocked(url, entry);
        if (!image) return;  // not there yet: its announcement decodes it
        entry.image = std::move(image);
        ++decodes_;
    }
    // Only the first stored picture of a burst queues the callback; the flag stays set until that
    // callback runs.
    if (changePending_) return;
    changePending_ = true;
    fnd::dispatch::async_main([weak = weakSelf<hot_found_pictures>()] {
        auto strong = weak.lock();
        if (!strong) return;
        strong->changePending_ = false;
        if (strong->changed_) strong->changed_();
    });
}

}  // namespace zorvan
