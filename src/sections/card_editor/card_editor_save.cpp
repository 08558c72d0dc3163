/*
 * Posts an editor's card and reports the result. post shows a progress view, encodes the record,
 * sends it on a global queue and calls done on the main queue; announce then removes the progress
 * view and shows the outcome.
 */
#include "sections/card_editor/card_editor_save.h"

#include <utility>

#include "fnd/dispatch.h"
#include "fnd/notification_center.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "service/GRRequestUtility.h"
#include "service/ModelCardEditorObject.h"
#include "service/PostEditorRespObject.h"

namespace zorvan::card_editor_save {

void post(const std::shared_ptr<ui::View>& progressIn,
          const std::shared_ptr<ModelCardEditorObject>& record,
          std::function<void(bool saved)> done) {
    general_fun::showProgressView_in_view(progressIn);
    // The record is encoded on the calling thread, so only the string parameters cross to the
    // global queue.
    auto params = ModelCardEditorObject::transToStringForObject(record);
    fnd::dispatch::async_global([params = std::move(params), done = std::move(done)]() mutable {
        auto answer = GRRequestUtility::postModelCardEditorWithDic(params);
        // A missing answer counts as a failed save, the same as an answer that is not a success.
        const bool saved = answer && answer->isSuccess();
        // done moves into the main-queue task, so whatever it holds, such as the editor, lives
        // until it has run there.
        fnd::dispatch::async_main([saved, done = std::move(done)] { done(saved); });
    });
}

bool announce(bool saved) {
    general_fun::dismissProgressionAlter();
    if (!saved) {
        create_active_factory::showAlterWithTitle(kSaveFailedNotice);
        return false;
    }
    create_active_factory::showAlterWithTitle(kSavedNotice);
    // Only a successful save posts the refresh notification.
    fnd::NotificationCenter::defaultCenter().post(kRefreshNotification);
    return true;
}

}  // namespace zorvan::card_editor_save
