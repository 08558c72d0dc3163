#pragma once

#include <functional>
#include <memory>

#include "fnd/dispatch.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/object.h"
#include "fnd/run_loop.h"
#include "service/voice/AudioUploadInfo.h"
#include "service/voice/HttpStreamUpLoadManager.h"

namespace zorvan {

// What the two chat screens share of notices posted on any thread: the handlers run on the main
// thread, at once when already there, else queued, and are skipped once the screen is gone.
// Self is the screen, an fnd::Object; it befriends this class and provides:
//   static constexpr double kVoiceResultDelay   the pause before a voice upload's result shows
//   void voiceUploadArrived(const std::shared_ptr<AudioUploadInfo>&, bool sent)  (main thread)
template <class Self>
class chat_screen_notices {
  protected:
    using Task = std::function<void(Self&)>;
    using NoticeTask = std::function<void(Self&, const fnd::Notification&)>;

    void onMain(Task task) {
        if (fnd::RunLoop::main().isCurrent()) {
            task(screen());
            return;
        }
        fnd::dispatch::async_main([weak = screen().template weakSelf<Self>(),
                                   task = std::move(task)] { fnd::withDelegate(weak, task); });
    }

    void observeOnMain(const char* name, NoticeTask task) {
        fnd::NotificationCenter::defaultCenter().addObserver(
            screen().shared_from_this(), name,
            fnd::bindWeak(screen().template weakSelf<Self>(), &chat_screen_notices::noticeOnMain,
                          std::move(task)));
    }

    // The voice uploads' successes and failures, each handed on after the pause.
    void observeVoiceUploads() {
        auto& center = fnd::NotificationCenter::defaultCenter();
        for (bool sent : {true, false})
            center.addObserver(screen().shared_from_this(),
                               sent ? HttpStreamUpLoadManager::kUploadSuccessNotification
                                    : HttpStreamUpLoadManager::kUploadFailNotification,
                               fnd::bindWeak(screen().template weakSelf<Self>(),
                                             &chat_screen_notices::voiceUploadEnded, sent));
    }

  private:
    Self& screen() { return static_cast<Self&>(*this); }

    void noticeOnMain(const NoticeTask& task, const fnd::Notification& notification) {
        onMain([task, notification](Self& me) { task(me, notification); });
    }

    void voiceUploadEnded(bool sent, const fnd::Notification& notification) {
        auto info = std::dynamic_pointer_cast<AudioUploadInfo>(notification.object);
        if (!info) return;
        // The pause runs on the main queue; the posting thread goes on.
        fnd::dispatch::after(Self::kVoiceResultDelay,
                             fnd::bindWeak(screen().template weakSelf<Self>(),
                                           &Self::voiceUploadArrived, std::move(info), sent));
    }
};

}  // namespace zorvan
