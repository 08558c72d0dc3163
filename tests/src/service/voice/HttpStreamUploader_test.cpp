/*
 * Tests for the chunked multipart upload client and for the manager that keeps several of them. A
 * raw TCP server records exactly what the client wrote and answers with a scripted reply. With it,
 * the tests check the request head, the chunk framing and how the reply is judged. They also check
 * that a disconnect, a refused connection, a silent server or a bad certificate ends in a failed
 * outcome. An HTTP server checks the fallback that sends everything as one form. Outcomes reach a
 * delegate, or, for the manager, notices that carry the upload record. The fixture installs the
 * test CA on the shared HTTP client before each test and removes it after.
 */
#include "service/voice/HttpStreamUploader.h"

#include <gtest/gtest.h>

#include <regex>

#include "fnd/run_loop.h"
#include "net/http_client.h"
#include "service/voice/AudioUploadInfo.h"
#include "service/voice/HttpStreamUpLoadManager.h"
#include "support/http_server.h"
#include "support/raw_tcp_server.h"
#include "upload_test_support.h"
#include "voice_test_support.h"

namespace {

using namespace zorvan;
using namespace zorvan::testing;

class HttpStreamUploaderTest : public VoiceTest {
  protected:
    void SetUp() override {
        VoiceTest::SetUp();
        // Makes HTTPS uploads verify servers against the test CA; TearDown clears it so later
        // tests get no trust from this one.
        net::HttpClient::shared().setCAFile(TestCA::shared().caFile());
    }
    void TearDown() override {
        net::HttpClient::shared().setCAFile(std::nullopt);
        VoiceTest::TearDown();
    }

    // Loopback address with the server's own port and the upload path; the scheme parameter allows
    // the same server to be reached over HTTPS.
    std::string urlOf(const RawTcpServer& s, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(s.port()) +
               "/sendserverpic.cgi";
    }

    std::shared_ptr<HttpStreamUploader> uploaderFor(const std::string& url) {
        auto uploader = HttpStreamUploader::create(url);
        uploader->setDelegate(outcomes);
        return uploader;
    }

    // A whole voice-shaped upload: head, a field, the file part, the end.
    void sendSmallUpload(HttpStreamUploader& uploader) {
        // start() opens the connection and sends the request head before any part is added.
        uploader.start();
        uploader.addMultipartField("data", R"({"to_user_id":"2"})");
        uploader.addMultipartLargeStart("sound", "a.ogg");
        uploader.addMultipartLargeData("OggS-bytes");
        uploader.uploadComplete(false);
    }

    RawTcpServer server;
    std::shared_ptr<UploadOutcomes> outcomes = std::make_shared<UploadOutcomes>();
};

TEST_F(HttpStreamUploaderTest, SendsTheRequestHeadByteForByte) {
    server.setScript(RawTcpServer::Script::silent());
    auto uploader = uploaderFor(urlOf(server));
    // The boundary is "Boundary+" followed by 16 upper-case hex digits, and it appears in the
    // Content-Type of the head.
    EXPECT_TRUE(std::regex_match(uploader->boundary(), std::regex("Boundary\\+[0-9A-F]{16}")));
    uploader->start();
    // A blank line ends the head; nothing of the body is compared here.
    ASSERT_TRUE(server.waitForText(0, "\r\n\r\n"));
    EXPECT_EQ(
        server.received(0),
        "POST /sendserverpic.cgi HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
            "\r\nAccept-Encoding: gzip\r\nContent-Type: multipart/form-data; "
            "charset=utf-8; boundary=" +
            uploader->boundary() +
            "\r\nConnection: Keep-Alive\r\nUser-Agent: app.zorvan.linux/3.2.0 (iPhone; "
            "iOS 7.1; Scale/2.00)\r\nCharset: UTF-8\r\nTransfer-Encoding: chunked\r\n\r\n");
    // The silent server never replies, so the connection has to be closed by hand.
    uploader->forceQuit();
}

// Expected chunk sizes are in hex: 400 is 1024, 1DC is 476 and A is 10. The body is split in half
// across addBuffer and finish, yet 1500 bytes (750 + 750) still frame as 1024 then 476. This shows
// that chunks are cut from the running total and not per call, and finish adds the zero-length
// last chunk.
TEST_F(HttpStreamUploaderTest, FramesTheBodyInChunksOf1024) {
    struct Case {
        std::size_t bodyBytes;
        std::vector<std::string> expected;  // size lines and pieces in order
    };
    const std::vector<Case> cases = {
        {3072, {"400", "400", "400"}},
        {1500, {"400", "1DC"}},
        {1024, {"400"}},
        {10, {"A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bodyBytes);
        RawTcpServer raw;
        raw.setScript(RawTcpServer::Script::silent());
        auto uploader = uploaderFor(urlOf(raw));
        uploader->start();
        std::string body;
        for (std::size_t i = 0; i < c.bodyBytes; ++i)
            body += char('a' + i % 26);
        uploader->addBuffer(body.substr(0, c.bodyBytes / 2));
        uploader->finish(body.substr(c.bodyBytes / 2));
        std::string expected;
        std::size_t at = 0;
        for (const std::string& size : c.expected) {
            std::size_t n = std::stoul(size, nullptr, 16);
            expected += size + "\r\n" + body.substr(at, n) + "\r\n";
            at += n;
        }
        expected += "0\r\n\r\n";
        ASSERT_TRUE(raw.waitForText(0, "\r\n0\r\n\r\n"));
        std::string received = raw.received(0);
        // Compares only what follows the head, so the expected text is just the chunk framing and
        // the body.
        EXPECT_EQ(received.substr(received.find("\r\n\r\n") + 4), expected);
        uploader->forceQuit();
    }
}

// Success needs HTTP/1.1, status 200 with status text in any case, and a body whose first ten
// characters are {"code":1} in any case. Gzip is undone only when the header says so and the body
// really is gzip. A chunk size past the data fails. Content-Length is used only when the reply is
// not chunked.
TEST_F(HttpStreamUploaderTest, JudgesTheReply) {
    struct Case {
        const char* name;
        std::string reply;
        bool success;
    };
    const std::string ok = chunkedReply(R"({"code":1})");
    const std::vector<Case> cases = {
        {"code 1", replyHead() + ok, true},
        {"lower-case status text", "HTTP/1.1 200 ok\r\n\r\n" + ok, true},
        {"upper-case key", replyHead() + chunkedReply(R"({"CODE":1})"), true},
        {"more text after", replyHead() + chunkedReply(R"({"code":1}trailing)"), true},
        {"gzip", replyHead("Content-Encoding: gzip\r\n") + chunkedReply(gzipped(R"({"code":1})")),
         true},
        {"HTTP/1.0", "HTTP/1.0 200 OK\r\n\r\n" + ok, false},
        {"status 500", "HTTP/1.1 500 Internal Server Error\r\n\r\n" + ok, false},
        {"more fields", replyHead() + chunkedReply(R"({"code":1,"url":"x"})"), false},
        {"code 10", replyHead() + chunkedReply(R"({"code":10})"), false},
        {"code 0", replyHead() + chunkedReply(R"({"code":0})"), false},
        {"ok", replyHead() + chunkedReply("ok"), false},
        {"size past the text", replyHead() + "FF\r\n{\"code\":1}\r\n0\r\n\r\n", false},
        {"gzip that is not", replyHead("Content-Encoding: gzip\r\n") + ok, false},
        // A reply with its length instead of chunks is read to that length.
        {"by length", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n{\"code\":1}", true},
        {"by length, code 10",
         "HTTP/1.1 200 OK\r\nContent-Length: 28\r\n\r\n{\"code\":\"10\",\"file_url\":\"x\"}",
         false},
        {"by length, empty", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false},
        {"chunked beside a length", replyHead("Content-Length: 99\r\n") + ok, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawTcpServer raw;
        raw.setScript(RawTcpServer::Script::answering(c.reply));
        auto results = std::make_shared<UploadOutcomes>();
        auto uploader = HttpStreamUploader::create(urlOf(raw));
        uploader->setDelegate(results);
        sendSmallUpload(*uploader);
        ASSERT_TRUE(results->waitFor(1));
        EXPECT_EQ(results->results(), std::vector<bool>{c.success});
        uploader->forceQuit();
    }
}

TEST_F(HttpStreamUploaderTest, IsResponeOkLooksAtTheFirstTenCharacters) {
    // Comparing ten characters explains the cases above. {"code":1,"url"... fails because its
    // tenth character is a comma, {"code":10} fails on its tenth character, and text shorter than
    // ten or no text fails.
    EXPECT_TRUE(HttpStreamUploader::isResponeOk(std::string(R"({"Code":1})")));
    EXPECT_FALSE(HttpStreamUploader::isResponeOk(std::string(R"({"code":)")));
    EXPECT_FALSE(HttpStreamUploader::isResponeOk(std::nullopt));
}

TEST_F(HttpStreamUploaderTest, ADisconnectARefusedConnectionOrNoHostFail) {
    struct Case {
        const char* name;
        std::string url;
    };
    RawTcpServer closing;
    closing.setScript(RawTcpServer::Script::closing("\r\n\r\n"));
    int closedPort;
    {
        RawTcpServer gone;
        // The port is taken while the server lives and freed at the end of this scope, so
        // connecting to it afterwards is refused.
        closedPort = gone.port();
    }
    const std::vector<Case> cases = {
        {"closed by the server", urlOf(closing)},
        {"refused", "http://127.0.0.1:" + std::to_string(closedPort) + "/sendserverpic.cgi"},
        {"no host", "http:///sendserverpic.cgi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto results = std::make_shared<UploadOutcomes>();
        auto uploader = HttpStreamUploader::create(c.url);
        uploader->setDelegate(results);
        sendSmallUpload(*uploader);
        ASSERT_TRUE(results->waitFor(1));
        EXPECT_EQ(results->results(), std::vector<bool>{false});
        // Every failure also leaves a non-empty error text for the caller.
        EXPECT_FALSE(uploader->errString().empty());
    }
}

TEST_F(HttpStreamUploaderTest, ASilentServerFailsFifteenSecondsAfterTheLastChunk) {
    server.setScript(RawTcpServer::Script::silent());
    auto uploader = uploaderFor(urlOf(server));
    sendSmallUpload(*uploader);
    ASSERT_TRUE(server.waitForText(0, "\r\n0\r\n\r\n"));
    // The 15-second reply timeout starts at the last chunk. At 14.9 s nothing is reported; at 15.1
    // s the upload fails and the client closes the connection.
    clock->advance(14.9);
    drain();
    EXPECT_TRUE(outcomes->results().empty());
    clock->advance(0.2);
    ASSERT_TRUE(outcomes->waitFor(1));
    EXPECT_EQ(outcomes->results(), std::vector<bool>{false});
    EXPECT_TRUE(server.waitForClose(0));
}

TEST_F(HttpStreamUploaderTest, VerifiesTheServerOfAnHttpsAddress) {
    RawTcpServer trusted(RawTcpServer::Mode::TLS);
    trusted.setScript(RawTcpServer::Script::answering(replyHead() + chunkedReply(R"({"code":1})")));
    RawTcpServer impostor(RawTcpServer::Mode::TLS, &TestCA::untrusted());
    impostor.setScript(
        RawTcpServer::Script::answering(replyHead() + chunkedReply(R"({"code":1})")));
    auto good = uploaderFor(urlOf(trusted, "https"));
    sendSmallUpload(*good);
    ASSERT_TRUE(outcomes->waitFor(1));
    EXPECT_EQ(outcomes->results(), std::vector<bool>{true});
    EXPECT_NE(trusted.received(0).find("OggS-bytes"), std::string::npos);

    auto bad = uploaderFor(urlOf(impostor, "https"));
    sendSmallUpload(*bad);
    ASSERT_TRUE(outcomes->waitFor(2));
    EXPECT_EQ(outcomes->results(), (std::vector<bool>{true, false}));
    // With an untrusted certificate the handshake fails before any request bytes are sent, so the
    // impostor never sees a POST.
    EXPECT_EQ(impostor.received(0).find("POST"), std::string::npos);
}

TEST_F(HttpStreamUploaderTest, TheFallbackPostsTheWholeUploadAsOneForm) {
    HttpServer web;
    web.route("POST", "/sendserverpic.cgi", Reply::json(R"({"code":1})"));
    HttpServer failing;
    failing.route("POST", "/sendserverpic.cgi", Reply::json(R"({"code":1})", 500));
    struct Case {
        HttpServer* server;
        bool success;
    };
    for (const Case& c : {Case{&web, true}, Case{&failing, false}}) {
        auto results = std::make_shared<UploadOutcomes>();
        auto uploader = HttpStreamUploader::create(c.server->baseUrl() + "/sendserverpic.cgi");
        uploader->setDelegate(results);
        uploader->addMultipartField("data", "{}");
        uploader->addMultipartLargeStart("sound", "a.ogg");
        uploader->addMultipartLargeData("first");
        uploader->addMultipartLargeData("second");
        uploader->uploadComplete(false);
        // retry() sends every recorded part again as one ordinary multipart POST, even though
        // start() was never called here. The large-data pieces are joined into one file part, and
        // an isCancel field set to NO is added.
        uploader->retry();
        ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !results->results().empty(); }, 10));
        EXPECT_EQ(results->results(), std::vector<bool>{c.success});
        if (!c.success) {
            // A non-2xx reply from the fallback reports kRequestFailed as the error text.
            EXPECT_EQ(uploader->errString(), HttpStreamUploader::kRequestFailed);
        }
        auto requests = c.server->requests();
        ASSERT_EQ(requests.size(), 1u);
        ASSERT_NE(requests[0].part("sound"), nullptr);
        EXPECT_EQ(requests[0].part("sound")->data, "firstsecond");
        EXPECT_EQ(requests[0].part("sound")->filename, "a.ogg");
        ASSERT_NE(requests[0].part("data"), nullptr);
        EXPECT_EQ(requests[0].part("data")->data, "{}");
        ASSERT_NE(requests[0].part("isCancel"), nullptr);
        EXPECT_EQ(requests[0].part("isCancel")->data, "NO");
    }
}

// Works against the shared manager, which outlives each test, and collects the notices it posts
// for each finished upload.
class HttpStreamUpLoadManagerTest : public HttpStreamUploaderTest {
  protected:
    void SetUp() override {
        HttpStreamUploaderTest::SetUp();
        notices = UploadNotices::observe();
    }
    void TearDown() override {
        // Quits repeatedly until no uploader is left, so the next test starts with an empty shared
        // manager.
        while (manager->uploaderCount() > 0)
            manager->forceQuit();
        HttpStreamUploaderTest::TearDown();
    }
    std::shared_ptr<AudioUploadInfo> record(const std::string& key) {
        auto info = fnd::make<AudioUploadInfo>();
        info->uploadKey = key;
        return info;
    }

    std::shared_ptr<HttpStreamUpLoadManager> manager = HttpStreamUpLoadManager::shareInstance();
    std::shared_ptr<UploadNotices> notices;
};

TEST_F(HttpStreamUpLoadManagerTest, ForceQuitPostsNothing) {
    // forceQuit with no uploader does nothing, and start() with none returns false.
    manager->forceQuit();  // none: nothing happens
    EXPECT_FALSE(manager->start());
    server.setScript(RawTcpServer::Script::silent());
    manager->initNewUploaderWithUrl(urlOf(server), record("k"));
    manager->start();
    manager->addMultipartField("data", "{}");
    ASSERT_TRUE(server.waitForText(0, "\r\n\r\n"));
    manager->forceQuit();
    EXPECT_EQ(manager->uploaderCount(), 0u);
    ASSERT_TRUE(server.waitForClose(0));
    clock->advance(20);
    drain();
    // Twenty seconds is past the reply timeout, yet a force-quit upload posts no notice at all.
    EXPECT_FALSE(notices->waitFor(1, 0.2));
}

TEST_F(HttpStreamUpLoadManagerTest, OverlappingUploadsReportTheirOwnRecords) {
    server.setScript(RawTcpServer::Script::answering(replyHead() + chunkedReply(R"({"code":1})")));
    RawTcpServer refusing;
    refusing.setScript(RawTcpServer::Script::closing("\r\n0\r\n\r\n"));
    auto first = record("first");
    auto second = record("second");
    manager->initNewUploaderWithUrl(urlOf(refusing), first);
    manager->start();
    manager->addMultipartField("data", "1");
    manager->initNewUploaderWithUrl(urlOf(server), second);
    manager->start();
    manager->addMultipartField("data", "2");
    EXPECT_EQ(manager->uploaderCount(), 2u);
    // Manager calls act on the most recently created uploader; completing it removes it and leaves
    // the first one on top.
    manager->uploadComplete(false);  // the newest: the second
    ASSERT_TRUE(notices->waitFor(1));
    EXPECT_TRUE(notices->notices()[0].success);
    // Each notice carries the record given when its uploader was created, so overlapping uploads
    // cannot swap results.
    EXPECT_EQ(notices->notices()[0].record, second);
    EXPECT_EQ(manager->getLastUploader()->host(), "127.0.0.1");
    manager->uploadComplete(false);  // now the first
    ASSERT_TRUE(notices->waitFor(2));
    EXPECT_FALSE(notices->notices()[1].success);
    EXPECT_EQ(notices->notices()[1].record, first);
    EXPECT_EQ(manager->uploaderCount(), 0u);
}

}  // namespace
