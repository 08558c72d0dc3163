/*
 * Tests synchronous HttpClient sends against a local HttpServer that records each request. Form,
 * multipart and plain bodies must arrive byte for byte, and headers, the user agent and the query
 * must reach the server. Redirects, connection reuse and size caps must behave as set. Fault cases
 * check that each transport failure maps to its own TransportErrorCode within the time-out.
 * Requests with unsafe methods or header values, or with a missing upload file, must be refused
 * before anything reaches the server.
 */
#include "net/http_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fnd/file.h"
#include "net_fixture.h"
#include "support/http_server.h"

namespace zorvan::testing {
namespace {

using net::BodyKind;
using net::HttpClient;
using net::MultipartPart;
using net::Request;
using net::TransportErrorCode;

class HttpClientTest : public AppTest {
  protected:
    HttpServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, FormBodyArrivesByteExactAndDecodesToTheFields) {
    server.route("POST", "/form", Reply::text("ok"));
    // The values cover reserved characters, non-ASCII text, an empty value and a CR LF pair, to
    // check that encoding is exact and that the server decodes every field back unchanged.
    std::vector<std::pair<std::string, std::string>> fields = {
        {"req", "{\"a\":1} x&y=z+%"},
        {"city", "广州"},
        {"empty", ""},
        {"lines", "a\r\nb"},
    };
    auto response = client.send(Request::postForm(server.url("/form"), fields));
    ASSERT_TRUE(response.ok()) << response.error.message;
    EXPECT_EQ(response.status, 200);
    auto got = server.lastRequest();
    ASSERT_TRUE(got);
    // Every reserved character is percent-encoded: a space becomes %20 rather than '+', and '+'
    // itself becomes %2B. Because of this, "x&y=z+%" cannot be read as extra fields.
    EXPECT_EQ(
        got->body,
        "req=%7B%22a%22%3A1%7D%20x%26y%3Dz%2B%25&city=%E5%B9%BF%E5%B7%9E&empty=&lines=a%0D%0Ab");
    EXPECT_EQ(got->form, fields);
    EXPECT_EQ(got->header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
}

TEST_F(HttpClientTest, MultipartPartsArriveByteExactInOrder) {
    server.route("POST", "/upload", Reply::text("10"));
    TempDir dir;
    std::string onDisk = randomBytes(70000, 3);
    ASSERT_TRUE(fnd::file::writeAtomic(dir.file("voice.mp3"), onDisk));
    MultipartPart fromPath;
    fromPath.name = "sound";
    // A part that names a file path sends that file's bytes in place of inline data.
    fromPath.filePath = dir.file("voice.mp3");
    fromPath.filename = "20240101.mp3";
    fromPath.contentType = "audio/mpeg";
    std::vector<MultipartPart> parts = {
        MultipartPart::text("data", "{\"content\":\"你好\",\"msg_key\":\"k\"}"),
        MultipartPart::file("photo", randomBytes(1 << 20), "20240101123456.jpg", "image/jpeg"),
        fromPath,
        MultipartPart::text("empty", ""),
    };
    auto response = client.send(Request::postMultipart(server.url("/upload"), parts));
    ASSERT_TRUE(response.ok()) << response.error.message;
    EXPECT_EQ(response.body, "10");
    auto got = server.lastRequest();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
    ASSERT_EQ(got->parts.size(), parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(parts[i].name);
        EXPECT_EQ(got->parts[i].name, parts[i].name);
        EXPECT_EQ(got->parts[i].filename, parts[i].filename);
        EXPECT_EQ(got->parts[i].contentType, parts[i].contentType);
        // Inline parts are compared with their own data, and the part taken from disk with the
        // bytes written to the file.
        EXPECT_TRUE(got->parts[i].data == (parts[i].filePath.empty() ? parts[i].data : onDisk));
    }
}

TEST_F(HttpClientTest, PlainBodyArrivesByteExactWithItsTypeOrNone) {
    server.route("POST", "/plain", Reply::text("ok"));
    std::string envelope = "req={\"param\":{\"x\":\"你好 &=%\"}}";
    // Appending a NUL, 0x01 and 0xff byte checks that the plain body is sent as raw bytes, not cut
    // short at the NUL or re-encoded.
    envelope += std::string("\0\x01\xff", 3);
    struct Case {
        std::string contentType;
        bool expectHeader;
    };
    for (const Case& c :
         std::vector<Case>{{"application/x-www-form-urlencoded", true}, {"", false}}) {
        SCOPED_TRACE(c.contentType);
        auto response =
            client.send(Request::postBody(server.url("/plain"), envelope, c.contentType));
        ASSERT_TRUE(response.ok()) << response.error.message;
        auto got = server.lastRequest();
        ASSERT_TRUE(got);
        EXPECT_TRUE(got->body == envelope);
        EXPECT_EQ(got->hasHeader("Content-Type"), c.expectHeader);
        if (c.expectHeader) {
            EXPECT_EQ(got->header("Content-Type"), c.contentType);
        }
    }
}

TEST_F(HttpClientTest, HeadersUserAgentAndQueryReachTheServer) {
    server.route("GET", "/get", Reply::json("{\"code\":\"200\"}"));
    client.send(Request::get(server.url("/get")));
    // Before any default is set, the user agent starts with "Zorvan/".
    EXPECT_EQ(server.lastRequest()->header("User-Agent").rfind("Zorvan/", 0), 0u);
    client.setDefaultUserAgent("Zorvan-Test/1.0");
    auto request = Request::get(server.url("/get?uid=42&kw=%E5%B9%BF"));
    request.header("X-Token", "abc");
    auto response = client.send(request);
    ASSERT_TRUE(response.ok());
    EXPECT_EQ(response.header("content-type"), "application/json");
    auto got = server.lastRequest();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->method, "GET");
    EXPECT_EQ(got->header("User-Agent"), "Zorvan-Test/1.0");
    EXPECT_EQ(got->header("X-Token"), "abc");
    EXPECT_FALSE(got->hasHeader("Expect"));
    // The server decodes the query, so the percent-encoded kw comes back as its UTF-8 text.
    EXPECT_EQ(got->queryItems, (HeaderList{{"uid", "42"}, {"kw", "广"}}));

    // A request's own user agent takes precedence over the client's default.
    request.userAgent = "Own/2";
    client.send(request);
    EXPECT_EQ(server.lastRequest()->header("User-Agent"), "Own/2");
}

TEST_F(HttpClientTest, HttpErrorStatusIsAnAnswerNotATransportFailure) {
    server.route("POST", "/fail", Reply::text("{\"code\":\"500\"}", 500));
    auto response = client.send(Request::postForm(server.url("/fail"), {{"req", "x"}}));
    // ok() reports transport success only, so a 500 answer is still ok. Its status and body are
    // left for the caller to read.
    EXPECT_TRUE(response.ok());
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.body, "{\"code\":\"500\"}");
}

TEST_F(HttpClientTest, SequentialCallsReuseOneConnection) {
    server.route("POST", "/p", Reply::text("ok"));
    for (int i = 0; i < 5; ++i)
        client.send(Request::postForm(server.url("/p"), {{"i", "1"}}));
    int async = 0;
    for (int i = 0; i < 3; ++i) {
        client.sendAsync(Request::get(server.url("/p")), [&](const net::Response&) { ++async; });
        ASSERT_TRUE(waitFor([&] { return async == i + 1; }));
    }
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 8u);
    // Equal remote ports show that the five synchronous posts shared one kept-alive connection.
    // The three async sends, starting at index 5, are checked as a group of their own.
    for (std::size_t i = 1; i < 5; ++i)
        EXPECT_EQ(requests[i].remotePort, requests[0].remotePort);
    for (std::size_t i = 6; i < 8; ++i)
        EXPECT_EQ(requests[i].remotePort, requests[5].remotePort);
}

TEST_F(HttpClientTest, FollowsRedirectsWithinHttpAndKeepsTheFinalHeaders) {
    server.route("GET", "/from", [&](const RecordedRequest&) {
        Reply r = Reply::redirect(server.url("/to"));
        r.headers.emplace_back("X-First", "1");
        return r;
    });
    server.route("GET", "/to", Reply::text("arrived"));
    auto response = client.send(Request::get(server.url("/from")));
    ASSERT_TRUE(response.ok());
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "arrived");
    EXPECT_EQ(response.effectiveUrl, server.url("/to"));
    // Only the final response's headers are kept, so X-First from the 302 is gone.
    EXPECT_FALSE(response.header("X-First"));

    auto request = Request::get(server.url("/from"));
    request.followRedirects = false;
    // With redirects turned off, the 302 itself comes back as the answer.
    EXPECT_EQ(client.send(request).status, 302);
}

// Every fault ends in a clear failure, well within the request's time-out.
TEST_F(HttpClientTest, FaultsGiveClearFailuresWithinTheTimeOut) {
    RefusingPort refusing;
    server.route("GET", "/hang", [](const RecordedRequest&) {
        Reply r = Reply::text("late");
        r.delaySeconds = 10;
        return r;
    });
    server.route("GET", "/close", Reply::close());
    server.route("GET", "/cut", [](const RecordedRequest&) {
        Reply r = Reply::text(std::string(5000, 'x'));
        r.cutBodyAfter = 100;
        return r;
    });
    // Redirects to non-HTTP schemes must end in DisallowedScheme rather than being followed.
    server.route("GET", "/to-file", Reply::redirect("file:///etc/passwd"));
    server.route("GET", "/to-ftp", Reply::redirect("ftp://127.0.0.1/x"));
    struct Case {
        std::string name, url;
        TransportErrorCode expected;
    };
    std::string refused = "http://127.0.0.1:" + std::to_string(refusing.port()) + "/";
    std::vector<Case> cases = {
        {"refused", refused, TransportErrorCode::ConnectionFailed},
        {"time-out", server.url("/hang"), TransportErrorCode::TimedOut},
        {"closed without answer", server.url("/close"), TransportErrorCode::ConnectionLost},
        {"body cut short", server.url("/cut"), TransportErrorCode::ConnectionLost},
        {"redirect to file", server.url("/to-file"), TransportErrorCode::DisallowedScheme},
        {"redirect to ftp", server.url("/to-ftp"), TransportErrorCode::DisallowedScheme},
        {"file address", "file:///etc/passwd", TransportErrorCode::DisallowedScheme},
        {"malformed address", "http://[::1", TransportErrorCode::BadURL},
        {"empty address", "", TransportErrorCode::BadURL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the hanging server waits out its time-out; the other faults must not need it, but
        // get room for a slow loopback server under sanitizers and parallel load.
        const bool hangs = c.expected == TransportErrorCode::TimedOut;
        auto request = Request::get(c.url);
        // For example, the hanging case gets 0.5 seconds and must end under 1.5, while every other
        // case gets 5 seconds and must end under 5.
        request.timeoutSeconds = hangs ? 0.5 : 5;
        net::Response response;
        double seconds = timed([&] { response = client.send(request); });
        EXPECT_FALSE(response.ok());
        EXPECT_EQ(response.error.code, c.expected) << response.error.message;
        // A transport failure leaves the status at 0 and always carries a non-empty message.
        EXPECT_EQ(response.status, 0);
        EXPECT_FALSE(response.error.message.empty());
        EXPECT_LT(seconds, hangs ? 1.5 : 5);
    }
}

TEST_F(HttpClientTest, RequestsThatCannotBeSentAreRefusedBeforeSending) {
    struct Case {
        std::string name;
        Request request;
        TransportErrorCode expected;
    };
    auto injected = Request::get(server.url("/x"));
    // A CR LF inside a header value would start a new header line, so the client must refuse the
    // request with InvalidRequest.
    injected.header("X-A", "1\r\nX-Injected: 2");
    auto badMethod = Request::get(server.url("/x"));
    badMethod.method = "GET /evil";
    MultipartPart missing;
    missing.name = "opus";
    // The upload file does not exist, so the send fails with FileError.
    missing.filePath = "/nonexistent/zorvan.zip";
    std::vector<Case> cases = {
        {"header with a line break", injected, TransportErrorCode::InvalidRequest},
        {"method with a space", badMethod, TransportErrorCode::InvalidRequest},
        {"missing upload file", Request::postMultipart(server.url("/x"), {missing}),
         TransportErrorCode::FileError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto response = client.send(c.request);
        EXPECT_EQ(response.error.code, c.expected) << response.error.message;
    }
    // No case in the loop reached the server, so each refusal happens before sending.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HttpClientTest, UserAgentAndContentTypeCannotAddHeaders) {
    server.route("*", "/x", Reply::text("ok"));
    struct Case {
        std::string name;
        Request request;
        std::string defaultAgent;
    };
    auto agent = Request::get(server.url("/x"));
    agent.userAgent = "ua\r\nX-Injected: 1";
    std::vector<Case> cases = {
        {"user agent", agent, ""},
        {"client's default user agent", Request::get(server.url("/x")), "ua\r\nX-Injected: 1"},
        {"plain body's content type",
         Request::postBody(server.url("/x"), "{}", "text/plain\r\nX-Injected: 1"), ""},
        {"content type ending in a line feed",
         Request::postBody(server.url("/x"), "{}", "text/plain\nX-Injected: 1"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh client for each case keeps one case's default user agent from carrying over into
        // the next.
        HttpClient own;
        if (!c.defaultAgent.empty()) own.setDefaultUserAgent(c.defaultAgent);
        auto response = own.send(c.request);
        EXPECT_EQ(response.error.code, TransportErrorCode::InvalidRequest)
            << response.error.message;
        bool answered = false;
        // The async path must refuse the same requests, answering through the callback with
        // InvalidRequest.
        own.sendAsync(c.request, [&](const net::Response& r) {
            answered = true;
            EXPECT_EQ(r.error.code, TransportErrorCode::InvalidRequest) << r.error.message;
        });
        EXPECT_TRUE(waitFor([&] { return answered; }));
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HttpClientTest, AnswersPastTheSizeCapFail) {
    server.route("GET", "/big", Reply::text(std::string(5000, 'b')));
    // A 5000-byte body fails under a 1000-byte cap. Raising the cap to exactly 5000 lets the same
    // body through.
    client.setMaxBodySize(1000);
    auto response = client.send(Request::get(server.url("/big")));
    EXPECT_EQ(response.error.code, TransportErrorCode::BodyTooLarge);
    client.setMaxBodySize(5000);
    EXPECT_EQ(client.send(Request::get(server.url("/big"))).body.size(), 5000u);
}

TEST_F(HttpClientTest, ARequestCanCapItsOwnAnswer) {
    server.route("GET", "/big", Reply::text(std::string(5000, 'b')));
    server.route("GET", "/chunked", [](const RecordedRequest&) {
        Reply r = Reply::text(std::string(5000, 'c'));
        r.chunked = true;
        return r;
    });
    struct Case {
        const char* path;
        std::size_t requestCap, clientCap;
        bool fits;
    };
    // A cap of 4999 fails the 5000-byte body and a cap of 5000 passes it, and the chunked answer
    // still fails at 4999. A request cap of 0 leaves only the client's 64 MiB cap. A 1 MiB request
    // cap under a 1000-byte client cap still fails, so the smaller cap applies.
    const std::vector<Case> cases = {
        {"/big", 4999, 64u << 20, false},
        {"/big", 5000, 64u << 20, true},
        {"/chunked", 4999, 64u << 20, false},
        {"/big", 0, 64u << 20, true},
        // A request's own cap never raises the client's.
        {"/big", 1u << 20, 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.requestCap));
        // The client cap is set on every pass, so the 1000-byte cap of the last case does not
        // carry over into other cases.
        client.setMaxBodySize(c.clientCap);
        Request request = Request::get(server.url(c.path));
        request.maxBodySize = c.requestCap;
        net::Response response = client.send(request);
        EXPECT_EQ(response.ok(), c.fits);
        if (!c.fits) {
            EXPECT_EQ(response.error.code, TransportErrorCode::BodyTooLarge);
        }
    }
}

}  // namespace
}  // namespace zorvan::testing
