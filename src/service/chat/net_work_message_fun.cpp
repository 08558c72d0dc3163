/*
 * Sends queued chat messages one at a time. Items wait in a main-thread deque, and a repeating
 * one-second timer calls start_queue, which hands the front item to a new thread running
 * send_item. That thread hops back to the main thread, where message_fun_end drops the item or
 * message_fun_fail_end moves it to the failed list. inRun_ stays set from the start of a send
 * until that ending, so no second send begins meanwhile. Observers registered in init_with_array
 * stop and start the timer on background and foreground, and they append new or restarted items.
 */
#include "service/chat/net_work_message_fun.h"

#include <optional>

#include "base/notification_names.h"
#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "fnd/thread.h"
#include "fnd/timer.h"
#include "service/chat/Emoji.h"
#include "service/chat/chet_info_db.h"
#include "service/net_work_fun.h"

namespace zorvan {

namespace {

using Json = nlohmann::json;

// send_item compares the server answer's "flag" with these values and puts the result in the
// notice; any other answer counts as kFailed.
enum SendFlag { kSent = 1, kRefused = 2, kFailed = -1 };

// A file of the chat media folder; nullopt when the name is no plain file name or the file
// cannot be read.
std::optional<std::string> readMediaFile(const std::string& name) {
    // The name comes from the queued item; it is joined to the media folder only when isSafeName
    // accepts it.
    if (!fnd::file::isSafeName(name)) return std::nullopt;
    std::string folder = fnd::Sandbox::documentsPath(net_work_message_fun::kMediaFolder);
    return fnd::file::read(fnd::file::join(folder, name));
}

// Runs on the send thread, since send_item calls it there; listeners match the notice to their
// message by key, mp3 and img.
void postResult(int flag, const Json& item) {
    fnd::NotificationCenter::defaultCenter().postValue(net_work_message_fun::kResultNotification,
                                                       Json{{"flag", flag},
                                                            {"key", fnd::json::text(item, "key")},
                                                            {"mp3", fnd::json::text(item, "mp3")},
                                                            {"img", fnd::json::text(item, "img")}});
}

// Only this conversation's row of that key changes, whatever else shares the second.
void writeState(const Json& item, int state) {
    chet_info_db::update_message_state_in_pair(fnd::json::text(item, "key"), state,
                                               fnd::json::text(item, "send"),
                                               fnd::json::text(item, "rec"));
}

}  // namespace

// The timer is stopped first so no further tick starts a send. Then the observers are removed, and
// the last send thread is joined so no running std::thread is destroyed.
net_work_message_fun::~net_work_message_fun() {
    if (timer_) timer_->invalidate();
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    joinSender();
}

void net_work_message_fun::init_with_array(const Json& messages) {
    pending_.clear();
    if (messages.is_array())
        for (const auto& item : messages)
            pending_.push_back(item);
    failed_.clear();
    auto& center = fnd::NotificationCenter::defaultCenter();
    auto me = self<net_work_message_fun>();
    center.observe(me, notification_names::kApplicationEnterBackgroundNotify,
                   &net_work_message_fun::stop_message_queue);
    center.observe(me, notification_names::kApplicationEnterForeNotify,
                   &net_work_message_fun::start_message_queue);
    center.observe(me, kNewMessageNotification, &net_work_message_fun::message_noted);
    center.observe(me, kRestartNotification, &net_work_message_fun::restart_noted);
}

void net_work_message_fun::message_noted(const fnd::Notification& note) {
    new_message(note.value);
}

void net_work_message_fun::restart_noted(const fnd::Notification& note) {
    new_message_for_rein_queue(note.value);
}

void net_work_message_fun::start_message_queue() {
    // Without this check a second start would schedule another timer and lose the handle of the
    // one already running.
    if (isRunning()) return;
    // The tick is bound through a weak reference, so the repeating timer does not keep the queue
    // alive.
    timer_ = fnd::Timer::scheduled(
        1.0, true,
        fnd::bindWeak(weakSelf<net_work_message_fun>(), &net_work_message_fun::start_queue));
}

void net_work_message_fun::stop_message_queue() {
    if (timer_) timer_->invalidate();
    // Resetting makes isRunning false, so the next foreground notice schedules a fresh timer.
    timer_.reset();
}

bool net_work_message_fun::isRunning() const {
    return timer_ && timer_->isValid();
}

void net_work_message_fun::new_message(const Json& item) {
    if (!item.is_object()) return;
    // Off the main thread, the call repeats itself on the main thread with a copy of the item.
    if (fnd::RunLoop::main().isCurrent()) {
        pending_.push_back(item);
        return;
    }
    // The picker posts from a background queue; the lists belong to the main thread.
    fnd::dispatch::async_main(
        fnd::bindWeak(weakSelf<net_work_message_fun>(), &net_work_message_fun::new_message, item));
}

void net_work_message_fun::new_message_for_rein_queue(const Json& flag) {
    for (const auto& item : failed_) {
        // Only an object whose "flag" equals the value matches, and only the first match is
        // appended.
        if (item.is_object() && item.contains("flag") && item["flag"] == flag) {
            pending_.push_back(item);
            return;
        }
    }
}

void net_work_message_fun::start_queue() {
    // inRun_ stays true until the main-thread ending clears it, so ticks during a send return
    // here.
    if (pending_.empty() || inRun_) return;
    inRun_ = true;
    // The previous thread has already posted its ending, so this join is short. A joinable
    // std::thread must be joined before it is reassigned, or std::terminate runs.
    joinSender();
    // The thread holds no reference to the queue: it ends on the main thread only when the
    // queue is still there.
    sender_ = fnd::startThread([weak = weakSelf<net_work_message_fun>(), item = pending_.front()] {
        int flag = send_item(item);
        fnd::dispatch::async_main([weak, flag] {
            auto q = weak.lock();
            if (!q) return;
            // Refused and failed both take the fail path, so a message with an oversized voice
            // file also moves to the failed list.
            if (flag == kSent)
                q->message_fun_end();
            else
                q->message_fun_fail_end();
        });
    });
}

void net_work_message_fun::message_fun_end() {
    if (!pending_.empty()) pending_.pop_front();
    inRun_ = false;
}

void net_work_message_fun::message_fun_fail_end() {
    if (!pending_.empty()) {
        failed_.push_back(std::move(pending_.front()));
        pending_.pop_front();
    }
    inRun_ = false;
}

void net_work_message_fun::joinSender() {
    if (sender_.joinable()) sender_.join();
}

std::string net_work_message_fun::replace_content_with_face(const std::string& text) {
    std::string out = text;
    // The entries are applied in turn over the whole text, so a later entry also sees codes
    // inserted by earlier ones.
    for (const auto& [emoji, code] : Emoji::return_emoji_dic())
        out = fnd::str::replace(out, emoji, code);
    return out;
}

int net_work_message_fun::send_item(const Json& item) {
    const std::string img = fnd::json::text(item, "img");
    const std::string mp3 = fnd::json::text(item, "mp3");
    std::optional<std::string> picture, voice;
    // A name that is given but unreadable leaves its optional empty, and the check below turns
    // that into a failure.
    if (!img.empty()) picture = readMediaFile(img);
    if (!mp3.empty()) voice = readMediaFile(mp3);

    // A picture or voice that cannot be read must not go out as a bare text message.
    if ((!img.empty() && !picture) || (!mp3.empty() && !voice)) {
        writeState(item, 1);
        postResult(kFailed, item);
        return kFailed;
    }
    // Too large to send; the row is failed now rather than left sending until a restart.
    if (voice && voice->size() > kMaxVoiceBytes) {
        writeState(item, 1);
        postResult(kRefused, item);
        return kRefused;
    }

    Json answer = net_work_fun::net_fun_instance()
                      ->request_send_with_sendid_rec_id_content_with_img_with_mp3_with_key(
                          fnd::json::text(item, "send"), fnd::json::text(item, "rec"),
                          replace_content_with_face(fnd::json::text(item, "text")), picture, voice,
                          fnd::json::text(item, "key"));
    const auto code = fnd::json::intValue(answer, "flag");
    // For example, an answer flag of 1 gives kSent and 2 gives kRefused, while 0 or 5 gives
    // kFailed.
    const int flag = code == kSent ? kSent : code == kRefused ? kRefused : kFailed;
    // The row gets state 0 when the message was sent, and 1 when it was refused or failed.
    writeState(item, flag == kSent ? 0 : 1);
    postResult(flag, item);
    return flag;
}

}  // namespace zorvan
