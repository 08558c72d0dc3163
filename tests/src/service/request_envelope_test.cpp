/*
 * Tests request_envelope, which wraps parameters in a JSON envelope signed with keys from the
 * bundle settings and posts it in one of three forms. It also tests service_answer, which reads
 * replies. Round trips go to the stub's /echo endpoint, which recomputes the signature and records
 * what it received. The tests can then compare the envelope text and the decoded parameters
 * against what was built. Other tests look at the envelope's members, how the signature depends on
 * the exact text, missing keys, how requests are built, how answers are parsed and which envelopes
 * the stub refuses.
 */
#include "service/request_envelope.h"

#include <gtest/gtest.h>

#include <vector>

#include "fnd/bundle.h"
#include "fnd/json.h"
#include "fnd/user_defaults.h"
#include "service/service_answer.h"
#include "service/service_host.h"
#include "service_test_fixture.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;
using Posting = request_envelope::Posting;

class RequestEnvelopeTest : public ServiceTest {
  protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // kAnyEnvelopeForm lets one endpoint accept multipart, form and plain postings alike.
        stub_->endpoint("/echo", {kAnyEnvelopeForm});
    }
};

// Every posting form is crossed with every parameter set. The last set mixes JSON escapes, the
// form delimiters & = + % and /, non-ASCII text and an emoji, and it must still arrive unchanged
// and pass the signature check.
TEST_F(RequestEnvelopeTest, ServiceRecomputesTheSignatureAndReceivesTheTextByteForByte) {
    struct Case {
        const char* name;
        Json param;
    };
    const std::vector<Case> params = {
        {"empty object", Json::object()},
        {"plain texts", {{"user_id", "1001"}, {"location_id", "101029001"}}},
        {"array", Json::array({1})},
        {"text needing escapes and form escapes",
         {{"key", "a \"q\" \\ b\n&c=d+e%f/g 广州 😀"}, {"page", 3}}},
    };
    const std::vector<std::pair<const char*, Posting>> postings = {
        {"multipart", Posting::Multipart}, {"form", Posting::Form}, {"plain", Posting::Plain}};
    for (const auto& [postingName, posting] : postings) {
        for (const auto& c : params) {
            SCOPED_TRACE(std::string(postingName) + ": " + c.name);
            // Clearing keeps exactly one recorded call per pass.
            stub_->clear();
            auto envelope = request_envelope::build(c.param);
            ASSERT_TRUE(envelope);
            auto response =
                request_envelope::post(stub_->base("api") + "/echo", *envelope, posting, 10);
            EXPECT_EQ(response.status, 200) << response.body;
            auto calls = stub_->calls("/echo");
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].envelopeError, "");
            EXPECT_EQ(calls[0].req, *envelope);
            EXPECT_EQ(calls[0].param, c.param);
            EXPECT_TRUE(calls[0].request.tls);
        }
    }
}

TEST_F(RequestEnvelopeTest, EnvelopeHoldsTheSevenMembers) {
    // The virtual clock starts at 1.7e9, so after 0.9 seconds a rounded ctime would be 1700000001;
    // the expected 1700000000 shows truncation.
    clock_->advance(0.9);  // ctime is whole seconds, truncated
    auto envelope = request_envelope::build({{"user_id", "7"}});
    ASSERT_TRUE(envelope);
    auto parsed = fnd::json::parse(*envelope);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->size(), 7u);
    EXPECT_EQ((*parsed)["version"], fnd::Bundle::main().infoString("CFBundleShortVersionString"));
    EXPECT_EQ((*parsed)["os_type"], "ios");
    EXPECT_EQ((*parsed)["ctime"], 1700000000);
    EXPECT_EQ((*parsed)["app_name"], "drosk_kitrel_iphone");
    EXPECT_EQ((*parsed)["is_enc"], 0);
    EXPECT_EQ((*parsed)["param"], (Json{{"user_id", "7"}}));
    // The signature covers only the compact text of param, not the other members.
    EXPECT_EQ((*parsed)["sign_code"], ServiceStub::signCode("{\"user_id\":\"7\"}"));
    // The keys sign but never travel.
    EXPECT_EQ(envelope->find(ServiceStub::kSignPrefix), std::string::npos);
    EXPECT_EQ(envelope->find(ServiceStub::kSignSuffix), std::string::npos);
}

TEST_F(RequestEnvelopeTest, DebugVersionIsSentWhileTheDebugKeyExists) {
    // The key is set to false, yet the debug version is still sent, because only the key's
    // presence counts.
    fnd::UserDefaults::standard().set("bs_debug_version", false);
    stub_->expectVersion("88.8.8");
    auto envelope = request_envelope::build(Json::object());
    ASSERT_TRUE(envelope);
    request_envelope::post(stub_->base("api") + "/echo", *envelope, Posting::Form, 10);
    EXPECT_TRUE(stub_->envelopeErrors().empty());
    EXPECT_EQ(fnd::json::parse(*envelope)->at("version"), "88.8.8");
}

// The signature is over the raw text, so the same members in another order give a different code,
// and so does one changed value.
TEST_F(RequestEnvelopeTest, SignatureFollowsTheParameterText) {
    auto a = request_envelope::sign_code("{\"a\":\"1\",\"b\":\"2\"}");
    auto again = request_envelope::sign_code("{\"a\":\"1\",\"b\":\"2\"}");
    auto reordered = request_envelope::sign_code("{\"b\":\"2\",\"a\":\"1\"}");
    auto changed = request_envelope::sign_code("{\"a\":\"1\",\"b\":\"3\"}");
    ASSERT_TRUE(a && again && reordered && changed);
    EXPECT_EQ(a->size(), 19u);
    EXPECT_EQ(*a, *again);
    EXPECT_NE(*a, *reordered);
    EXPECT_NE(*a, *changed);
    // Same parameters in the same second: the same envelope.
    EXPECT_EQ(request_envelope::build({{"x", "1"}}), request_envelope::build({{"x", "1"}}));
}

TEST_F(RequestEnvelopeTest, SignatureIsTheMiddleOfTheSaltedDigest) {
    // md5("T3stP" + "{}" + "sUfx") computed independently by the stand-in.
    EXPECT_EQ(request_envelope::sign_code("{}"), ServiceStub::signCode("{}"));
    EXPECT_EQ(ServiceStub::signCode("{}").size(), 19u);
}

TEST_F(RequestEnvelopeTest, NoEnvelopeWithoutSigningKeys) {
    // Each key is removed in turn. Both building and signing then return an empty optional rather
    // than an unsigned result.
    for (const char* missing : {"sign_prefix", "sign_suffix"}) {
        SCOPED_TRACE(missing);
        Json settings = fnd::Bundle::main().settings();
        settings["protocol"].erase(missing);
        fnd::Bundle::main().overrideSettings(settings);
        EXPECT_FALSE(request_envelope::build(Json::object()));
        EXPECT_FALSE(request_envelope::sign_code("{}"));
        settings["protocol"][missing] = missing;  // back to something for the next case
        fnd::Bundle::main().overrideSettings(settings);
    }
}

TEST_F(RequestEnvelopeTest, PostingFormsAsTheServiceSeesThem) {
    auto envelope = *request_envelope::build({{"k", "a&b"}});
    // Multipart sends the envelope as a single part named "req".
    auto multipart =
        request_envelope::make_request("https://h/x", envelope, Posting::Multipart, 15);
    ASSERT_EQ(multipart.parts.size(), 1u);
    EXPECT_EQ(multipart.parts[0].name, "req");
    EXPECT_EQ(multipart.parts[0].data, envelope);
    EXPECT_EQ(multipart.method, "POST");

    auto form = request_envelope::make_request("https://h/x", envelope, Posting::Form, 15);
    // Form posting URL-encodes the envelope, so its opening brace shows up as %7B right after
    // "req=".
    EXPECT_EQ(form.encodedForm().rfind("req=%7B", 0), 0u);

    auto plain = request_envelope::make_request("https://h/x", envelope, Posting::Plain, 15);
    // Plain posting puts the raw envelope after "req=" but still labels the body as a URL-encoded
    // form.
    EXPECT_EQ(plain.body, "req=" + envelope);
    EXPECT_EQ(plain.contentType, "application/x-www-form-urlencoded");

    // Tests shorten time-outs; production keeps the call's own.
    EXPECT_DOUBLE_EQ(plain.timeoutSeconds, kStubTimeoutLimit);
    // The fixture set a limit that caps the call's 15 seconds. Clearing the limit returns the
    // call's own value, and TearDown clears it again anyway.
    request_envelope::set_timeout_limit(std::nullopt);
    EXPECT_DOUBLE_EQ(
        request_envelope::make_request("https://h/x", envelope, Posting::Plain, 15).timeoutSeconds,
        15.0);
}

TEST_F(RequestEnvelopeTest, AnswersAreReadTheSameWay) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool read;
        std::string code;
    };
    // A numeric or text code reads as the same text. A null, missing or wrongly typed code still
    // reads, with an empty code. A body that is not a JSON object, or a non-200 status, does not
    // read at all, so codeIs("200") needs both a read and a "200".
    const std::vector<Case> cases = {
        {"number code", 200, R"({"code":200,"data":{}})", true, "200"},
        {"text code", 200, R"({"code":"200"})", true, "200"},
        {"expired token", 200, R"({"code":"205"})", true, "205"},
        {"null code", 200, R"({"code":null})", true, ""},
        {"no code", 200, R"({"data":{}})", true, ""},
        {"code of the wrong type", 200, R"({"code":[200]})", true, ""},
        {"not JSON", 200, "<html>", false, ""},
        {"array body", 200, "[1,2]", false, ""},
        {"server error", 500, R"({"code":"200"})", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        net::Response response;
        response.status = c.status;
        response.body = c.body;
        auto answer = service_answer::read(response);
        EXPECT_EQ(answer.isRead(), c.read);
        EXPECT_EQ(answer.code(), c.code);
        EXPECT_EQ(answer.codeIs("200"), c.read && c.code == "200");
    }
    // A transport failure such as a time-out never reads as an answer.
    EXPECT_FALSE(service_answer::read(net::Response::failure(net::TransportErrorCode::TimedOut, ""))
                     .isRead());
}

// Each case gets a 400 and one recorded envelope error: parameters changed after signing, a ctime
// far from the clock, and the same members dumped with indentation. The last shows the stub wants
// the compact text, not just equal JSON.
TEST_F(RequestEnvelopeTest, StandInRefusesForgedEnvelopes) {
    auto good = *request_envelope::build({{"user_id", "7"}});
    Json parsed = *fnd::json::parse(good);
    Json forged = parsed;
    forged["param"]["user_id"] = "8";  // parameters changed after signing
    Json stale = parsed;
    stale["ctime"] = 1600000000;
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"changed parameters", fnd::json::dump(forged)},
        {"old ctime", fnd::json::dump(stale)},
        {"spaced JSON", parsed.dump(1)},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        stub_->clear();
        auto response =
            request_envelope::post(stub_->base("api") + "/echo", text, Posting::Multipart, 10);
        EXPECT_EQ(response.status, 400);
        EXPECT_EQ(stub_->envelopeErrors().size(), 1u);
    }
}

}  // namespace
}  // namespace zorvan::testing
