// The library frame: digest, encoders, result codes with their texts, downloads, host choice.
#include <cstdio>
#include <functional>
#include <thread>

#include "base/upload/uploadlib/drosk/MerroMD5Util.h"
#include "maker_service_test.h"
#include "support/raw_tcp_server.h"

namespace zorvan::testing {
namespace {

// Adds nothing to MakerServiceTest; the tests below that need no server use plain TEST instead.
class HttpOperatorTest : public MakerServiceTest {};

// md5Hash takes an optional. nullopt and an empty string give the same digest, and embedded zero
// bytes are hashed, so "a\0b" differs from "a".
TEST(HttpOperatorDigest, Md5HashMatchesTheSharedDigest) {
    struct Case {
        std::optional<std::string> data;
        std::string digest;
    };
    const std::vector<Case> cases = {
        {std::nullopt, "d41d8cd98f00b204e9800998ecf8427e"},
        {std::string(), "d41d8cd98f00b204e9800998ecf8427e"},
        {std::string("abc"), "900150983cd24fb0d6963f7d28e17f72"},
        {std::string("a\0b", 3), MerroMD5Util::getMD5WithData(std::string("a\0b", 3))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digest);
        EXPECT_EQ(HttpOperator::md5Hash(c.data), c.digest);
        // Each case is also compared with MerroMD5Util, with nullopt read as an empty string.
        EXPECT_EQ(HttpOperator::md5Hash(c.data), MerroMD5Util::getMD5WithData(c.data.value_or("")));
    }
    EXPECT_NE(HttpOperator::md5Hash(std::string("a\0b", 3)),
              HttpOperator::md5Hash(std::string("a")));
}

// The listed reserved and punctuation characters are escaped, while letters, digits and -._~ stay
// as they are. Raw bytes are escaped one at a time as %XX. Given an encoding name such as GB18030,
// the text is converted to that encoding before escaping.
TEST(HttpOperatorDigest, UrlEncoderTable) {
    struct Case {
        std::string encoding, text, escaped;
    };
    const std::vector<Case> cases = {
        {"", "a b/c", "a%20b%2Fc"},
        {"", ":?&=+", "%3A%3F%26%3D%2B"},
        {"", "\n\"<>#\t,!$'()*;@", "%0A%22%3C%3E%23%09%2C%21%24%27%28%29%2A%3B%40"},
        {"", "\xEF\xBF\xBC", "%EF%BF%BC"},
        {"", "safe-._~Z9", "safe-._~Z9"},
        {"", "杭州", "%E6%9D%AD%E5%B7%9E"},
        {"GB18030", "中", "%D6%D0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HttpOperator::URLEncodedStringWithCFStringEncoding_with_str(c.encoding, c.text),
                  c.escaped);
        // An empty encoding name behaves as UTF-8, so only those cases must also match
        // URLEncodedString.
        if (c.encoding.empty()) {
            EXPECT_EQ(HttpOperator::URLEncodedString(c.text), c.escaped);
        }
    }
    auto op = fnd::make<HttpOperator>();
    // urlEncoded escapes keys as well as values and joins the pairs with &. An empty object gives
    // an empty string.
    EXPECT_EQ(op->urlEncoded(nlohmann::json::object()), "");
    EXPECT_EQ(op->urlEncoded({{"psid", "a+b/="}}), "psid=a%2Bb%2F%3D");
    EXPECT_EQ(op->urlEncoded({{"a", "1"}, {"b c", "x&y"}}), "a=1&b%20c=x%26y");
}

// Refusals and bad XML give 4000, and an HTTP error gives its status. Transport failures give -1
// with either a time-out text or the general text. A 5 MiB answer counts as a transport failure
// rather than being parsed.
TEST_F(HttpOperatorTest, SignInResultCodesAndTheirTexts) {
    const std::string path = std::string(MakerServiceStandin::kMobile) + "/User/login.php";
    struct Case {
        const char* name;
        Reply reply;
        int code;
        std::string text;  // the last-error text after the call ("before" when untouched)
        // scale multiplies the request time-out; 0.01 shrinks it so that the reply delayed by 1.5
        // s arrives too late.
        double scale = 1;
    };
    std::string big(5 * 1024 * 1024, 'x');
    const std::vector<Case> cases = {
        {"success", Reply::text(standin_.fixture("login_ok.xml")), 0, "before"},
        {"refused with message", Reply::text(standin_.fixture("refused.xml")), 4000, "密码错误"},
        {"refused bare", Reply::text(standin_.fixture("refused_bare.xml")), 4000, "unkonw error"},
        {"not XML", Reply::text("<xml><result>0000"), 4000, "unkonw error"},
        {"status", Reply::text("busy", 503), 503, "503"},
        {"dropped", Reply::close(), -1, "其他错误"},
        {"time-out", delayedReply("late", 1.5), -1, "请求超时", 0.01},
        {"5 MiB answer", Reply::text(big), -1, "其他错误", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        standin_.answer(path, c.reply);
        HttpOperator::setTimeoutScale(c.scale);
        op_->setErrMsg("before");
        EXPECT_EQ(op_->drosk_mblog_login_username_sync_pwd("lin", "secret&1"), c.code);
        EXPECT_EQ(op_->errMsg(), c.text);
    }
    // The scale is reset so that later calls get the normal time-out. The login id and nick name
    // still come from the first, successful case, since the later failures did not clear them.
    HttpOperator::setTimeoutScale(1);
    EXPECT_EQ(op_->login_drosk_id(), "80231577");
    EXPECT_EQ(op_->drosk_nick_name(), "林小雨");
}

TEST_F(HttpOperatorTest, RefusedConnectionIsATransportFailure) {
    nlohmann::json settings = fnd::Bundle::main().settings();
    settings["maker_service"]["mobile_api"]["normal"] = "https://127.0.0.1:1";
    // The mobile base now points at port 1 on the loopback, where the connect is refused and
    // counted as a transport failure.
    fnd::Bundle::main().overrideSettings(settings);
    EXPECT_EQ(op_->drosk_get_shareagent_state_sync(), -1);
    EXPECT_EQ(op_->errMsg(), "其他错误");
}

// A whole or chunked body is returned unchanged. A body cut short, or a 404, gives an empty result
// and the general text. With the network off both calls return empty: downLoad leaves errMsg as it
// was, while notCheckNetStateDownLoad sets the no-network text.
TEST_F(HttpOperatorTest, DownloadLengthRules) {
    const std::string body = "JPEGDATA-0123456789";
    struct Case {
        const char* name;
        Reply reply;
        bool networkOff;
        std::string strict, plain;  // what each download returns
        std::string text;
    };
    const std::vector<Case> cases = {
        {"whole answer", Reply::text(body), false, body, body, "before"},
        {"chunked, no length", chunkedReply(body), false, body, body, "before"},
        {"cut short", cutReply(body, 5), false, "", "", "其他错误"},
        {"not found", Reply::text("gone", 404), false, "", "", "其他错误"},
        {"network off", Reply::text(body), true, "", "", "before"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        standin_.answer("/pictures/p.jpg", c.reply);
        net::Reachability::setOverride(c.networkOff ? net::NetworkState::None
                                                    : net::NetworkState::Mobile);
        op_->setErrMsg("before");
        EXPECT_EQ(op_->downLoad(standin_.url("/pictures/p.jpg")), c.plain);
        EXPECT_EQ(op_->errMsg(), c.text);
        op_->setErrMsg("before");
        EXPECT_EQ(op_->notCheckNetStateDownLoad(standin_.url("/pictures/p.jpg")), c.strict);
        EXPECT_EQ(op_->errMsg(), c.networkOff ? "没有网络" : c.text);
        EXPECT_FALSE(standin_.server().lastRequest()->hasHeader("X-None"));
    }
    // Neither download names the library in its User-Agent.
    for (const auto& r : standin_.requestsTo("/pictures/p.jpg"))
        EXPECT_NE(r.header("User-Agent"), MakerServiceStandin::kUserAgent);
}

TEST_F(HttpOperatorTest, AnAnswerPastTheCapStopsThere) {
    // One chunk a byte past the cap, and then nothing: a reader that waits for the rest runs
    // into its time-out instead of stopping at the cap.
    RawTcpServer server;
    const std::size_t size = HttpOperator::kMaxAnswerBytes + 1;
    char chunk[32];
    // The chunk size line is written in hex, as chunked encoding requires, for kMaxAnswerBytes + 1
    // bytes.
    std::snprintf(chunk, sizeof chunk, "%zx\r\n", size);
    server.setScript(RawTcpServer::Script::answering(
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n" +
            std::string(chunk) + std::string(size, ' ') + "\r\n",
        "\r\n\r\n"));
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/big";
    // The short time-out keeps the run brief even if a reader waits for more bytes past the cap.
    HttpOperator::setTimeoutScale(0.4);
    struct Row {
        const char* name;
        std::function<bool()> failed;
    };
    const std::vector<Row> rows = {
        {"catalogue", [&] { return !op_->translateDecorateJSON(url); }},
        {"download", [&] { return op_->downLoad(url).empty(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        op_->setErrMsg("before");
        // Each reader must fail with the general text; the time-out text here would show that it
        // waited past the cap.
        EXPECT_TRUE(row.failed());
        EXPECT_EQ(op_->errMsg(), "其他错误");
    }
}

// On WiFi the same call goes to the wifi host, which the server sees as the path prefixed with
// /wifi. The weather request keeps the normal host whatever the network.
TEST_F(HttpOperatorTest, WifiTakesTheWifiHostOfTheBase) {
    const std::string path = std::string(MakerServiceStandin::kMobile) + "/User/login.php";
    op_->drosk_mblog_login_sync_pwd_pwdtype("80231577", "pw", std::nullopt);
    EXPECT_EQ(standin_.server().lastRequest()->path, path);
    net::Reachability::setOverride(net::NetworkState::WiFi);
    op_->drosk_mblog_login_sync_pwd_pwdtype("80231577", "pw", std::nullopt);
    EXPECT_EQ(standin_.server().lastRequest()->path, "/wifi" + path);
    // The weather always asks the normal host.
    op_->get_lumivo_weather({{"city", "杭州"}});
    // rfind from position 0 checks that the path starts with /api/weather.
    EXPECT_EQ(standin_.server().lastRequest()->path.rfind("/api/weather", 0), 0u);
}

// shareInstant returns the same instance until releaseInstant is called. After that, a new one is
// made with an empty errMsg, and threads racing to the first call all get the same one.
TEST(HttpOperatorShared, ReleaseGivesAFreshOperator) {
    auto first = HttpOperator::shareInstant();
    first->setErrMsg("old");
    EXPECT_EQ(HttpOperator::shareInstant(), first);
    HttpOperator::releaseInstant();
    auto second = HttpOperator::shareInstant();
    EXPECT_NE(second.get(), nullptr);
    EXPECT_EQ(second->errMsg(), "");
    // Threads racing to the first call get one operator.
    HttpOperator::releaseInstant();
    std::vector<std::shared_ptr<HttpOperator>> got(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&got, i] { got[i] = HttpOperator::shareInstant(); });
    for (auto& t : threads)
        t.join();
    for (const auto& g : got)
        EXPECT_EQ(g, got[0]);
    // Released again so that the instance made by the threads does not carry over into other
    // tests.
    HttpOperator::releaseInstant();
}

}  // namespace
}  // namespace zorvan::testing
