#pragma once

#include <memory>

#include "fnd/object.h"

namespace fnd {
struct Notification;
}

namespace zorvan {

// Writes the results of voice uploads into the chat store: the message stored under the
// upload's key in the upload's conversation becomes sent or failed. Its handlers run on the thread
// that posts the result.
class AudioFileUtil : public fnd::Object {
  public:
    // Made, and observing the upload results, on first use.
    static std::shared_ptr<AudioFileUtil> shareInstance();
    // Observes the upload results (again, after the notification centre was emptied).
    void startObserving();

    void httpStreamUploaderManagerUploadSuccess(const fnd::Notification& notification);
    void httpStreamUploaderManagerUploadFail(const fnd::Notification& notification);
};

}  // namespace zorvan
