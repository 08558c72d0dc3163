#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "fnd/object.h"
#include "gfx/geometry.h"
#include "gfx/image.h"

namespace fnd {
struct Notification;
}
namespace fnd::dispatch {
class Queue;
}

namespace zorvan {

// The downloaded pictures the hot lists and discover screens show, each decoded once: when it
// is first asked for and its file is already there, or when its download is announced. Decoding
// and reducing to the size it is shown at happen on a queue of their own; the finished picture
// is kept on the main thread and the owner hears `changed` there (once per main-loop turn,
// however many pictures arrived meanwhile). Cells read the kept pictures and never a file.
//
// image() and the owner's callback belong to the main thread; announcements may come from any
// thread. A shelf released while decoding drops what is still on its way.
class hot_found_pictures : public fnd::Object {
  public:
    // `changed` is called on the main thread after pictures arrived.
    static std::shared_ptr<hot_found_pictures> create(std::function<void()> changed);
    ~hot_found_pictures() override;

    // The picture of the address reduced to cover `pixels`, or nullptr while it is missing or
    // being decoded; asking marks the address as wanted, so its announcement decodes it.
    gfx::ImagePtr image(const std::string& url, gfx::Size pixels);
    // Pictures decoded so far (each address counts once).
    int decodes() const;

  private:
    struct Entry {
        gfx::Size pixels;
        bool decoding = false;
        bool again = false;   // announced while decoding: the file may be newer
        gfx::ImagePtr image;  // main thread only
    };
    // A written picture's address is the notification's value.
    void picture_written(const fnd::Notification& n);
    void arrived(const std::string& url);
    // Queues the decode of a wanted address; the caller holds mutex_.
    void decodeLocked(const std::string& url, Entry& entry);
    void store(const std::string& url, gfx::ImagePtr image);

    std::function<void()> changed_;
    std::shared_ptr<fnd::dispatch::Queue> queue_;
    mutable std::mutex mutex_;
    std::map<std::string, Entry> entries_;
    int decodes_ = 0;
    bool changePending_ = false;  // main thread only
};

}  // namespace zorvan
