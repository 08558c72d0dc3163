/*
 * Drives both WeChat channels. isLogin and login check that WeChat is installed and supports the
 * interface, and login offers a download alert when it is not usable. sendMessageWithObject posts
 * a web-page request and retries with ever smaller thumbnails while WeChat refuses it. Results
 * come back through onResp, which routes sign-in and send outcomes to the base class's reports.
 */
#include "kit/share/ShareClassWeChatBase.h"

#include "base/MainCache.h"
#include "fnd/log.h"
#include "kit/pictures/GRImageTool.h"
#include "kit/share/SendToWeChatObject.h"
#include "sdk/share_clients.h"
#include "ui/application.h"

namespace zorvan {

void ShareClassWeChatBase::init() {
    // Both WeChat channels use this same key, so the one made last replaces the other and gets
    // every onResp.
    MainCache::sharedMainCache()->setObject_forKey(self(), MainCache::kShareDelegateWeChat);
}

bool ShareClassWeChatBase::isLogin() {
    if (!sdk::WXClient::isWXAppInstalled()) {
        reportInstallClient();
        return false;
    }
    return sdk::WXClient::isWXAppSupportApi();
}

void ShareClassWeChatBase::login() {
    if (sdk::WXClient::isWXAppInstalled() && sdk::WXClient::isWXAppSupportApi()) {
        // WeChat can be used: a message payload is made ready, and nothing is sent with it.
        auto message = fnd::make<SendToWeChatObject>();
        message->messageTitle = tipStr();
        return;
    }
    // The channel is the alert's delegate; the cancel button is index 0 and the download button is
    // index 1, which alertView_clickedButtonAtIndex checks.
    auto alert = ui::AlertView::create("", kInstallMessage,
                                       std::dynamic_pointer_cast<ui::AlertViewDelegate>(self()),
                                       "取消", {"免费下载微信"});
    alert->show();
}

void ShareClassWeChatBase::alertView_clickedButtonAtIndex(ui::AlertView&, int index) {
    if (index == 1) ui::Application::shared().openURL(kAppStoreURL);
}

bool ShareClassWeChatBase::sendImageToWX_withObject(const gfx::ImagePtr& image,
                                                    const SendMessageObjectBase& message) {
    sdk::WXSendMessageRequest request;
    request.bText = false;
    // Taken from the subclass: 0 for a chat with a friend, 1 for moments.
    request.scene = scene();
    request.title = message.title;
    request.description = message.content;
    if (image) {
        // The picture is redrawn at its own size and then encoded at JPEG quality 0.0, the lowest
        // setting.
        if (auto redrawn = GRImageTool::cropImage_withSize(image, image->size()))
            request.thumbData = redrawn->encodeJPEG(0.0f);
    }
    request.webpageUrl = message.tapUrl;
    return sdk::WXClient::sendReq(request);
}

void ShareClassWeChatBase::sendMessageWithObject(const SendMessageObjectBase& message) {
    gfx::ImagePtr picture;
    // A failed download or decode leaves picture null, and every attempt then goes without a
    // thumbnail.
    if (auto bytes = downloadSharePicture(message.imagePathUrl))
        picture = gfx::Image::decode(*bytes);
    if (sendImageToWX_withObject(picture, message)) return;
    // The sizes shrink from the downloaded size, not from each redraw's whole pixels, so the
    // eleventh attempt measures 0.9 to the tenth power of the original.
    gfx::Size size = picture ? picture->size() : gfx::Size();
    for (int shrink = 0; shrink < kMaxShrinks; ++shrink) {
        if (picture) {
            // A 1000 by 800 picture becomes 900 by 720, then 810 by 648, and so on for each
            // refused attempt.
            size.width = static_cast<float>(size.width * kShrinkFactor);
            size.height = static_cast<float>(size.height * kShrinkFactor);
            picture = GRImageTool::cropImage_withSize(picture, size);
        }
        if (sendImageToWX_withObject(picture, message)) return;
    }
    // Eleven refused attempts end here with a log line only; no send result reaches the delegate.
    fnd::log::info("wechat refused the share after %d attempts", kMaxShrinks + 1);
}

void ShareClassWeChatBase::onResp(const sdk::WXResponse& response) {
    const bool success = response.errCode == sdk::WXApi::kErrSuccess;
    // "oauth" answers are sign-ins, "pay" answers are ignored, and every other kind counts as a
    // send.
    if (response.kind == "oauth") {
        success ? reportLoginSucceed() : reportLoginFail();
    } else if (response.kind != "pay") {
        success ? reportSendSuccess() : reportSendFail();
    }
}

}  // namespace zorvan
