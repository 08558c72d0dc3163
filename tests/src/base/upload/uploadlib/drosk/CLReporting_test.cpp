/*
 * Tests CLReporting, which writes event and page lines to numbered reporting files, uploads them,
 * reports start, tag and exception information, and keeps a device id. Events given a pairs string
 * are buffered and written in groups of ten or ahead of a page line, events given a dictionary are
 * written at once, and every line ends in CR LF. reportEvents sends each file as one multipart
 * part led by a header line and removes it only when the upload succeeds. The fixture points the
 * hosts at a local TLS server, fixes the clock at kStart and makes a fresh shared instance for
 * each test.
 */
#include "base/upload/uploadlib/drosk/CLReporting.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "fnd/bundle.h"
#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/keychain.h"
#include "fnd/str.h"
#include "fnd/url.h"
#include "fnd/user_defaults.h"
#include "net/http_client.h"
#include "support/app_test.h"
#include "support/http_server.h"

namespace zorvan::testing {
namespace {

// Seconds on the virtual clock; lines carry it as 1700000000.
constexpr double kStart = 1.7e9;
constexpr const char* kAppKey = "122_k";

// The cast keeps bytes of UTF-8 text, negative as char, from reaching std::isdigit, where they are
// undefined.
bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Whether the text is the pattern, where '#' stands for one digit and '+' for one or more.
bool matches(std::string_view text, std::string_view pattern) {
    // t walks the text: "n=+" against "n=12" matches n and =, then + takes 1 and its loop takes 2,
    // leaving t at 4, the text size.
    std::size_t t = 0;
    for (char p : pattern) {
        if (p == '#' || p == '+') {
            if (t >= text.size() || !isDigit(text[t])) return false;
            ++t;
            while (p == '+' && t < text.size() && isDigit(text[t]))
                ++t;
        } else if (t >= text.size() || text[t++] != p) {
            return false;
        }
    }
    // Leftover text fails the match, so a pattern never matches just a prefix.
    return t == text.size();
}

// A random UUID in upper-case text form: "6F9619FF-8B86-4011-B42D-00C04FC964FF".
bool isUpperCaseRandomUuid(std::string_view text) {
    // 36 characters, with dashes at 8, 13, 18 and 23 and upper-case hex everywhere else.
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        bool hex = isDigit(text[i]) || (text[i] >= 'A' && text[i] <= 'F');
        if (dash ? text[i] != '-' : !hex) return false;
    }
    // Version 4 at index 14 and variant 8, 9, A or B at index 19, as in a random UUID.
    return text[14] == '4' && std::string_view("89AB").find(text[19]) != std::string_view::npos;
}

// The reporter against a loopback HTTPS stand-in of the usage hosts, on a virtual clock.
class ReportingTest : public AppTest {
  protected:
    // Both the normal and wifi host entries name the local server so either choice reaches it; the
    // client checks the server against the test CA, and releasing the instance before
    // sharedInstance gives each test a new reporter.
    void SetUp() override {
        AppTest::SetUp();
        clock_ = &useVirtualClock(kStart);
        savedSettings_ = fnd::Bundle::main().settings();
        nlohmann::json settings =
            savedSettings_.is_object() ? savedSettings_ : nlohmann::json::object();
        settings["hosts"]["usage_report"] = {{"normal", server_.baseUrl()},
                                             {"wifi", server_.baseUrl()}};
        settings["hosts"]["usage_upload"] = {{"normal", server_.url("/up")},
                                             {"wifi", server_.url("/up")}};
        fnd::Bundle::main().overrideSettings(settings);
        net::HttpClient::shared().setCAFile(TestCA::shared().caFile());
        server_.route("GET", "/phone_tj.php", Reply::text("ok"));
        server_.route("POST", "/phone_tj.php", Reply::text("ok"));
        server_.route("POST", "/up/phone_tj_post.php", Reply::text("ok"));
        CLReporting::release_instance();
        reporter_ = CLReporting::sharedInstance();
        reporter_->registerApp(kAppKey);
    }
    // Waits for background requests first, so none is still running when the reporter, CA file and
    // settings are reset.
    void TearDown() override {
        fnd::dispatch::waitForBackgroundIdle(10);
        reporter_.reset();
        CLReporting::release_instance();
        net::HttpClient::shared().setCAFile(std::nullopt);
        fnd::Bundle::main().overrideSettings(savedSettings_);
        AppTest::TearDown();
    }

    // Empty when the file does not exist.
    static std::string fileText(int index) {
        return fnd::file::read(CLReporting::reportingFilePath(index)).value_or("");
    }
    // The lines of a reporting file, each checked to end in CR LF.
    static std::vector<std::string> lines(int index) {
        std::string text = fileText(index);
        std::vector<std::string> out;
        std::size_t start = 0;
        // Splits at CR LF; text after the last CR LF fails the check and is dropped.
        while (start < text.size()) {
            std::size_t end = text.find("\r\n", start);
            EXPECT_NE(end, std::string::npos) << "a line without CR LF";
            if (end == std::string::npos) break;
            out.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return out;
    }
    // Repeats a well-formed line, then cuts to the exact byte count, so the last line may end
    // midway.
    static void writeFile(int index, std::size_t bytes) {
        fnd::file::createDirectories(CLReporting::reportingFolder());
        std::string text;
        while (text.size() < bytes)
            text += "event_id=1&event_time=1\r\n";
        text.resize(bytes);
        ASSERT_TRUE(fnd::file::writeAtomic(CLReporting::reportingFilePath(index), text));
    }
    // A page with fixed mid, device id, user and referrer; an empty remark writes rm= with nothing
    // after it, while nullopt writes two quote marks, as the page-line test shows.
    void pushPage(const std::string& pid, const std::optional<std::string>& remark = "") {
        reporter_->pushStatisticsWithPageId_mid_dmid_userid_vid_jid_remark_rmid(
            pid, "122LT03001", "d1", "M42", "", "", remark, "122OT01001");
    }
    // Only requests to the upload path, in the order the server got them.
    std::vector<RecordedRequest> uploads() const {
        std::vector<RecordedRequest> out;
        for (auto& r : server_.requests())
            if (r.path == "/up/phone_tj_post.php") out.push_back(r);
        return out;
    }

    fnd::VirtualClock* clock_ = nullptr;
    HttpServer server_{HttpServer::Mode::TLS};
    nlohmann::json savedSettings_;
    std::shared_ptr<CLReporting> reporter_;
};

// Nine events stay in memory and no file exists yet; writefilenum counts them.
TEST_F(ReportingTest, EventLinesAreWrittenInGroupsOfTen) {
    for (int i = 0; i < 9; ++i)
        reporter_->pushEvent_paraString(1220017, std::nullopt);
    EXPECT_FALSE(fnd::file::exists(CLReporting::reportingFilePath(0)));
    EXPECT_EQ(reporter_->writefilenum(), 9);

    // The tenth event writes all ten lines and empties the buffer and its text.
    reporter_->pushEvent_paraString(1220007, "str=街拍");
    auto written = lines(0);
    ASSERT_EQ(written.size(), 10u);
    EXPECT_EQ(written[0], "event_id=1220017&event_time=1700000000");
    EXPECT_EQ(written[9], "event_id=1220007&event_time=1700000000&str=%E8%A1%97%E6%8B%8D");
    EXPECT_EQ(reporter_->writefilenum(), 0);
    EXPECT_EQ(reporter_->writefilestring(), "");
}

// Three buffered events go out in order ahead of the page line; they keep the time they were
// pushed, while add_time is 2 seconds later.
TEST_F(ReportingTest, PageLineCarriesTheBufferedEventLinesBeforeIt) {
    for (int i = 0; i < 3; ++i)
        reporter_->pushEvent_paraString(100 + i, std::nullopt);
    clock_->advance(2);
    pushPage("1220003", std::nullopt);
    auto written = lines(0);
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[0], "event_id=100&event_time=1700000000");
    EXPECT_EQ(written[3],
              "mid=122LT03001&rmid=122OT01001&did=d1&pid=1220003&uid=M42&vid=&jid=&add_time="
              "1700000002&rm=\"\"");
}

// Dictionary events, with or without pairs, are written at once, so they come before event 1,
// which waits in the buffer until the page line flushes it.
TEST_F(ReportingTest, PairsAreWrittenAtOnceAheadOfTheBuffer) {
    reporter_->pushEvent_paraString(1, std::nullopt);
    reporter_->pushEvent_paraDictionary(1220005, nullptr);
    reporter_->pushEvent_paraDictionary(1220006, {{"city", "广州"}});
    ASSERT_EQ(lines(0).size(), 2u);
    pushPage("1220005");
    auto written = lines(0);
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[0], "event_id=1220005&event_time=1700000000");
    EXPECT_EQ(written[1], "event_id=1220006&event_time=1700000000&city=%E5%B9%BF%E5%B7%9E");
    EXPECT_EQ(written[2], "event_id=1&event_time=1700000000");
    EXPECT_TRUE(fnd::str::hasPrefix(written[3], "mid=122LT03001&"));
}

// The hostile text tries to start a new pair and a new line in every field.
TEST_F(ReportingTest, ValuesCanNeitherAddPairsNorLines) {
    const std::string hostile = "a&b=c\r\nevent_id=666&x y";
    reporter_->pushStatisticsWithPageId_mid_dmid_userid_vid_jid_remark_rmid(
        hostile, hostile, hostile, hostile, hostile, hostile, hostile, hostile);
    reporter_->pushEvent_paraDictionary(7, {{hostile, hostile}});
    for (int i = 0; i < 10; ++i)
        reporter_->pushEvent_paraString(8, "k=" + hostile);

    // CR LF is dropped, while &, = and space are percent-escaped.
    const std::string escaped = "a%26b%3Dcevent_id%3D666%26x%20y";
    auto written = lines(0);
    // 12 lines: the page, the dictionary event and the ten string events, ten being enough to
    // flush them.
    ASSERT_EQ(written.size(), 12u);
    EXPECT_EQ(written[0], "mid=" + escaped + "&rmid=" + escaped + "&did=" + escaped +
                              "&pid=" + escaped + "&uid=" + escaped + "&vid=" + escaped +
                              "&jid=" + escaped + "&add_time=1700000000&rm=" + escaped);
    EXPECT_EQ(written[1], "event_id=7&event_time=1700000000&" + escaped + "=" + escaped);
    // The pairs text keeps its own "&" and "=" but not its line breaks or spaces.
    EXPECT_EQ(written[2], "event_id=8&event_time=1700000000&k=a&b=cevent_id=666&x%20y");
}

// Ten rounds of four give 40 lines, a multiple of ten, so every buffered line is written; only the
// first round is checked.
TEST_F(ReportingTest, EventIdsWithoutTheApplicationAreComposedFromTheKey) {
    struct Case {
        int id;
        std::string expected;
    };
    // Worked: 3051234 mod 10000 is 1234, plus 1220000 gives 1221234; 999999 mod 1000 is 999, plus
    // 122000 gives 122999.
    const std::vector<Case> cases = {
        {1220017, "event_id=1220017"},  // (id mod 10000) + 10000 x 122
        {3051234, "event_id=1221234"},
        {17, "event_id=122017"},  // (id mod 1000) + 1000 x 122
        {999999, "event_id=122999"},
    };
    for (int round = 0; round < 10; ++round)
        for (const auto& c : cases)
            reporter_->pushEventNoAppId_paraString(c.id, std::nullopt);
    auto written = lines(0);
    ASSERT_EQ(written.size(), 40u);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(written[i], cases[i].expected + "&event_time=1700000000");
}

// The older call takes no rmid: the second line's rmid is the previous page's mid, and its empty
// dmid is filled with d9 from the first.
TEST_F(ReportingTest, OlderPageOperationKeepsItsOwnReferrerAndDmid) {
    reporter_->pushStatisticsWithPageId_mid_dmid_userid_vid_jid_remark("1", "122A", "d9", "", "",
                                                                       "", "r");
    reporter_->pushStatisticsWithPageId_mid_dmid_userid_vid_jid_remark("2", "122B", "", "", "", "",
                                                                       "r");
    auto written = lines(0);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_TRUE(fnd::str::hasPrefix(written[0], "mid=122A&rmid=&did=d9&pid=1&")) << written[0];
    EXPECT_TRUE(fnd::str::hasPrefix(written[1], "mid=122B&rmid=122A&did=d9&pid=2&")) << written[1];
}

TEST_F(ReportingTest, FullFilesPassNewLinesOnAndEveryFileIsUploaded) {
    // File 0 at 3 MiB takes no more lines, so the page goes to file 1, which grows past its 1024
    // bytes.
    writeFile(0, 3 * 1024 * 1024);
    writeFile(1, 1024);
    pushPage("1220003");
    EXPECT_EQ(fnd::file::size(CLReporting::reportingFilePath(0)), 3u * 1024 * 1024);
    EXPECT_GT(fnd::file::size(CLReporting::reportingFilePath(1)), 1024u);
    EXPECT_TRUE(fnd::str::hasSuffix(fileText(1),
                                    "&pid=1220003&uid=M42&vid=&jid=&add_time=1700000000&rm=\r\n"));
    std::string file0 = fileText(0), file1 = fileText(1);

    // reportEvents has finished its uploads when it returns: both requests are recorded and both
    // files are gone.
    reporter_->reportEvents();
    auto sent = uploads();
    ASSERT_EQ(sent.size(), 2u);
    // Each body is this header line followed by the file's text unchanged; the file name carries
    // the virtual start time.
    const std::string header = "tj_ver=2&sub_type=use&client_ver=" + reporter_->bundleVersion() +
                               "&client_id=122_k&uid=" + reporter_->uniqueIdentifier() +
                               "&phone_type=" + reporter_->platformString() + "\r\n";
    const std::vector<std::string> bodies = {file0, file1};
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const RecordedPart* part = sent[i].part("tongji");
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->filename, "events-122_k-1700000000.000000.txt");
        EXPECT_EQ(part->contentType, "text/plain");
        EXPECT_EQ(part->data, header + bodies[i]) << "file " << i;
        EXPECT_TRUE(sent[i].tls);
    }
    EXPECT_FALSE(fnd::file::exists(CLReporting::reportingFilePath(0)));
    EXPECT_FALSE(fnd::file::exists(CLReporting::reportingFilePath(1)));
}

TEST_F(ReportingTest, AGapInTheNumberingHidesNoFile) {
    // Files 1 and 12 with nothing between them and no file 0.
    writeFile(1, 100);
    writeFile(12, 100);
    pushPage("1220003");  // file 0 is missing: it is the current one
    ASSERT_EQ(lines(0).size(), 1u);

    // All three files are sent, the new file 0 first, so the numbering gap does not stop the scan.
    reporter_->reportEvents();
    auto sent = uploads();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_NE(sent[0].part("tongji")->data.find("pid=1220003"), std::string::npos);
    EXPECT_TRUE(fnd::file::list(CLReporting::reportingFolder()).empty());
}

TEST_F(ReportingTest, FilesAreKeptWhenTheUploadFails) {
    struct Case {
        std::string name;
        Reply reply;
        // The default timeout, lowered only for the late-answer case.
        double uploadTimeout = CLReporting::kUploadTimeout;
    };
    std::vector<Case> cases = {
        {"server error", Reply::text("busy", 500)},
        {"not found", Reply::text("", 404)},
        {"dropped connection", Reply::close()},
        {"answer too late",
         [] {
             Reply r = Reply::text("ok");
             r.delaySeconds = 5;  // cut short when the server stops
             return r;
         }(),
         0.2},
    };
    // Two pages go into file 0; its text is compared after each failed upload.
    pushPage("1220003");
    pushPage("1220005");
    std::string file0 = fileText(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_.route("POST", "/up/phone_tj_post.php", c.reply);
        reporter_->setUploadTimeout(c.uploadTimeout);
        reporter_->reportEvents();
        EXPECT_EQ(fileText(0), file0);
    }
    EXPECT_GE(uploads().size(), cases.size());  // a dropped connection may be tried twice
    reporter_->setUploadTimeout(CLReporting::kUploadTimeout);
    server_.route("POST", "/up/phone_tj_post.php", Reply::text("ok"));
    // With the default timeout and an ok answer, the kept files are sent and removed.
    reporter_->reportEvents();
    EXPECT_TRUE(fnd::file::list(CLReporting::reportingFolder()).empty());
}

TEST_F(ReportingTest, LinesWrittenDuringTheUploadStayForTheNextOne) {
    pushPage("1");
    // The handler runs while the upload is under way.
    server_.route("POST", "/up/phone_tj_post.php", [this](const RecordedRequest&) {
        // Another thread records a page while the file is on its way.
        pushPage("2");
        return Reply::text("ok");
    });
    reporter_->reportEvents();
    // Only the page written during the upload is left: the sent line was removed without losing
    // the new one.
    auto left = lines(0);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(left[0].find("&pid=2&"), std::string::npos);
}

TEST_F(ReportingTest, LinesFromManyThreadsAreNeitherLostNorMixed) {
    // Each thread writes 250 events and 250 pages, 2000 lines in all; every page flushes the
    // buffered event, so none waits in memory at the end.
    constexpr int kThreads = 4, kEach = 250;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < kEach; ++i) {
                reporter_->pushEvent_paraString(t, "n=" + std::to_string(i));
                pushPage(std::to_string(t));
            }
        });
    for (auto& thread : threads)
        thread.join();
    auto written = lines(0);
    ASSERT_EQ(written.size(), static_cast<std::size_t>(kThreads * kEach * 2));
    const std::string event = "event_id=#&event_time=1700000000&n=+";
    const std::string page =
        "mid=122LT03001&rmid=122OT01001&did=d1&pid=#&uid=M42&vid=&jid=&add_time=1700000000&rm=";
    for (const auto& line : written)
        ASSERT_TRUE(matches(line, event) || matches(line, page)) << line;
}

TEST_F(ReportingTest, IdValidity) {
    struct Case {
        std::optional<std::string> id;
        bool valid;
    };
    // The first pair differs only in length, 10 failing and 11 passing; in the ABCDEF cases a
    // middle run of all zeros, or one holding a letter, fails.
    const std::vector<Case> cases = {
        {std::nullopt, false},
        {"", false},
        {"0123456789", false},  // 10 characters
        {"0123456789A", true},  // 11
        {"ABCDEF-0000000000Z", false},
        {"ABCDEF-0000000001Z", true},
        {"ABCDEF-X111111111Z", false},
        {"ABCDEF-11111111Z", true},
        {"6F9619FF-8B86-D011-B42D-00C04FC964FF", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLReporting::_isValidUUId(c.id), c.valid) << c.id.value_or("nil");
}

TEST_F(ReportingTest, DeviceIdIsKeptInTheKeychainAndReplacedWhenInvalid) {
    // The first id is a new random UUID and is written to the keychain.
    const std::string first = reporter_->uniqueIdentifier();
    EXPECT_TRUE(isUpperCaseRandomUuid(first)) << first;
    EXPECT_EQ(fnd::Keychain::get("DROSK_SERVICE", "DROSK_UUID"), first);
    const std::string tesmar = reporter_->uniqueIdentifierTesmar();
    // The local time in 14 digits and a number of at most six, then the device id.
    EXPECT_TRUE(matches(tesmar, "##############+-" + first)) << tesmar;
    // At most 14 + 6 + 1 + 36 = 57 characters.
    EXPECT_LE(tesmar.size(), 14 + 6 + 1 + first.size()) << tesmar;
    EXPECT_EQ(fnd::UserDefaults::standard().string("individual_tesmar_key_info"), tesmar);

    // The next start keeps both.
    CLReporting::release_instance();
    auto next = CLReporting::sharedInstance();
    EXPECT_EQ(next->uniqueIdentifier(), first);
    EXPECT_EQ(next->uniqueIdentifierTesmar(), tesmar);

    // A device id that fails the test is replaced.
    fnd::Keychain::set("DROSK_SERVICE", "DROSK_UUID", "ABCDEFGH-0000000000X");
    CLReporting::release_instance();
    auto replaced = CLReporting::sharedInstance();
    EXPECT_NE(replaced->uniqueIdentifier(), "ABCDEFGH-0000000000X");
    EXPECT_EQ(replaced->uniqueIdentifier().size(), 36u);
    EXPECT_EQ(fnd::Keychain::get("DROSK_SERVICE", "DROSK_UUID"), replaced->uniqueIdentifier());
    // The install-tracking copy in the user defaults wins.
    EXPECT_EQ(replaced->uniqueIdentifierTesmar(), tesmar);
}

TEST_F(ReportingTest, RunsAreCountedAndReportedWithTheStartInformation) {
    // registerApp in SetUp counted the first run.
    EXPECT_EQ(fnd::Keychain::get("DROSK_SERVICE", "DROSK_USEDTIMES"), "1");
    CLReporting::release_instance();
    reporter_ = CLReporting::sharedInstance();
    reporter_->registerApp(kAppKey);
    EXPECT_EQ(fnd::Keychain::get("DROSK_SERVICE", "DROSK_USEDTIMES"), "2");
    // The start time is kept as whole seconds of the virtual clock.
    EXPECT_EQ(fnd::UserDefaults::standard().integer("app-start-time"), 1700000000);

    // Five seconds later the report gives run_interval 5 and run_num 2 among its query items.
    clock_->advance(5);
    reporter_->reportStartInfo();
    // The request is made on a background queue, so the test waits before reading it.
    ASSERT_TRUE(fnd::dispatch::waitForBackgroundIdle(10));
    auto request = server_.lastRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "GET");
    EXPECT_EQ(request->path, "/phone_tj.php");
    const HeaderList expected = {
        {"tj_ver", "2"},
        {"sub_type", "env"},
        {"client_ver", reporter_->bundleVersion()},
        {"client_id", "122_k"},
        {"uid", reporter_->uniqueIdentifier()},
        {"os", reporter_->currentSystemName()},
        {"os_ver", reporter_->currentSystemVersion()},
        {"screen", reporter_->currentScreen()},
        {"run_interval", "5"},
        {"run_num", "2"},
        {"phone_type", reporter_->platformString()},
    };
    EXPECT_EQ(request->queryItems, expected);
}

TEST_F(ReportingTest, ReportValuesAreEscaped) {
    reporter_->reportTag("a&b=c\r\nd");
    ASSERT_TRUE(fnd::dispatch::waitForBackgroundIdle(10));
    auto request = server_.lastRequest();
    ASSERT_TRUE(request);
    // CR LF is dropped and & and = are escaped, so the tag cannot add a pair; it comes last, after
    // type and appKey.
    EXPECT_TRUE(fnd::str::hasSuffix(request->query, "&tag=a%26b%3Dcd")) << request->query;
    EXPECT_TRUE(fnd::str::hasPrefix(request->query, "type=addTag&appKey=122_k&")) << request->query;
}

TEST_F(ReportingTest, ExceptionReportCarriesTheCallStack) {
    // The server's answer is written to stderr, which the test captures.
    server_.route("POST", "/phone_tj.php", Reply::text("exception 7 filed"));
    ::testing::internal::CaptureStderr();
    reporter_->reportException({"RangeError", "index 3 beyond bounds", {"0 main", "1 start"}});
    bool idle = fnd::dispatch::waitForBackgroundIdle(10);
    std::string errors = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(idle);
    EXPECT_NE(errors.find("exception 7 filed"), std::string::npos) << errors;
    auto request = server_.lastRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(request->path, "/phone_tj.php");
    EXPECT_TRUE(
        fnd::str::hasPrefix(request->query, "addException&=122_k&=" + reporter_->bundleVersion() +
                                                "&=" + reporter_->uniqueIdentifier() +
                                                "&=RangeError&=index%203%20beyond%20bounds&="))
        << request->query;
    // The call stack lines are joined by newlines into the stacktrace part.
    const RecordedPart* part = request->part("stacktrace");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->data, "0 main\n1 start");

    // One fixed boundary, the upload host named, and the length of exactly that body.
    const std::string boundary = "----16c17a9ea1d7b327e7489190e394d411----";
    EXPECT_EQ(request->header("Content-Type"), "multipart/form-data; boundary=" + boundary);
    auto upload = fnd::URL::parse(server_.url("/up"));
    ASSERT_TRUE(upload);
    // The Host header names the upload host and port even though the request goes to
    // /phone_tj.php; both hosts point at the same local server.
    EXPECT_EQ(request->header("Host"), upload->host() + ":" + std::to_string(*upload->port()));
    const std::string body = "--" + boundary +
                             "\r\nContent-Disposition: form-data; name=\"stacktrace\"\r\n\r\n"
                             "0 main\n1 start\r\n--" +
                             boundary + "--\r\n";
    // Content-Length is exactly the length of this body: one part and the closing boundary.
    EXPECT_EQ(request->header("Content-Length"), std::to_string(body.size()));
}

}  // namespace
}  // namespace zorvan::testing
