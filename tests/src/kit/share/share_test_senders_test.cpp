// The channels' test senders, which no screen calls: what each hands to its client library.
#include <gtest/gtest.h>

#include "fnd/bundle.h"
#include "kit/share/SendToQQSpaceObject.h"
#include "kit/share/ShareClassQQSpace.h"
#include "kit/share/ShareClassWeChatTimeline.h"
#include "kit/share/ShareViewController.h"
#include "sdk/qq_api_interface.h"
#include "sdk/share_clients.h"
#include "share_test.h"

namespace zorvan::testing {
namespace {

// Every partner client is reported installed before the senders run. message_ has its own content,
// title and tap URL, yet the Weibo and QQ test senders below send kTestText instead, so none of
// these fields appear in their requests.
class ShareTestSendersTest : public ShareTest {
  protected:
    void SetUp() override {
        ShareTest::SetUp();
        sdk::WeiboClient::setWeiboAppInstalled(true);
        sdk::QQApiInterface::setQQInstalled(true);
        sdk::WXClient::setWXAppInstalled(true);
        message_.content = "周末外景约拍";
        message_.title = "林小夏的模特卡";
        message_.tapUrl = "https://web.zorvan.example/card/4217";
    }
    // The QQ expectations build on the bundle's "hosts/web/normal" setting, so the host is never
    // written into the test.
    static std::string webSite() { return fnd::Bundle::main().setting("hosts/web/normal"); }

    SendMessageObjectBase message_;
};

// Both Weibo senders must post kTestText with image data. The first two bytes 0xFF 0xD8 are the
// JPEG start-of-image marker, and decode checks that the whole buffer is a readable image, not
// just its header.
TEST_F(ShareTestSendersTest, WeiboSendsTheFixedTextWithTheTestPictureAsJpeg) {
    auto weibo = channel(ShareClassBase::SinaWeibo);
    weibo->send_model_card(message_);
    weibo->send_pic(message_);
    const auto sent = sdk::WeiboClient::sentRequests();
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& request : sent) {
        EXPECT_EQ(request.kind, sdk::WeiboClient::Request::Kind::SendMessage);
        EXPECT_EQ(request.text, ShareClassBase::kTestText);
        ASSERT_TRUE(request.imageData);
        ASSERT_GT(request.imageData->size(), 2u);
        EXPECT_EQ(request.imageData->substr(0, 2), "\xFF\xD8");
        EXPECT_TRUE(gfx::Image::decode(*request.imageData));
    }
}

// Each QQ channel's two senders build the same news. QQ space uses the site's share picture as
// both link and preview with cflag 1; QQ friend sends the bare site link with no preview and cflag
// 0.
TEST_F(ShareTestSendersTest, QQSendersSendFixedNewsAndTheOthersNothing) {
    struct Case {
        const char* name;
        int type;
        std::string url;
        std::string preview;
        std::uint64_t cflag;
    };
    const std::string picture = webSite() + "/images/share.png";
    const std::vector<Case> cases = {
        {"QQ space: the test picture as link and preview", ShareClassBase::QQSpace, picture,
         picture, 1},
        {"QQ friend: a fixed link", ShareClassBase::QQFriend, webSite(), "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The client's log is cleared for each case, so the expected count of 2 covers only this
        // channel's two sends.
        sdk::QQClient::reset();
        channel(c.type)->send_model_card(message_);
        channel(c.type)->send_pic(message_);
        const auto sent = sdk::QQClient::sentRequests();
        ASSERT_EQ(sent.size(), 2u);
        for (const auto& news : sent) {
            EXPECT_EQ(news.title, ShareClassBase::kTestText);
            EXPECT_EQ(news.description, ShareClassBase::kTestText);
            EXPECT_EQ(news.url, c.url);
            EXPECT_EQ(news.previewImageURL, c.preview);
            EXPECT_EQ(news.cflag, c.cflag);
            EXPECT_EQ(news.requestType, 1);
        }
    }
    // The WeChat channels keep the base's senders, which send nothing.
    sdk::QQClient::reset();
    // Weibo and WeChat were not reset here, but SetUp's sdk::reset left them empty and nothing in
    // this test sends to them, so every log must still be empty afterwards.
    for (int type : {ShareClassBase::WeChatSession, ShareClassBase::WeChatTimeline}) {
        channel(type)->send_model_card(message_);
        channel(type)->send_pic(message_);
    }
    EXPECT_TRUE(sdk::WXClient::sentRequests().empty());
    EXPECT_TRUE(sdk::QQClient::sentRequests().empty());
    EXPECT_TRUE(sdk::WeiboClient::sentRequests().empty());
}

// The object's text becomes both title and description, and its image path becomes both link and
// preview, with cflag 1.
TEST_F(ShareTestSendersTest, TheQQSpaceObjectBecomesTheNewsAndThePanelSendsIt) {
    auto space = std::dynamic_pointer_cast<ShareClassQQSpace>(channel(ShareClassBase::QQSpace));
    ASSERT_TRUE(space);
    SendToQQSpaceObject object;
    object.shareText = "约拍样片";
    object.shareImagePath = "https://img.zorvan.example/works/88.jpg";
    object.shareImageWidth = 640;
    object.shareImageHeight = 480;
    // An older QQ goes through its QQ space road.
    sdk::QQClient::setQQSupportApi(false);
    space->sendQQSpaceMessageWithObject(object);
    // QQ support is restored before the panel sends, so the panel's request must take the plain
    // Send route rather than SendToQZone.
    sdk::QQClient::setQQSupportApi(true);
    auto panel = fnd::make<ShareViewController>();
    panel->sendMsgToQQSpaceWithShareClass(*space);
    // A channel that is not QQ space's sends nothing.
    panel->sendMsgToQQSpaceWithShareClass(*channel(ShareClassBase::QQFriend));
    const auto sent = sdk::QQClient::sentRequests();
    // Only two requests are expected: the object's and the panel's QQ space news. The panel's call
    // with the QQ friend channel must add none.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].title, "约拍样片");
    EXPECT_EQ(sent[0].description, "约拍样片");
    EXPECT_EQ(sent[0].url, object.shareImagePath);
    EXPECT_EQ(sent[0].previewImageURL, object.shareImagePath);
    EXPECT_EQ(sent[0].cflag, 1u);
    EXPECT_EQ(sent[0].route, sdk::QQNewsRequest::Route::SendToQZone);
    EXPECT_EQ(sent[1].title, ShareClassBase::kTestText);
    EXPECT_EQ(sent[1].route, sdk::QQNewsRequest::Route::Send);
}

// sendTextToWX returns true and sends one text-only request carrying message_.content, with scene
// 1 and no thumbnail.
TEST_F(ShareTestSendersTest, MomentsTakeTheContentAsATextAndAUsableWeChatAsksNothing) {
    auto moments = std::dynamic_pointer_cast<ShareClassWeChatTimeline>(
        channel(ShareClassBase::WeChatTimeline));
    ASSERT_TRUE(moments);
    EXPECT_TRUE(moments->sendTextToWX(message_));
    const auto sent = sdk::WXClient::sentRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].bText);
    EXPECT_EQ(sent[0].text, "周末外景约拍");
    EXPECT_EQ(sent[0].scene, 1);
    EXPECT_FALSE(sent[0].thumbData);
    // With WeChat usable, login makes its message ready and shows and sends nothing.
    moments->login();
    EXPECT_TRUE(alertMessages().empty());
    EXPECT_EQ(sdk::WXClient::sentRequests().size(), 1u);
    // Once WeChat is reported missing, the same send returns false.
    sdk::WXClient::setWXAppInstalled(false);
    EXPECT_FALSE(moments->sendTextToWX(message_));
}

}  // namespace
}  // namespace zorvan::testing
