#include "kit/share/ShareClassQQFriend.h"

#include "fnd/bundle.h"

namespace zorvan {

void ShareClassQQFriend::sendMessageWithObject(const SendMessageObjectBase& message) {
    observeResults();
    ShareClassQQBase::sendMessageWithObject(message);
}

void ShareClassQQFriend::send_model_card(const SendMessageObjectBase&) {
    SendMessageObjectBase link;
    link.title = kTestText;
    link.content = kTestText;
    link.tapUrl = fnd::Bundle::main().setting("hosts/web/normal");
    sendMessageWithObject(link);
}

void ShareClassQQFriend::send_pic(const SendMessageObjectBase& message) {
    send_model_card(message);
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
