#include "share/ShareClassQQFriend.h"

namespace zorvan {

void ShareClassQQFriend::sendMessageWithObject(const SendMessageObjectBase& message) {
    observeResults();
    ShareClassQQBase::sendMessageWithObject(message);
}

// Two sends without a result register twice; the first handler to run leaves them all, so the
// one result is reported once.
void ShareClassQQFriend::tencentDidShareSuccess(const fnd::Notification& notification) {
    if (stopObservingResults()) ShareClassQQBase::tencentDidShareSuccess(notification);
}

void ShareClassQQFriend::tencentDidShareFail(const fnd::Notification& notification) {
    if (stopObservingResults()) ShareClassQQBase::tencentDidShareFail(notification);
}

}  // namespace zorvan
