#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/object.h"
#include "fnd/run_loop.h"
#include "gfx/image.h"
#include "support/app_test.h"

namespace zorvan::testing {

// A small JPEG of one colour, made fresh for each test.
inline std::string jpegBytes(int width = 6, int height = 4,
                             gfx::Color color = gfx::Color::rgba(0.8f, 0.2f, 0.1f)) {
    return gfx::Image::filled(width, height, color)->encodeJPEG(0.9f);
}

inline std::string pngBytes(int width = 3, int height = 2) {
    return gfx::Image::filled(width, height, gfx::Color::rgba(0.1f, 0.5f, 0.9f))->encodePNG();
}

// The start of an Ogg stream, as a voice message file begins.
inline std::string oggBytes() {
    return std::string("OggS\0\x02", 6) + std::string(40, '\x11');
}

// Records the values a notification is posted with, from any thread.
class NotificationLog : public fnd::Object {
  public:
    static std::shared_ptr<NotificationLog> observe(const std::string& name) {
        auto log = std::make_shared<NotificationLog>();
        fnd::NotificationCenter::defaultCenter().addObserver(
            log, name, [raw = log.get()](const fnd::Notification& n) {
                std::lock_guard lock(raw->mutex_);
                raw->values_.push_back(n.value);
            });
        return log;
    }
    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return values_.size();
    }
    std::vector<nlohmann::json> values() const {
        std::lock_guard lock(mutex_);
        return values_;
    }
    bool contains(const nlohmann::json& value) const {
        std::lock_guard lock(mutex_);
        for (const auto& v : values_)
            if (v == value) return true;
        return false;
    }
    // Runs the main loop until `n` postings arrived (bounded).
    bool waitFor(std::size_t n, double seconds = 10) {
        return fnd::RunLoop::main().runUntil([this, n] { return count() >= n; }, seconds);
    }

  private:
    mutable std::mutex mutex_;
    std::vector<nlohmann::json> values_;
};

}  // namespace zorvan::testing
