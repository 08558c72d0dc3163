#pragma once

#include <memory>
#include <mutex>

#include "fnd/notification_center.h"
#include "fnd/object.h"

namespace zorvan {

// Counts the running picture downloads and shows the status bar's network activity indicator
// while there are any. The counter is guarded; the indicator is changed on the main thread.
class PixlodeNetworkActivityIndicator : public fnd::Object {
  public:
    static std::shared_ptr<PixlodeNetworkActivityIndicator> sharedActivityIndicator();

    void startActivity();
    void stopActivity();
    void stopAllActivity();
    unsigned activityCount() const;

    // Observes the downloads' start and stop notifications (again, when it already does).
    void observeDownloads();

  private:
    void showIndicator(bool visible);

    mutable std::mutex mutex_;
    unsigned counter_ = 0;
};

}  // namespace zorvan
