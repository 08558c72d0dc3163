/*
 * Tests the five share channels the ShareClassBase factory makes from types 0 to 4, using fake
 * service clients and a loopback HTTP server that serves the share picture. It covers readiness
 * rules (app installed, API supported, token still valid), where sign-in tokens are stored, and
 * what each channel sends. Service replies are fed in through returnWith to check which channel's
 * listener hears each result. channel() and listener_ come from ShareTest. The listener records
 * events as "<share_type> <event>" strings. payload() keeps each message in payloads_, so the
 * reference it returns stays valid while channels use it.
 */
#include "kit/share/ShareClassBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fnd/file.h"
#include "fnd/keychain.h"
#include "fnd/notification_center.h"
#include "fnd/sandbox.h"
#include "gfx/image.h"
#include "kit/share/ShareClassQQFriend.h"
#include "kit/share/ShareClassQQSpace.h"
#include "kit/share/ShareClassSinaWeibo.h"
#include "kit/share/ShareClassWeChatBase.h"
#include "kit/share/ShareClassWeChatTimeline.h"
#include "sdk/qq_api_interface.h"
#include "sdk/share_clients.h"
#include "share_test.h"
#include "support/http_server.h"
#include "ui/application.h"
#include "ui/testing_alert.h"

namespace zorvan::testing {
namespace {

using Weibo = sdk::WeiboClient;

class ShareChannelTest : public ShareTest {
  protected:
    // A share whose picture the loopback server holds (a 100 × 80 PNG).
    const SendMessageObjectBase& payload(bool withPicture = true) {
        // A new message on each call. It is stored in payloads_ because only a reference is
        // returned.
        auto m = fnd::make<SendMessageObjectBase>();
        m->content = "来看看";
        m->title = "模特卡";
        m->tapUrl = "https://web.zorvan.example/card/42";
        if (withPicture) {
            // The encoded bytes are kept in picture_ so tests can compare them with what a client
            // received.
            picture_ = gfx::Image::filled(100, 80, gfx::Color::rgb255(200, 40, 40))->encodePNG();
            Reply reply;
            reply.body = picture_;
            reply.contentType = "image/png";
            // Each call registers the same route again; the server answers with the PNG as
            // image/png.
            server_.route("GET", "/share.png", reply);
            m->imagePathUrl = server_.url("/share.png");
        }
        payloads_.push_back(m);
        return *m;
    }
    // A stored Weibo account whose token expires `ahead` seconds from now.
    void storeWeiboAccount(std::optional<double> ahead) {
        ShareCredential c;
        c.uid = "77";
        c.token = "t0k";
        // With no ahead, expired stays unset, which the readiness test expects to mean not ready.
        if (ahead) c.expired = clock_->now() + *ahead;
        c.save(ShareClassSinaWeibo::kArchiveName);
    }

    // Loopback server that serves the share picture.
    HttpServer server_;
    std::string picture_;
    std::vector<std::shared_ptr<SendMessageObjectBase>> payloads_;
};

TEST_F(ShareChannelTest, TheFactoryMakesTheFiveChannelsAndNothingElse) {
    struct Case {
        int type;
        const char* tip;
        const char* code;
    };
    // Types 0 to 4 map to the codes sina, qzone, qq, wxsession and wxtimeline. Each channel
    // reports the fixture's listener as its delegate and carries a credential object.
    for (const auto& c : std::vector<Case>{{0, "新浪微博", "sina"},
                                           {1, "QQ空间", "qzone"},
                                           {2, "QQ好友", "qq"},
                                           {3, "微信好友", "wxsession"},
                                           {4, "微信朋友圈", "wxtimeline"}}) {
        SCOPED_TRACE(c.type);
        auto made = channel(c.type);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->tipStr(), c.tip);
        EXPECT_EQ(made->share_type(), c.code);
        EXPECT_EQ(made->shareType(), c.type);
        EXPECT_EQ(made->delegate().lock(), listener_);
        ASSERT_TRUE(made->credential());
    }
    // Any type outside 0 to 4, such as 5 or -1, yields no channel.
    EXPECT_FALSE(channel(5));
    EXPECT_FALSE(channel(-1));
}

TEST_F(ShareChannelTest, WeiboIsReadyOnlyWithAnInstalledAppAndATokenStillValid) {
    struct Case {
        std::string name;
        bool installed;
        bool stored;
        std::optional<double> ahead;
        bool ready;
        std::vector<std::string> heard;
    };
    // ahead 0 counts as expired, so a token must expire strictly after now to be ready. Only a
    // missing app is reported to the listener.
    const std::vector<Case> cases = {
        {"not installed", false, true, 3600, false, {"sina missing"}},
        {"no account", true, false, std::nullopt, false, {}},
        {"no expiry", true, true, std::nullopt, false, {}},
        {"expired a second ago", true, true, -1, false, {}},
        {"expires now", true, true, 0, false, {}},
        {"valid", true, true, 3600, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no stored account, so earlier cases cannot carry over.
        ShareCredential::remove(ShareClassSinaWeibo::kArchiveName);
        if (c.stored) storeWeiboAccount(c.ahead);
        Weibo::setWeiboAppInstalled(c.installed);
        listener_->heard.clear();
        EXPECT_EQ(channel(0)->isLogin(), c.ready);
        EXPECT_EQ(listener_->heard, c.heard);
    }
}

TEST_F(ShareChannelTest, WeiboSignInStoresTheTokenInTheKeychainNotInAFile) {
    auto first = channel(0);
    first->login();  // not installed: nothing
    EXPECT_TRUE(Weibo::sentRequests().empty());

    Weibo::setWeiboAppInstalled(true);
    ASSERT_FALSE(first->isLogin());
    first->login();
    auto sent = Weibo::sentRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, Weibo::Request::Kind::Authorize);
    EXPECT_EQ(sent[0].scope, "all");
    // The redirect URI is the bundle's hosts/web/normal setting.
    EXPECT_EQ(sent[0].redirectURI, fnd::Bundle::main().setting("hosts/web/normal"));

    // One day ahead, sent as whole seconds in the returned URL.
    const double expiry = clock_->now() + 86400;
    EXPECT_TRUE(
        returnWith("wb123://response?type=authorize&statusCode=0&uid=77&access_token="
                   "secret-t0k&expiration_date=" +
                   std::to_string(static_cast<long long>(expiry))));
    EXPECT_EQ(listener_->heard, std::vector<std::string>{"sina signed-in"});
    EXPECT_TRUE(channel(0)->isLogin());
    EXPECT_EQ(channel(0)->credential()->token, "secret-t0k");
    // The token must not be stored as a file under caches; it must appear in the keychain's
    // backing file.
    EXPECT_FALSE(fnd::file::exists(fnd::Sandbox::cachesPath(ShareClassSinaWeibo::kArchiveName)));
    auto stored = fnd::file::read(fnd::Keychain::path());
    ASSERT_TRUE(stored);
    EXPECT_NE(stored->find("secret-t0k"), std::string::npos);

    // A refused sign-in changes nothing.
    listener_->heard.clear();
    // statusCode -3 is reported as not-signed-in, and the stored token from before stays valid.
    returnWith("wb123://response?type=authorize&statusCode=-3");
    EXPECT_EQ(listener_->heard, std::vector<std::string>{"sina not-signed-in"});
    EXPECT_TRUE(channel(0)->isLogin());
}

TEST_F(ShareChannelTest, WeiboSendsTextAndLinkJoinedWithThePictureUnchanged) {
    Weibo::setWeiboAppInstalled(true);
    for (bool withPicture : {true, false}) {
        SCOPED_TRACE(withPicture);
        channel(0)->sendMessageWithObject(payload(withPicture));
        auto sent = Weibo::sentRequests().back();
        EXPECT_EQ(sent.kind, Weibo::Request::Kind::SendMessage);
        // The text is content followed straight by tapUrl, with no separator.
        EXPECT_EQ(sent.text, "来看看https://web.zorvan.example/card/42");
        if (withPicture) {
            ASSERT_TRUE(sent.imageData);
            // The image data must be the served bytes exactly as fetched.
            EXPECT_EQ(*sent.imageData, picture_);
        } else {
            EXPECT_FALSE(sent.imageData);
        }
    }
    // A picture that cannot be fetched leaves the message without one.
    auto m = fnd::make<SendMessageObjectBase>();
    // A path the server has no route for.
    m->imagePathUrl = server_.url("/missing.png");
    channel(0)->sendMessageWithObject(*m);
    EXPECT_FALSE(Weibo::sentRequests().back().imageData);
}

TEST_F(ShareChannelTest, AWeiboSendFailureForgetsTheAccountUnlessCancelled) {
    struct Case {
        int status;
        std::string heard;
        bool keepsAccount;
    };
    Weibo::setWeiboAppInstalled(true);
    for (const auto& c : std::vector<Case>{
             {0, "sina sent", true}, {-1, "sina failed", true}, {-2, "sina failed", false}}) {
        SCOPED_TRACE(c.status);
        // Stored again each round, since a -2 round removes it.
        storeWeiboAccount(3600);
        auto sender = channel(0);
        listener_->heard.clear();
        returnWith("wb123://response?type=send_message&statusCode=" + std::to_string(c.status));
        EXPECT_EQ(listener_->heard, std::vector<std::string>{c.heard});
        EXPECT_EQ(channel(0)->isLogin(), c.keepsAccount);
        EXPECT_TRUE(sender->isLogin());  // the channel's own credential stays as it was
    }
}

// The older channel's listener hears nothing. Only the last channel made for type 0 gets the
// result.
TEST_F(ShareChannelTest, OnlyTheNewestWeiboChannelHearsTheResult) {
    auto older = std::make_shared<ChannelListener>();
    auto first = ShareClassBase::concreteShareClassWithShareType_delegate(0, older);
    auto second = channel(0);
    returnWith("wb123://response?type=send_message&statusCode=0");
    EXPECT_TRUE(older->heard.empty());
    EXPECT_EQ(listener_->heard, std::vector<std::string>{"sina sent"});

    // A result for a channel whose delegate has gone is dropped.
    listener_.reset();
    // With listener_ released, the URL is still reported as handled.
    EXPECT_TRUE(returnWith("wb123://response?type=send_message&statusCode=0"));
}

TEST_F(ShareChannelTest, QQChannelsAreReadyWithASupportingQQAndSendNews) {
    struct Case {
        std::string name;
        bool installed;
        bool supported;
        bool ready;
        bool told;
    };
    // A missing QQ is reported once per check. An installed QQ without API support is quietly not
    // ready.
    for (const auto& c : std::vector<Case>{{"missing", false, true, false, true},
                                           {"old QQ", true, false, false, false},
                                           {"ready", true, true, true, false}}) {
        SCOPED_TRACE(c.name);
        sdk::QQApiInterface::setQQInstalled(c.installed);
        sdk::QQClient::setQQSupportApi(c.supported);
        // Types 1 and 2 follow the same readiness rules.
        for (int type : {1, 2}) {
            listener_->heard.clear();
            EXPECT_EQ(channel(type)->isLogin(), c.ready);
            EXPECT_EQ(listener_->heard.size(), c.told ? 1u : 0u);
        }
    }

    sdk::QQApiInterface::setQQInstalled(true);
    sdk::QQClient::setQQSupportApi(true);
    // Both sends share one payload. m copies it without the picture URL for a third send, made
    // after support is switched off.
    auto& shared = payload();
    channel(1)->sendMessageWithObject(shared);
    channel(2)->sendMessageWithObject(shared);
    auto m = fnd::make<SendMessageObjectBase>();
    m->content = shared.content;
    m->title = shared.title;
    m->tapUrl = shared.tapUrl;
    sdk::QQClient::setQQSupportApi(false);
    channel(2)->sendMessageWithObject(*m);
    auto sent = sdk::QQClient::sentRequests();
    ASSERT_EQ(sent.size(), 3u);
    // The type 1 request carries cflag 1 and the type 2 request cflag 0. Every request is news
    // type 1 with the same url, title and description.
    EXPECT_EQ(sent[0].cflag, 1u);
    EXPECT_EQ(sent[1].cflag, 0u);
    for (const auto& news : sent) {
        EXPECT_EQ(news.url, m->tapUrl);
        EXPECT_EQ(news.title, m->title);
        EXPECT_EQ(news.description, m->content);
        EXPECT_EQ(news.requestType, 1);
    }
    // Only the first request carries the served picture URL. The third has an empty preview URL
    // and uses route SendToQZone.
    EXPECT_EQ(sent[0].previewImageURL, server_.url("/share.png"));
    EXPECT_EQ(sent[1].route, sdk::QQNewsRequest::Route::Send);
    EXPECT_EQ(sent[2].previewImageURL, "");
    EXPECT_EQ(sent[2].route, sdk::QQNewsRequest::Route::SendToQZone);
}

TEST_F(ShareChannelTest, QQResultsReachTheChannelsThatObserveThem) {
    sdk::QQApiInterface::setQQInstalled(true);
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Counts are taken relative to whatever observers already exist.
    const auto before = center.observerCount();
    auto space = channel(1);  // observes from creation
    auto friendChannel = channel(2);
    // Each QQ channel adds one observer when it is created.
    EXPECT_EQ(center.observerCount(), before + 2);

    // Two sends without a result: the one result is reported once and ends the registrations.
    friendChannel->sendMessageWithObject(payload(false));
    friendChannel->sendMessageWithObject(payload(false));
    // Each send adds two more observers: the baseline, plus 2 at creation, plus 2 × 2 for the
    // sends, gives before + 6.
    EXPECT_EQ(center.observerCount(), before + 6);
    returnWith("tencent456://response?source_scheme=mqqapi&error=0");
    EXPECT_EQ(listener_->heard, (std::vector<std::string>{"qzone sent", "qq sent"}));
    // One result is reported once to each channel and removes the four send registrations, leaving
    // the two from creation.
    EXPECT_EQ(center.observerCount(), before + 2);

    listener_->heard.clear();
    returnWith("tencent456://response?source_scheme=mqqapi&error=-4");
    // Error -4 is heard only by the space channel, as failed.
    EXPECT_EQ(listener_->heard, std::vector<std::string>{"qzone failed"});

    // A released channel leaves its registrations.
    space.reset();
    listener_->heard.clear();
    // A reply from another source scheme is heard by nobody. With space released, the count is
    // back to the baseline.
    returnWith("tencent456://response?source_scheme=other&result=complete");
    EXPECT_TRUE(listener_->heard.empty());
    EXPECT_EQ(center.observerCount(), before);
}

TEST_F(ShareChannelTest, AQQSignInIsStoredAndGivenToTheNextChannelsAuthorisation) {
    auto space = std::static_pointer_cast<ShareClassQQSpace>(channel(1));
    // The OAuth object carries app id 456 and starts with an empty open id.
    EXPECT_EQ(space->tencentOAuth()->appId(), "456");
    EXPECT_EQ(space->tencentOAuth()->openId, "");
    space->tencentOAuth()->openId = "OPEN1";
    space->tencentOAuth()->accessToken = "qq-t0k";
    space->tencentOAuth()->expirationDate = clock_->now() + 60;
    // One signed-in report, then two not-signed-in reports: one from tencentDidNotLogin and one
    // from tencentDidNotNetWork.
    space->tencentDidLogin();
    space->tencentDidNotLogin(true);
    space->tencentDidNotNetWork();
    EXPECT_EQ(listener_->heard, (std::vector<std::string>{"qzone signed-in", "qzone not-signed-in",
                                                          "qzone not-signed-in"}));

    // A friend channel made afterwards starts with the stored open id and token. The sign-in
    // leaves no archive file under tmp.
    auto next = std::static_pointer_cast<ShareClassQQFriend>(channel(2));
    EXPECT_EQ(next->credential()->uid, "OPEN1");
    EXPECT_EQ(next->tencentOAuth()->openId, "OPEN1");
    EXPECT_EQ(next->tencentOAuth()->accessToken, "qq-t0k");
    EXPECT_FALSE(fnd::file::exists(fnd::Sandbox::tmpPath(ShareClassQQSpace::kArchiveName)));
}

TEST_F(ShareChannelTest, WithoutWeChatLoginOffersTheDownload) {
    // With WeChat missing, isLogin reports wxtimeline missing. login then shows the install alert,
    // whose download button opens kAppStoreURL.
    auto moments = channel(4);
    EXPECT_FALSE(moments->isLogin());
    EXPECT_EQ(listener_->heard, std::vector<std::string>{"wxtimeline missing"});
    moments->login();
    EXPECT_EQ(alertMessages(), std::vector<std::string>{ShareClassWeChatBase::kInstallMessage});
    auto alert = ui::AlertView::visibleAlertViews().back();
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
    ASSERT_TRUE(ui::testing::pressAlertButton("免费下载微信"));
    EXPECT_EQ(ui::Application::shared().openedURLs().back(), ShareClassWeChatBase::kAppStoreURL);

    // An installed WeChat that cannot take the request is not ready, and login stays quiet.
    sdk::WXClient::setWXAppInstalled(true);
    sdk::WXClient::setWXAppSupportApi(false);
    listener_->heard.clear();
    EXPECT_FALSE(moments->isLogin());
    EXPECT_TRUE(listener_->heard.empty());
    sdk::WXClient::setWXAppSupportApi(true);
    EXPECT_TRUE(moments->isLogin());
    // Once WeChat is ready, login shows no alert.
    dismissAlerts();
    moments->login();
    EXPECT_TRUE(alertMessages().empty());
}

TEST_F(ShareChannelTest, WeChatShrinksTheThumbnailUntilItIsAccepted) {
    struct Case {
        std::string name;
        int refusals;
        bool picture;
        std::size_t requests;
        int width;  // of the last thumbnail, 0 for none
    };
    sdk::WXClient::setWXAppInstalled(true);
    // After each refusal the channel retries with a thumbnail 0.9 times as wide, for at most ten
    // shrinks, which is 11 requests. The picture keeps its 100 × 80 shape, so a width of 73 goes
    // with a height near 58.
    const std::vector<Case> cases = {
        {"accepted at once", 0, true, 1, 100},
        {"after three shrinks", 3, true, 4, 73},   // 100 × 0.9³ = 72.9
        {"refused every time", 20, true, 11, 35},  // 100 × 0.9¹⁰ = 34.9
        {"no picture", 0, false, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // installed is set again after reset, before each case.
        sdk::WXClient::reset();
        sdk::WXClient::setWXAppInstalled(true);
        sdk::WXClient::refuseNextSends(c.refusals);
        listener_->heard.clear();
        const auto& m = payload(c.picture);
        channel(3)->sendMessageWithObject(m);
        auto sent = sdk::WXClient::sentRequests();
        ASSERT_EQ(sent.size(), c.requests);
        const auto& last = sent.back();
        // Type 3 sends a webpage (bText false) in scene 0, with title, description and URL taken
        // from the payload.
        EXPECT_EQ(last.scene, 0);
        EXPECT_FALSE(last.bText);
        EXPECT_EQ(last.title, m.title);
        EXPECT_EQ(last.description, m.content);
        EXPECT_EQ(last.webpageUrl, m.tapUrl);
        if (c.width == 0) {
            EXPECT_FALSE(last.thumbData);
        } else {
            ASSERT_TRUE(last.thumbData);
            auto thumb = gfx::Image::decode(*last.thumbData);
            ASSERT_TRUE(thumb);
            EXPECT_NEAR(thumb->pixelWidth(), c.width, 1);
            EXPECT_NEAR(thumb->pixelHeight(), c.width * 0.8, 1);
        }
        EXPECT_TRUE(listener_->heard.empty());  // results come only from WeChat's answer
    }
    channel(4)->sendMessageWithObject(payload(false));
    // Type 4 uses scene 1.
    EXPECT_EQ(sdk::WXClient::sentRequests().back().scene, 1);
}

TEST_F(ShareChannelTest, WeChatAnswersReachTheNewestWeChatChannel) {
    struct Case {
        std::string url;
        std::vector<std::string> heard;
    };
    auto older = channel(3);
    auto newest = channel(4);
    // Each answer is reported as wxtimeline, the newest WeChat channel. A pay answer is handled
    // but reaches nobody.
    for (const auto& c : std::vector<Case>{
             {"wx789://platformId=wechat?errCode=0", {"wxtimeline sent"}},
             {"wx789://platformId=wechat?errCode=-2", {"wxtimeline failed"}},
             {"wx789://oauth?errCode=0", {"wxtimeline signed-in"}},
             {"wx789://oauth?errCode=-4", {"wxtimeline not-signed-in"}},
             {"wx789://pay?errCode=0", {}},
         }) {
        SCOPED_TRACE(c.url);
        listener_->heard.clear();
        EXPECT_TRUE(returnWith(c.url, "com.tencent.xin"));
        EXPECT_EQ(listener_->heard, c.heard);
    }
}

}  // namespace
}  // namespace zorvan::testing
