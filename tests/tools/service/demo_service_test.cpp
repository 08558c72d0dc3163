/*
 * Runs the demo service over loopback HTTP and checks what it answers. Most tests use the
 * fixture's start() and then post signed envelopes or plain requests through the shared HTTP
 * client, checking HTTP statuses, the JSON "code" members and the pictures the answers point to.
 * The port test calls DemoService::start with its own options, so it can ask for a held port or
 * reuse ports from an earlier run. The web page test reads the demo page files directly and starts
 * no service.
 */
#include "demo_service_fixture.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <set>
#include <vector>

#include "base/upload/uploadlib/drosk/MerroMD5Util.h"
#include "demo/demo_web_pages.h"
#include "fnd/bundle.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/str.h"
#include "gfx/image.h"
#include "net/http_client.h"
#include "service/request_envelope.h"
#include "support/app_test.h"
#include "support/mosquitto_daemon.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

// The first case posts the envelope as it was signed. Each other case edits the JSON after
// signing, so the sign code no longer matches the parameters, and the service must answer 400
// instead of the demo data.
TEST_F(DemoServiceTest, AnswersASignedEnvelopeFromTheDemoDataAndRefusesAWrongSignCode) {
    start();
    struct Case {
        const char* name;
        std::function<void(Json&)> edit;
        int status;
    };
    const std::vector<Case> cases = {
        {"signed", {}, 200},
        {"sign_code of other parameters",
         [](Json& e) { e["sign_code"] = ServiceStub::signCode("{\"location_id\":\"1\"}"); }, 400},
        {"sign_code with one character changed",
         [](Json& e) {
             // Sets the first character to 'b' if it was 'a' and to 'a' otherwise, so the sign
             // code always differs from the real one in exactly one character.
             std::string sign = e["sign_code"];
             sign[0] = sign[0] == 'a' ? 'b' : 'a';
             e["sign_code"] = sign;
         },
         400},
        {"parameters changed after signing",
         [](Json& e) { e["param"]["location_id"] = "101010100"; }, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto response =
            post("/mobile_app/event/get_hot_data.php", {{"location_id", "101029001"}}, c.edit);
        // The transport result is asserted before the status, so a connection failure ends the
        // case with the client's error message rather than a confusing status mismatch.
        ASSERT_TRUE(response.ok()) << response.error.message;
        EXPECT_EQ(response.status, c.status) << response.body;
        // Refused cases stop after the status check; only the accepted envelope has an answer to
        // inspect.
        if (c.status != 200) continue;
        auto answer = fnd::json::parse(response.body);
        ASSERT_TRUE(answer);
        EXPECT_EQ(fnd::json::text(*answer, "code"), "200");
        // Pictures the answer names are served by the same service.
        std::string icon = (*answer)["data"][0]["user_list"][0]["user_icon"];
        // The icon address must start with the service's own base URL, so the application fetches
        // pictures from this service and from no other host.
        EXPECT_TRUE(fnd::str::hasPrefix(icon, base_ + "/demo/pictures/")) << icon;
        auto picture = net::HttpClient::shared().send(net::Request::get(icon));
        EXPECT_EQ(picture.status, 200);
        // A JPEG file begins with the bytes FF D8, so this checks that the picture is really a
        // JPEG, not merely that some body came back with status 200.
        EXPECT_EQ(picture.body.substr(0, 2), "\xFF\xD8");
    }
}

// The demo data has eight people. The expected counts 3 and 2 equal 8 minus the first number of
// each limit ("5,20" and "6,20"), so that number is checked as an offset into the eight people.
TEST_F(DemoServiceTest, PagesSearchResultsAndRankingsWithPicturesItServes) {
    start();
    struct Case {
        const char* path;
        Json param;
        std::size_t people;
    };
    // The eight people of the demo data, paged.
    const Json query = {{"tag", ""}, {"order", ""}, {"key", ""}, {"price", ""}, {"hour", ""}};
    const std::vector<Case> cases = {
        {"/mobile_app/event/search.php", {{"query", query}, {"limit", "5,20"}}, 3},
        {"/mobile_app/event/get_hot_list.php", {{"query", "00"}, {"limit", "6,20"}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto response = post(c.path, c.param);
        ASSERT_TRUE(response.ok()) << response.error.message;
        auto answer = fnd::json::parse(response.body);
        ASSERT_TRUE(answer);
        // The two endpoints shape their answers differently. Search lists people under data.list
        // with an "icon" member, and the hot list uses data[0].user_list with "user_icon". The
        // path decides which shape is read.
        const bool search = std::string(c.path).find("search") != std::string::npos;
        const Json& people = search ? (*answer)["data"]["list"] : (*answer)["data"][0]["user_list"];
        // This is an assertion because people[0] is read on the next line.
        ASSERT_EQ(people.size(), c.people);
        std::string icon = people[0][search ? "icon" : "user_icon"];
        auto picture = net::HttpClient::shared().send(net::Request::get(icon));
        EXPECT_EQ(picture.status, 200) << icon;
    }
}

// A loopback port held by someone else for as long as it lives.
class HeldPort {
  public:
    // Binds port 0 on loopback so the kernel picks a free port, and listens so the port stays
    // taken. getsockname then reads back which port was chosen. If any of these steps fails, port_
    // stays 0, and the test asserts against that.
    HeldPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(fd_, 1) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port_ = ntohs(address.sin_port);
    }
    // The port is released only when the holder is destroyed, which is after every case that needs
    // it taken.
    ~HeldPort() { ::close(fd_); }
    int port() const { return port_; }

  private:
    int fd_ = -1, port_ = 0;
};

// In each case one port, HTTP or broker, is asked to be the held one. Without fallback, start must
// fail and the error must name that port. With fallback, start must succeed on some other port
// that is not zero.
TEST_F(DemoServiceTest, AsksForItsPortsAgainAndTakesFreeOnesOnlyWhenAllowed) {
    const bool broker = fnd::file::exists(MosquittoDaemon::kProgram);
    HeldPort taken;
    ASSERT_NE(taken.port(), 0);
    struct Case {
        const char* name;
        bool httpTaken, brokerTaken, fallback, starts;
    };
    const std::vector<Case> cases = {
        {"the port taken, no fallback", true, false, false, false},
        {"the port taken, fallback", true, false, true, true},
        {"the broker's port taken, no fallback", false, true, false, false},
        {"the broker's port taken, fallback", false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Broker cases are skipped when the broker program is not installed.
        if (c.brokerTaken && !broker) continue;
        auto o = options();
        // Chat is turned on only in broker cases, so a broker port is asked for only when it is
        // the one being held.
        o.chat = c.brokerTaken;
        // Port 0 asks the service to take any free port.
        o.port = c.httpTaken ? taken.port() : 0;
        o.brokerPort = c.brokerTaken ? taken.port() : 0;
        o.portFallback = c.fallback;
        std::string error;
        auto service = DemoService::start(o, error);
        ASSERT_EQ(bool(service), c.starts) << error;
        if (!service) {
            EXPECT_NE(error.find(std::to_string(taken.port())), std::string::npos) << error;
            continue;
        }
        EXPECT_NE(service->port(), taken.port());
        EXPECT_NE(service->port(), 0);
        if (c.brokerTaken) {
            EXPECT_NE(service->brokerPort(), taken.port());
            // The settings handed to the application must carry the broker port that was actually
            // chosen, not the held port that was asked for.
            EXPECT_EQ(service->settingsOverride()["chat_broker"]["port"], service->brokerPort());
        }
    }

    // Free ports asked for are the ones taken, again after a stop.
    int port = 0, brokerPort = 0;
    // Run 0 asks for free ports and records what it got. That service is destroyed at the end of
    // its loop iteration. Run 1 then asks for exactly those ports and must get them, which shows
    // that stopping releases both ports.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        auto o = options();
        o.chat = broker;
        o.port = port;
        o.brokerPort = brokerPort;
        std::string error;
        auto service = DemoService::start(o, error);
        ASSERT_TRUE(service) << error;
        if (run == 1) {
            EXPECT_EQ(service->port(), port);
            EXPECT_EQ(service->brokerPort(), brokerPort);
        }
        port = service->port(), brokerPort = service->brokerPort();
    }
}

// A page about a person or an event names them, as the lists that lead to it do.
TEST(DemoWebPagesTest, PagesNameThePersonTheirRoleAndTheEvent) {
    // Page bodies are checked as produced from the demo data, with no service involved. Every case
    // forbids a literal "{{", so no page may keep that text.
    const auto files = demo::demo_web_files(fnd::Bundle::main().path() + "/demo");
    struct Case {
        std::string path;
        std::vector<std::string> shown;
        std::vector<std::string> absent;
    };
    for (const Case& c : std::vector<Case>{
             {"/web-host/book/1001", {"模特 林小雨", "data-role=\"模特\""}, {"{{", "编号 1001"}},
             {"/web-host/book/2001", {"摄影师 阿杰", "data-role=\"摄影师\""}, {"{{"}},
             {"/web-host/e/600",
              {"周末珠江边外拍", "2026-12-15 14:00", "发起人 阿杰",
               "src=\"/demo/pictures/event-501.jpg\""},
              {"{{"}},
             {"/web-host/e/501",
              {"周末珠江边外拍", "广州", "src=\"/demo/pictures/event-501.jpg\""},
              {"{{"}},
         }) {
        SCOPED_TRACE(c.path);
        // The map is keyed by the page's URL path, and the value holds the page body.
        auto found = files.find(c.path);
        ASSERT_NE(found, files.end());
        for (const auto& text : c.shown)
            EXPECT_NE(found->second.body.find(text), std::string::npos) << text;
        for (const auto& text : c.absent)
            EXPECT_EQ(found->second.body.find(text), std::string::npos) << text;
    }
}

TEST_F(DemoServiceTest, RefusesToListenAnywhereButLoopback) {
    for (const char* address : {"0.0.0.0", "::", "192.168.1.20", "localhost", ""}) {
        SCOPED_TRACE(address);
        std::string error;
        EXPECT_FALSE(DemoService::start(options(address), error));
        EXPECT_NE(error.find("127.0.0.1 only"), std::string::npos) << error;
    }
    // The refusal must happen before anything is written: no CA key may appear in the service
    // folder.
    EXPECT_FALSE(fnd::file::exists(folder_.file("service/ca.key")));
}

TEST_F(DemoServiceTest, KeepsItsCAInItsOwnFolderAndPointsEveryHostAtItself) {
    start();
    std::string ca = *fnd::file::read(service_->caFile());
    EXPECT_EQ(fnd::file::parent(service_->caFile()), folder_.file("service"));
    // Masking with 0777 keeps only the permission bits. The CA key must be readable and writable
    // by its owner alone (0600), and its folder usable by its owner alone (0700).
    struct stat key {};
    ASSERT_EQ(stat(folder_.file("service/ca.key").c_str(), &key), 0);
    EXPECT_EQ(key.st_mode & 0777, 0600u);
    struct stat dir {};
    ASSERT_EQ(stat(folder_.file("service").c_str(), &dir), 0);
    EXPECT_EQ(dir.st_mode & 0777, 0700u);

    Json settings = service_->settingsOverride();
    EXPECT_EQ(settings["tls"]["ca_file"], service_->caFile());
    std::string port = ":" + std::to_string(service_->port());
    // Iterates the roles from the bundle's own settings, so a role the override leaves out reads
    // as an empty host and fails. Both the normal and the wifi variant must be https on loopback
    // at the service's port.
    for (const auto& [role, variants] : bundleSettings_["hosts"].items()) {
        for (const char* variant : {"normal", "wifi"}) {
            std::string host = fnd::json::text(settings["hosts"][role], variant);
            SCOPED_TRACE(role + "/" + variant + " " + host);
            EXPECT_TRUE(fnd::str::hasPrefix(host, "https://127.0.0.1" + port) ||
                        fnd::str::hasPrefix(host, "https://localhost" + port));
        }
    }

    // A restart keeps the CA the application was told to trust.
    service_.reset();
    // The folder is kept between the two starts, so the second start must reuse the existing CA
    // rather than make a new one.
    start();
    EXPECT_EQ(*fnd::file::read(service_->caFile()), ca);
}

TEST_F(DemoServiceTest, SignsInANumberWithoutAPasswordWithTheCodeItPrints) {
    start();
    const std::string code = service_->signInCode();
    ASSERT_EQ(code.size(), 6u);
    std::string wrong = code;
    // Makes a code that differs only in its first digit. '9' becomes '0' and any other digit goes
    // up by one; for example, "481205" becomes "581205".
    wrong[0] = code[0] == '9' ? '0' : static_cast<char>(code[0] + 1);
    struct Case {
        const char* name;
        std::string phone, password, expected;
    };
    // The printed code works as the password for any phone number not yet registered. A wrong
    // code, or an empty phone number, gets code "0".
    const std::vector<Case> cases = {
        {"the printed code", "13800000001", code, "1"},
        {"another phone number", "15900000002", code, "1"},
        {"a wrong code", "13800000001", wrong, "0"},
        {"no phone number", "", code, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto response =
            post("/account-host/app/login.php", {{"phone", c.phone}, {"pwd", c.password}});
        ASSERT_EQ(response.status, 200) << response.body;
        Json data = (*fnd::json::parse(response.body))["data"];
        EXPECT_EQ(fnd::json::text(data, "code"), c.expected);
        // A token must come back exactly when the code is "1".
        EXPECT_EQ(fnd::json::text(data, "app_access_token").empty(), c.expected != "1");
    }

    // The token of the last sign-in opens the endpoints that need one; any other does not.
    auto signIn = post("/account-host/app/login.php", {{"phone", "13800000001"}, {"pwd", code}});
    // This sign-in hands out the token that becomes the current one for the check below.
    std::string token = (*fnd::json::parse(signIn.body))["data"]["app_access_token"];
    // The current token opens the balance endpoint with code "200". A token the service did not
    // hand out gets "205", the code used here for a refused token.
    for (const auto& [name, used, expected] :
         std::vector<std::tuple<const char*, std::string, const char*>>{
             {"current token", token, "200"}, {"another token", "demo-token-0", "205"}}) {
        SCOPED_TRACE(name);
        auto response = post("/mobile_app/user/get_balance.php", {{"access_token", used}});
        EXPECT_EQ(fnd::json::text(*fnd::json::parse(response.body), "code"), expected);
    }
}

TEST_F(DemoServiceTest, PrintsARequestLinePerCallAndNeverAPasswordOrToken) {
    std::mutex mutex;
    std::condition_variable said;
    std::vector<std::string> lines;
    // The hook must be set before start() so the service is created with it. The mutex guards the
    // lines because the service calls the hook while the test thread waits on them and then reads
    // them.
    say_ = [&](const std::string& line) {
        std::lock_guard<std::mutex> hold(mutex);
        lines.push_back(line);
        said.notify_all();
    };
    start();
    Session s = signUp("13900000091", "secret-pass-91");
    ASSERT_FALSE(s.token.empty());
    data("/mobile_app/user/get_balance.php", {{"user_id", s.userId}, {"access_token", s.token}});
    // An unknown address that carries the token in its query string must still be logged, with the
    // query left out.
    EXPECT_EQ(
        net::HttpClient::shared().send(net::Request::get(base_ + "/nowhere?t=" + s.token)).status,
        404);
    // The line is written once the answer is out: a bounded wait for the last one.
    std::unique_lock<std::mutex> hold(mutex);
    // The line for the 404 is written only after its answer has gone out. The test therefore waits
    // up to ten seconds for that line to be the last one before it reads the lines.
    ASSERT_TRUE(said.wait_for(hold, std::chrono::seconds(10), [&] {
        return !lines.empty() && fnd::str::hasPrefix(lines.back(), "GET /nowhere 404 ");
    }));
    // A request line is the method, the path without its query, a three-digit status, and
    // milliseconds with one decimal place, for example "GET /nowhere 404 0.3 ms".
    const std::regex request(R"(^(GET|POST) /[^ ?]* [0-9]{3} [0-9]+\.[0-9] ms$)");
    int requests = 0;
    for (const auto& line : lines) {
        SCOPED_TRACE(line);
        // No line, whether it is a request line or not, may contain the password, the access token
        // or the refresh token.
        for (const std::string& secret : {std::string("secret-pass-91"), s.token, s.refresh})
            EXPECT_EQ(line.find(secret), std::string::npos);
        if (std::regex_match(line, request)) ++requests;
    }
    EXPECT_GE(requests, 4) << "registration, sign-in, balance and the unknown address";
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("POST /account-host/app/reg.php 200 ", 0) == 0;
    }));
}

}  // namespace
}  // namespace zorvan::testing

namespace zorvan::testing {
namespace {

// The chat send hosts answer the way the chat servers do: a text is taken at once, a picture
// is stored and its address handed back for the message that follows; a message whose key is
// not the pair's, or between users who are not two real people, is refused.
TEST_F(DemoServiceTest, AnswersTheChatSendHosts) {
    start();
    Json settings = service_->settingsOverride();
    // Every send must get HTTP 200. Refusals show only in the JSON "code" member.
    auto send = [](const std::string& url, std::vector<net::MultipartPart> parts) {
        net::Response response =
            net::HttpClient::shared().send(net::Request::postMultipart(url, std::move(parts)));
        EXPECT_EQ(response.status, 200) << url;
        return fnd::json::parse(response.body).value_or(Json());
    };
    // By default msg_key is the MD5 of the sender id, the receiver id and the salt joined in that
    // order, for example "1001" + "2001" + salt. A non-empty key argument replaces it.
    const std::string salt = fnd::Bundle::main().setting("protocol/chat_msg_key_salt");
    auto message = [&](const std::string& from, const std::string& to, const std::string& media,
                       const std::string& key = "") {
        return fnd::json::dump(Json{
            {"func_name", "send"},
            {"send_user_id", from},
            {"to_user_id", to},
            {"content", media == "text" ? "hi" : ""},
            {"media_type", media},
            {"msg_key", key.empty() ? MerroMD5Util::getmd5WithString(from + to + salt) : key}});
    };
    // Both chat hosts are taken from the settings override the service hands the application, so
    // the test follows the same addresses the application would use.
    const std::string textHost =
        fnd::json::text(settings["hosts"]["chat_text"], "normal") + "/sendserver.cgi";
    const std::string mediaHost =
        fnd::json::text(settings["hosts"]["chat_media"], "normal") + "/sendserverpic.cgi";
    Json text = send(textHost, {net::MultipartPart::text("data", message("1001", "2001", "text"))});
    EXPECT_EQ(fnd::json::text(text, "code"), "1");
    const std::string jpeg =
        *fnd::file::read(fnd::Bundle::main().path() + "/demo/pictures/person-1001.jpg");
    Json picture =
        send(mediaHost, {net::MultipartPart::text("data", message("1001", "2001", "photo")),
                         net::MultipartPart::file("photo", jpeg, "p.jpg", "image/jpeg")});
    // A stored picture answers code "10", where a text answers "1". Its file_url points at the
    // service's own /demo/ path.
    EXPECT_EQ(fnd::json::text(picture, "code"), "10");
    EXPECT_TRUE(fnd::str::hasPrefix(fnd::json::text(picture, "file_url"), base_ + "/demo/"));

    struct Case {
        const char* name;
        std::string data;
    };
    // Each of these text sends must answer code "0": a key of 32 zeros, a sender who is also the
    // receiver, a receiver missing from the demo data, a media kind of "video", and data that is
    // not JSON.
    for (const auto& c :
         std::vector<Case>{{"a wrong key", message("1001", "2001", "text", std::string(32, '0'))},
                           {"to oneself", message("1001", "1001", "text")},
                           {"an unknown user", message("1001", "99999", "text")},
                           {"an unknown kind", message("1001", "2001", "video")},
                           {"no JSON", "{"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            fnd::json::text(send(textHost, {net::MultipartPart::text("data", c.data)}), "code"),
            "0");
    }
    // A photo part whose bytes are just "JPEG" is refused, even though its content type says
    // image/jpeg.
    EXPECT_EQ(
        fnd::json::text(
            send(mediaHost, {net::MultipartPart::text("data", message("1001", "2001", "photo")),
                             net::MultipartPart::file("photo", "JPEG", "p.jpg", "image/jpeg")}),
            "code"),
        "0");
}

TEST_F(DemoServiceTest, AnswersThePairsOrdersAwaitingConfirmationWithoutAnEnvelope) {
    start();
    // This is a plain form post, not a signed envelope. The pair 1001 and 1002 must have at least
    // one order.
    net::Response response = net::HttpClient::shared().send(
        net::Request::postForm(base_ + "/mobile_app/event/get_date_info.php",
                               {{"from_send_id", "1001"}, {"to_send_id", "1002"}}));
    ASSERT_EQ(response.status, 200);
    Json answer = fnd::json::parse(response.body).value_or(Json());
    const Json& orders = fnd::json::member(fnd::json::member(answer, "data"), "value");
    ASSERT_TRUE(orders.is_array());
    ASSERT_FALSE(orders.empty());
    for (const auto& order : orders) {
        // Each order needs a non-empty "str" and a "url" on this service.
        EXPECT_FALSE(fnd::json::text(order, "str").empty());
        EXPECT_TRUE(fnd::str::hasPrefix(fnd::json::text(order, "url"), base_ + "/"));
    }
}

TEST_F(DemoServiceTest, AnswersPartnersNamesWithHeadPicturesItServes) {
    start();
    net::Response response = net::HttpClient::shared().send(
        net::Request::get(base_ + "/mobile_app/user/app_get_user_icon.php?drosk_id=1001,2001"));
    ASSERT_EQ(response.status, 200);
    Json answer = fnd::json::parse(response.body).value_or(Json());
    EXPECT_EQ(fnd::json::text(answer, "code"), "0");
    const Json& contacts = fnd::json::member(answer, "result");
    ASSERT_TRUE(contacts.is_array());
    std::set<std::string> ids;
    for (const auto& contact : contacts) {
        ids.insert(fnd::json::text(contact, "drosk_id"));
        EXPECT_FALSE(fnd::json::text(contact, "nickname").empty());
        const std::string icon = fnd::json::text(contact, "user_icon");
        ASSERT_TRUE(fnd::str::hasPrefix(icon, base_ + "/demo/pictures/")) << icon;
        net::Response picture = net::HttpClient::shared().send(net::Request::get(icon));
        EXPECT_EQ(picture.status, 200) << icon;
        // The body must be real image data, not just any answer with status 200.
        EXPECT_TRUE(gfx::Image::isImageData(picture.body)) << icon;
    }
    // This only shows that both asked-for ids are present; an extra contact in the answer would
    // not fail it.
    EXPECT_TRUE(ids.count("1001") && ids.count("2001"));
}

}  // namespace
}  // namespace zorvan::testing
