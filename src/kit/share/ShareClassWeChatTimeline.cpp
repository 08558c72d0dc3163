/*
 * Sends the payload's content as a plain-text WeChat request to the subclass's scene, with no
 * thumbnail or link, and returns whether WeChat accepted it.
 */
#include "kit/share/ShareClassWeChatTimeline.h"

#include "sdk/share_clients.h"

namespace zorvan {

bool ShareClassWeChatTimeline::sendTextToWX(const SendMessageObjectBase& message) {
    sdk::WXSendMessageRequest request;
    request.bText = true;
    request.text = message.content;
    request.scene = scene();
    return sdk::WXClient::sendReq(request);
}

}  // namespace zorvan
