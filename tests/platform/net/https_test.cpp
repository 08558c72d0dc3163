/*
 * Tests the HTTP client's TLS handling against a local TLS test server that answers one POST route
 * with a fixed JSON body. SetUp saves the main bundle's settings and TearDown writes them back, so
 * a test that overrides the CA file setting does not leak into the next one. The tests check which
 * CA file lets the handshake succeed, that a peer signed by another CA is refused, that settings
 * can name the CA file, and that async requests reuse one TLS connection.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include "fnd/bundle.h"
#include "net/http_client.h"
#include "net_fixture.h"
#include "support/http_server.h"

namespace zorvan::testing {
namespace {

using net::HttpClient;
using net::Request;
using net::TransportErrorCode;

class HttpsTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // TearDown writes this copy back after the test has finished changing the settings.
        savedSettings_ = fnd::Bundle::main().settings();
        // Every test posting to this path gets the same body, which the first test compares byte
        // for byte.
        server.route("POST", "/sendserver.cgi", Reply::json("{\"flag\":\"1\"}"));
    }
    void TearDown() override {
        fnd::Bundle::main().overrideSettings(savedSettings_);
        AppTest::TearDown();
    }

    HttpServer server{HttpServer::Mode::TLS};
    nlohmann::json savedSettings_;
};

TEST_F(HttpsTest, WorksWithTheTestCAAndFailsWithoutIt) {
    auto request = Request::postForm(server.url("/sendserver.cgi"), {{"data", "{}"}});
    struct Case {
        std::string name;
        std::optional<std::string> caFile;
        bool works;
    };
    // Only the shared test CA may succeed; the system store, an unrelated CA and a missing file
    // must each fail with TLSFailure, not with some other error code.
    std::vector<Case> cases = {
        {"test CA", TestCA::shared().caFile(), true},
        {"system store only", std::nullopt, false},
        {"another CA", TestCA::untrusted().caFile(), false},
        {"missing CA file", "/nonexistent/ca.pem", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh client per case, so no connection or CA state carries over from the previous
        // case.
        HttpClient client;
        client.setCAFile(c.caFile);
        auto response = client.send(request);
        if (c.works) {
            ASSERT_TRUE(response.ok()) << response.error.message;
            EXPECT_EQ(response.body, "{\"flag\":\"1\"}");
            EXPECT_TRUE(server.lastRequest()->tls);
        } else {
            EXPECT_EQ(response.error.code, TransportErrorCode::TLSFailure)
                << response.error.message;
        }
    }
}

TEST_F(HttpsTest, APeerWithACertificateFromAnotherCAIsRefused) {
    HttpServer impostor(HttpServer::Mode::TLS, &TestCA::untrusted());
    impostor.route("GET", "/", Reply::text("secret"));
    HttpClient client;
    client.setCAFile(TestCA::shared().caFile());
    auto response = client.send(Request::get(impostor.url("/")));
    EXPECT_EQ(response.error.code, TransportErrorCode::TLSFailure);
    EXPECT_EQ(response.body, "");
    // A count of zero means the client dropped the connection during the handshake, before sending
    // any request.
    EXPECT_EQ(impostor.requestCount(), 0u);
}

TEST_F(HttpsTest, TheSettingsNameTheCAFile) {
    auto settings = savedSettings_;
    settings["tls"]["ca_file"] = TestCA::shared().caFile();
    fnd::Bundle::main().overrideSettings(settings);
    HttpClient client;
    // The client reads the CA file from settings when it is constructed, without any call to
    // setCAFile.
    EXPECT_EQ(client.caFile(), TestCA::shared().caFile());
    // The host name is checked as well: localhost is in the certificate's names.
    auto response = client.send(Request::postForm(
        "https://localhost:" + std::to_string(server.port()) + "/sendserver.cgi", {}));
    ASSERT_TRUE(response.ok()) << response.error.message;
    EXPECT_EQ(response.status, 200);
}

TEST_F(HttpsTest, AsyncRequestsReuseTheTLSConnection) {
    HttpClient client;
    client.setCAFile(TestCA::shared().caFile());
    int done = 0;
    for (int i = 0; i < 3; ++i) {
        client.sendAsync(Request::postForm(server.url("/sendserver.cgi"), {}),
                         [&](const net::Response& r) {
                             EXPECT_EQ(r.status, 200);
                             ++done;
                         });
        // Waiting for each answer before sending the next keeps the three requests sequential, so
        // an idle connection can be reused rather than parallel ones opened.
        ASSERT_TRUE(waitFor([&] { return done == i + 1; }));
    }
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    // The same client-side port on all three requests shows that one connection carried them all.
    EXPECT_EQ(requests[1].remotePort, requests[0].remotePort);
    EXPECT_EQ(requests[2].remotePort, requests[0].remotePort);
}

}  // namespace
}  // namespace zorvan::testing
