/*
 * Exercises the chat send session and the upload helpers against local HTTP servers. ChatSendTest
 * points the bundle's chat text hosts (TLS), media hosts and API host at loopback servers and
 * forces the network state, then fetches a fresh shared session; TearDown puts the previous
 * settings and overrides back. Each chat send runs on a thread of its own while the main run loop
 * spins, and the tests read the recorded request's "data" part as JSON to see what went on the
 * wire. Bubble stands in for a chat bubble that takes upload progress. UploadTest reuses the same
 * hosts for the zip, picture, report, activity, icon and update-check calls.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "base/upload/uploadlib/drosk/CLReporting.h"
#include "base/upload/uploadlib/drosk/MerroMD5Util.h"
#include "fnd/bundle.h"
#include "fnd/clock.h"
#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "net/http_client.h"
#include "net/reachability.h"
#include "picture_test_support.h"
#include "service/net_image_file_fun.h"
#include "service/net_work_fun.h"
#include "support/http_server.h"
#include "support/test_ca.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

// Written into the settings as the chat message key salt; the expected msg_key is recomputed as
// the MD5 of sender id, receiver id and this salt, e.g. "11" + "22" + kSalt.
constexpr const char* kSalt = "s4LtS4ltS4ltS4lt";
// Written into the settings as the upload hash suffix; the expected form hash is the MD5 of the
// sender id "77" followed by this suffix.
constexpr const char* kSuffix = "SuFf1xSuFf1xSuFf1x";

// A chat bubble: answers for its own message only.
class Bubble : public chat_upload_listener {
  public:
    explicit Bubble(std::string key) : key_(std::move(key)) {}
    // Records every key it is offered, but keeps a fraction and answers true only for its own key.
    // The lock is taken before either vector changes, because the send runs on a thread other than
    // the test's.
    bool set_progress_key(float fraction, const std::string& key) override {
        std::lock_guard lock(mutex_);
        seen.push_back(key);
        if (key != key_) return false;
        fractions.push_back(fraction);
        return true;
    }
    // Every key offered, matching or not; fractions holds only the values for this bubble's key.
    std::vector<std::string> seen;
    std::vector<float> fractions;

  private:
    std::mutex mutex_;
    std::string key_;
};

// The chat text host (HTTPS, normal and Wi-Fi), the media host (the settings give it plain
// HTTP here) and the API host, all on loopback.
class ChatSendTest : public AppTest {
  protected:
    // The virtual clock starts at 1.7e9 seconds, which FileStampIsUtcSecondsAndTenRandomDigits
    // relies on. The shared session is released before the hosts are rewritten and fetched again
    // only after, so the session in use is created with the loopback hosts already in the
    // settings.
    void SetUp() override {
        AppTest::SetUp();
        useVirtualClock(1.7e9);
        net::Reachability::setOverride(net::NetworkState::Mobile);
        net::HttpClient::shared().setCAFile(TestCA::shared().caFile());
        net_work_fun::release_instance();
        previous_ = fnd::Bundle::main().settings();
        // The original settings are kept in previous_ for TearDown; when they are not an object,
        // the test starts from an empty one.
        Json settings = previous_.is_object() ? previous_ : Json::object();
        settings["hosts"]["chat_text"] = {{"normal", text_.baseUrl()},
                                          {"wifi", wifiText_.baseUrl()}};
        settings["hosts"]["chat_media"] = {{"normal", media_.baseUrl()},
                                           {"wifi", wifiMedia_.baseUrl()}};
        // The API host uses the same server for both networks, so API tests do not depend on the
        // forced network state.
        settings["hosts"]["api"] = {{"normal", api_.baseUrl()}, {"wifi", api_.baseUrl()}};
        settings["protocol"]["chat_msg_key_salt"] = kSalt;
        settings["protocol"]["upload_hash_suffix"] = kSuffix;
        fnd::Bundle::main().overrideSettings(settings);
        session_ = net_work_fun::net_fun_instance();
    }
    // Undoes SetUp in reverse: the test's session is dropped and the shared one released before
    // the settings are restored, and then the CA file and reachability overrides are cleared.
    void TearDown() override {
        session_.reset();
        net_work_fun::release_instance();
        fnd::Bundle::main().overrideSettings(previous_);
        net::HttpClient::shared().setCAFile(std::nullopt);
        net::Reachability::clearOverride();
        AppTest::TearDown();
    }

    // Sends on a thread of its own, as the send queue does, running the main loop meanwhile.
    Json send(const std::string& content, std::optional<std::string> image = std::nullopt,
              std::optional<std::string> voice = std::nullopt,
              const std::string& key = "2024-01-01 10:00:00") {
        // The sender thread writes answer and done; answer is read only after join, and done is
        // atomic because the main loop polls it.
        Json answer;
        std::atomic<bool> done{false};
        std::thread sender([&] {
            answer = session_->request_send_with_sendid_rec_id_content_with_img_with_mp3_with_key(
                "11", "22", content, image, voice, key);
            done = true;
            // Wakes the main loop so runUntil checks done at once instead of waiting for other
            // work.
            fnd::RunLoop::main().wake();
        });
        fnd::RunLoop::main().runUntil([&] { return done.load(); }, 30);
        sender.join();
        // Gives the main loop one more pass with no wait, so work the send posted back to it is
        // handled before the test looks at the results.
        fnd::RunLoop::main().runUntil([] { return false; }, 0);
        return answer;
    }
    // A missing "data" part or unparsable JSON gives a null Json, so a comparison fails instead of
    // throwing.
    static Json dataOf(const RecordedRequest& request) {
        const RecordedPart* part = request.part("data");
        return part ? fnd::json::parse(part->data).value_or(Json()) : Json();
    }

    // Both text hosts speak TLS with the test CA, while the media and API hosts are plain HTTP.
    HttpServer text_{HttpServer::Mode::TLS}, wifiText_{HttpServer::Mode::TLS};
    HttpServer media_, wifiMedia_, api_;
    Json previous_;
    std::shared_ptr<net_work_fun> session_;
};

// Runs once per network: the reachability override decides which text host must get the single
// post. A text-only message has one form part whose msg_key is the MD5 of "11", "22" and the salt.
TEST_F(ChatSendTest, TextGoesOverHttpsToTheTextHostOfTheNetwork) {
    for (bool wifi : {false, true}) {
        SCOPED_TRACE(wifi);
        net::Reachability::setOverride(wifi ? net::NetworkState::WiFi : net::NetworkState::Mobile);
        HttpServer& host = wifi ? wifiText_ : text_;
        host.route("POST", "/sendserver.cgi", Reply::json(R"({"code":"1"})"));
        EXPECT_EQ(send("你好 there"), (Json{{"flag", 1}}));
        ASSERT_EQ(host.requestCount(), 1u);
        auto request = *host.lastRequest();
        EXPECT_TRUE(request.tls);
        EXPECT_EQ(request.parts.size(), 1u);
        EXPECT_EQ(dataOf(request),
                  (Json{{"func_name", "send"},
                        {"send_user_id", "11"},
                        {"to_user_id", "22"},
                        {"content", "你好 there"},
                        {"media_type", "text"},
                        {"os_type", "ios"},
                        {"msg_key", MerroMD5Util::getmd5WithString(std::string("1122") + kSalt)}}));
    }
    // Text alone never touches either media host.
    EXPECT_EQ(media_.requestCount() + wifiMedia_.requestCount(), 0u);
}

TEST_F(ChatSendTest, TheTextHostsCertificateIsVerified) {
    // Served with a certificate from a CA the client does not trust, so the handshake fails, no
    // request is recorded and the flag is -1.
    HttpServer impostor(HttpServer::Mode::TLS, &TestCA::untrusted());
    impostor.route("POST", "/sendserver.cgi", Reply::json(R"({"code":"1"})"));
    Json settings = fnd::Bundle::main().settings();
    settings["hosts"]["chat_text"]["normal"] = impostor.baseUrl();
    fnd::Bundle::main().overrideSettings(settings);
    EXPECT_EQ(send("hello"), (Json{{"flag", -1}}));
    EXPECT_EQ(impostor.requestCount(), 0u);
}

// A media answer of code "10" with addresses makes the session post again to the text host as
// "resendphoto". That post carries the caption, both addresses and the same msg_key, and the pic
// handed back comes from the second answer's file_url.
TEST_F(ChatSendTest, APictureUploadedWithTenIsCompletedByASecondPost) {
    const std::string jpeg = jpegBytes();
    media_.route(
        "POST", "/sendserverpic.cgi",
        Reply::json(
            R"({"code":"10","file_url":"http://f/u.jpg","file_small_url":"http://f/s.jpg"})"));
    text_.route("POST", "/sendserver.cgi",
                Reply::json(R"({"code":"1","file_url":"http://f/u2.jpg"})"));
    EXPECT_EQ(send("caption", jpeg), (Json{{"flag", 1}, {"pic", "http://f/u2.jpg"}}));

    ASSERT_EQ(media_.requestCount(), 1u);
    auto first = *media_.lastRequest();
    EXPECT_EQ(dataOf(first)["media_type"], "photo");
    // The caption is left out of the upload itself and sent only with the second post.
    EXPECT_EQ(dataOf(first)["content"], "");
    const RecordedPart* photo = first.part("photo");
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->data, jpeg);
    EXPECT_EQ(photo->contentType, "image/jpeg");
    // The file name is the 24-digit stamp that FileStampIsUtcSecondsAndTenRandomDigits checks,
    // followed by the extension.
    EXPECT_EQ(photo->filename.size(), 28u);  // 24 digits and ".jpg"

    ASSERT_EQ(text_.requestCount(), 1u);
    Json second = dataOf(*text_.lastRequest());
    EXPECT_EQ(second["media_type"], "resendphoto");
    EXPECT_EQ(second["content"], "caption");
    EXPECT_EQ(second["file_url"], "http://f/u.jpg");
    EXPECT_EQ(second["file_small_url"], "http://f/s.jpg");
    EXPECT_EQ(second["msg_key"], dataOf(first)["msg_key"]);
}

TEST_F(ChatSendTest, VoiceGoesToTheMediaHostOfTheNetworkAndIsCompletedTheSameWay) {
    // On Wi-Fi, both the upload and the completing post must go to the Wi-Fi hosts.
    net::Reachability::setOverride(net::NetworkState::WiFi);
    wifiMedia_.route("POST", "/sendserverpic.cgi",
                     Reply::json(R"({"code":"10","file_url":"http://f/v.mp3"})"));
    wifiText_.route("POST", "/sendserver.cgi", Reply::json(R"({"code":"1"})"));
    // The last answer read has no address: none is handed back.
    EXPECT_EQ(send("", std::nullopt, oggBytes()), (Json{{"flag", 1}}));
    auto upload = *wifiMedia_.lastRequest();
    const RecordedPart* sound = upload.part("sound");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->contentType, "audio/mpeg");
    EXPECT_TRUE(fnd::str::hasSuffix(sound->filename, ".mp3"));
    Json second = dataOf(*wifiText_.lastRequest());
    EXPECT_EQ(second["media_type"], "resendsound");
    EXPECT_EQ(second["file_url"], "http://f/v.mp3");
    // The first answer had no file_small_url, so the second post leaves that field out.
    EXPECT_FALSE(second.contains("file_small_url"));
    EXPECT_EQ(media_.requestCount(), 0u);
}

// Each case gives the media answer and, when a second post is expected, the text host's answer.
// Code "3" returns the address at once, and the numeric code 2 gives flag 2. Non-JSON, a "10"
// without addresses and HTTP 500 all give -1. A failing second post still returns the first
// answer's address, but an unreadable second answer drops it.
TEST_F(ChatSendTest, TheAnswerDecidesTheFlag) {
    struct Case {
        const char* name;
        Reply media;
        std::optional<Reply> text;  // the second post's answer, when one is expected
        Json result;
    };
    const std::vector<Case> cases = {
        {"three", Reply::json(R"({"code":"3","file_url":"x"})"), std::nullopt,
         Json{{"flag", 1}, {"pic", "x"}}},
        {"two", Reply::json(R"({"code":2})"), std::nullopt, Json{{"flag", 2}}},
        {"no json", Reply::text("<html>busy</html>"), std::nullopt, Json{{"flag", -1}}},
        {"ten without addresses", Reply::json(R"({"code":"10"})"), std::nullopt,
         Json{{"flag", -1}}},
        {"server error", Reply::json(R"({"code":"1"})", 500), std::nullopt, Json{{"flag", -1}}},
        {"second post fails", Reply::json(R"({"code":"10","file_url":"x"})"),
         Reply::text("oops", 500), Json{{"flag", -1}, {"pic", "x"}}},
        {"second answer no json", Reply::json(R"({"code":"10","file_url":"x"})"), Reply::text("ok"),
         Json{{"flag", -1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        media_.route("POST", "/sendserverpic.cgi", c.media);
        // When no second post is expected, the text host answers 500 "unexpected", and the request
        // count below catches any stray post.
        text_.route("POST", "/sendserver.cgi", c.text.value_or(Reply::text("unexpected", 500)));
        text_.clearRequests();
        EXPECT_EQ(send("", jpegBytes()), c.result);
        EXPECT_EQ(text_.requestCount(), c.text ? 1u : 0u);
    }
}

// Three bubbles in list order: one for another message, then two for this message's key.
TEST_F(ChatSendTest, ProgressReachesOnlyTheBubbleOfItsMessage) {
    media_.route("POST", "/sendserverpic.cgi", Reply::json(R"({"code":"1"})"));
    auto other = std::make_shared<Bubble>("2024-01-01 09:59:59");
    auto mine = std::make_shared<Bubble>("2024-01-01 10:00:00");
    auto after = std::make_shared<Bubble>("2024-01-01 10:00:00");
    session_->set_up_load_array({other, mine, after});
    std::string picture(600 * 1024, '\x5a');
    EXPECT_EQ(send("", picture, std::nullopt, "2024-01-01 10:00:00"), (Json{{"flag", 1}}));

    ASSERT_FALSE(mine->fractions.empty());
    EXPECT_LE(mine->fractions.back(), 1.0f);
    EXPECT_TRUE(other->fractions.empty());
    // The other bubble is still asked, but only with this message's key, and it answers false.
    for (const auto& key : other->seen)
        EXPECT_EQ(key, "2024-01-01 10:00:00");
    EXPECT_TRUE(after->seen.empty());  // the round ended at the bubble that answered
    // The session is no longer marked as in a request once the send has returned.
    EXPECT_FALSE(session_->_request());
}

class UploadTest : public ChatSendTest {};

// The zip upload and the picture upload read the same answer in the same way. A missing code or
// the numeric code 0 is accepted, and the "url" is handed back. Code "1", a missing url or an HTTP
// 502 give nothing.
TEST_F(UploadTest, ZipAndPictureUploadsCarryTheSignedFormAndReadTheAddress) {
    const std::string zipPath = fnd::Sandbox::tmpPath("pictures.zip");
    ASSERT_TRUE(fnd::file::writeAtomic(zipPath, std::string("PK\x03\x04zipped", 10)));
    struct Case {
        const char* name;
        Reply reply;
        std::optional<std::string> address;
    };
    const std::vector<Case> cases = {
        {"no code", Reply::json(R"({"url":"x"})"), "x"},
        {"code 0", Reply::json(R"({"code":0,"url":"y"})"), "y"},
        {"refused", Reply::json(R"({"code":"1","url":"z"})"), std::nullopt},
        {"no address", Reply::json(R"({"code":"0"})"), std::nullopt},
        {"server error", Reply::json(R"({"url":"x"})", 502), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        api_.route("POST", "/upload", c.reply);
        int reports = 0;
        EXPECT_EQ(
            net_image_file_fun::zip_file_image_upload_with_path_with_send_id_with_url_pro_delegate(
                zipPath, "77", api_.url("/upload"), [&](double) { ++reports; }),
            c.address);
        EXPECT_EQ(net_image_file_fun::file_image_upload_with_image_with_send_id_with_url(
                      gfx::Image::filled(3, 3, gfx::Color::redColor()), "77", api_.url("/upload")),
                  c.address);
    }
    auto requests = api_.requests();
    // The last two requests are the final case's zip upload and picture upload, in that order.
    const auto& zip = requests[requests.size() - 2];
    EXPECT_EQ(zip.part("os")->data, "iphone");
    EXPECT_EQ(zip.part("client_ver")->data, "1.0.0");
    EXPECT_EQ(zip.part("drosk_id")->data, "77");
    // The signed form's hash is the MD5 of the sender id and the suffix from the settings.
    EXPECT_EQ(zip.part("hash")->data, MerroMD5Util::getmd5WithString(std::string("77") + kSuffix));
    EXPECT_EQ(zip.part("opus")->data, std::string("PK\x03\x04zipped", 10));
    EXPECT_EQ(zip.part("opus")->contentType, "application/zip");
    EXPECT_TRUE(fnd::str::hasSuffix(zip.part("opus")->filename, ".zip"));
    const auto& picture = requests.back();
    // The picture goes out as a decodable JPEG.
    EXPECT_TRUE(gfx::Image::decode(picture.part("opus")->data));
    EXPECT_EQ(picture.part("opus")->contentType, "image/jpeg");
}

// The zip answer names one address per picture; one text is a list of one.
TEST_F(UploadTest, ZipUploadReadsTheListOfAddresses) {
    const std::string zipPath = fnd::Sandbox::tmpPath("works.zip");
    ASSERT_TRUE(fnd::file::writeAtomic(zipPath, std::string("PK\x03\x04zipped", 10)));
    using List = std::optional<std::vector<std::string>>;
    struct Case {
        const char* name;
        Reply reply;
        List addresses;
        std::optional<std::string> text;  // the text form's reading of the same answer
    };
    // A list of strings comes back as it is, a single string becomes a list of one, and an empty
    // list is accepted as empty. A list holding a non-string, an object, a refusal or a server
    // error give nothing.
    const std::vector<Case> cases = {
        {"list", Reply::json(R"({"code":"0","url":["a","b","c"]})"), List{{"a", "b", "c"}},
         std::nullopt},
        {"one text", Reply::json(R"({"code":"0","url":"a"})"), List{{"a"}}, "a"},
        {"empty list", Reply::json(R"({"code":"0","url":[]})"), List{std::vector<std::string>{}},
         std::nullopt},
        {"list with a number", Reply::json(R"({"code":"0","url":["a",2]})"), std::nullopt,
         std::nullopt},
        {"object", Reply::json(R"({"code":"0","url":{"a":1}})"), std::nullopt, std::nullopt},
        {"refused", Reply::json(R"({"code":"1","url":["a"]})"), std::nullopt, std::nullopt},
        {"server error", Reply::json(R"({"url":["a"]})", 500), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        api_.route("POST", "/upload", c.reply);
        EXPECT_EQ(net_image_file_fun::
                      zip_file_image_upload_list_with_path_with_send_id_with_url_pro_delegate(
                          zipPath, "77", api_.url("/upload"), nullptr),
                  c.addresses);
        // The text form is checked only where an expected text is given, here only for the
        // single-string answer.
        if (c.text) {
            EXPECT_EQ(net_image_file_fun::
                          zip_file_image_upload_with_path_with_send_id_with_url_pro_delegate(
                              zipPath, "77", api_.url("/upload"), nullptr),
                      c.text);
        }
    }
    EXPECT_EQ(api_.lastRequest()->part("opus")->contentType, "application/zip");
}

// Code "0" counts as success even with an empty cause, which is still sent as an empty field. The
// receiver id goes in to_informer and the sender id in by_informer. An answer without a code gives
// false.
TEST_F(UploadTest, ComplaintReport) {
    api_.route("POST", "/mobile_app/user/add_examine_report.php", Reply::json(R"({"code":"0"})"));
    EXPECT_TRUE(net_image_file_fun::upload_data_with_send_id_rec_id_with_data_cause_remark(
        "1", "2", "d", "", "r"));
    auto request = *api_.lastRequest();
    EXPECT_EQ(request.formValue("cause"), "");
    EXPECT_EQ(request.formValue("to_informer"), "2");
    EXPECT_EQ(request.formValue("by_informer"), "1");
    api_.route("POST", "/mobile_app/user/add_examine_report.php", Reply::json(R"({"msg":"ok"})"));
    EXPECT_FALSE(net_image_file_fun::upload_data_with_send_id_rec_id_with_data_cause_remark(
        "1", "2", "d", "c", "r"));
}

// The query is built from the JSON's keys, followed by a percent-escaped device model. A value
// like "a b&c=d" comes back intact as one item. A 503 gives false after exactly three requests.
TEST_F(UploadTest, ActivityReportEscapesItsValuesAndTriesThreeTimes) {
    api_.route("GET", "/a_img.php", Reply::text("ok"));
    EXPECT_TRUE(net_image_file_fun::upload_date_with_token(Json{{"os", "ios"}}));
    EXPECT_EQ(api_.lastRequest()->query,
              "os=ios&model=" + fnd::str::percentEscape(CLReporting::deviceHardwareModel()));
    EXPECT_TRUE(net_image_file_fun::upload_date_with_token(Json{{"name", "a b&c=d"}}));
    EXPECT_EQ(api_.lastRequest()->queryItems.front(),
              (std::pair<std::string, std::string>{"name", "a b&c=d"}));

    api_.route("GET", "/a_img.php", Reply::text("down", 503));
    api_.clearRequests();
    EXPECT_FALSE(net_image_file_fun::upload_date_with_token(Json{{"os", "ios"}}));
    EXPECT_EQ(api_.requestCount(), 3u);
}

// At the virtual 1.7e9 seconds the UTC time reads 2023-11-14 22:13:20. That gives 14 digits,
// followed by 10 random digits, all 24 of them digits.
TEST_F(UploadTest, FileStampIsUtcSecondsAndTenRandomDigits) {
    std::string stamp = net_work_fun::getPrefixDateScript_header();
    ASSERT_EQ(stamp.size(), 24u);
    EXPECT_EQ(stamp.substr(0, 14), "20231114221320");  // 1.7e9 seconds
    EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos);
}

// The info maps each URL to a file name under documents. The page is fetched but not saved because
// it is not a picture. The name with ".." is never fetched, which is why exactly two requests are
// awaited.
TEST_F(UploadTest, IconsAreFetchedOnlyUnderSafeNames) {
    api_.route("GET", "/a.jpg", Reply::text(jpegBytes()));
    api_.route("GET", "/page", Reply::text("<html>this is a page and not a picture</html>"));
    net_image_file_fun::down_load_image_with_info(
        Json{{api_.url("/a.jpg"), "icon_a.jpg"},
             {api_.url("/page"), "icon_page.jpg"},
             {api_.url("/a.jpg") + "?x", "../escape.jpg"}});
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return api_.requestCount() == 2; }, 10));
    // Saving happens in the background after the fetch, so the test waits for background work
    // before checking files.
    fnd::dispatch::waitForBackgroundIdle(10);
    EXPECT_TRUE(fnd::file::exists(fnd::Sandbox::documentsPath("icon_a.jpg")));
    EXPECT_FALSE(fnd::file::exists(fnd::Sandbox::documentsPath("icon_page.jpg")));
    EXPECT_FALSE(fnd::file::exists(fnd::Sandbox::home() + "/escape.jpg"));
}

TEST_F(UploadTest, UpdateCheckSendsTheDeviceAndTheSignedInUser) {
    api_.route("POST", "/check", Reply::json(R"({"code":"0000"})"));
    // The signed-in id must reach the form as user_id.
    session_->login_with_id("5");
    std::optional<net::Response> finished;
    net_image_file_fun::check_update_with_url_with_delegate_with_suc_with_fail(
        api_.url("/check"), [&](const net::Response& r) { finished = r; }, nullptr);
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return finished.has_value(); }, 30));
    auto request = *api_.lastRequest();
    EXPECT_EQ(request.formValue("user_id"), "5");
    EXPECT_TRUE(request.formValue("osver"));
    EXPECT_TRUE(request.formValue("modelver"));
}

}  // namespace
}  // namespace zorvan::testing
