/*
 * Drives the crash controller through the next-start cycle. A raw file left by a crash becomes an
 * archived record, one alert asks whether to send it, and the answer either drops the record or
 * posts it as a multipart report to the error endpoint. The fixture's nextStart releases the
 * controller and creates a new one before check_crash, as a new launch would. The crash flag in
 * the defaults and the record file are the state carried from one run to the next, and server
 * answers decide whether the record survives. A separate test checks how numbers are grouped for
 * the report.
 */
#include "app/CrashController.h"

#include <signal.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/CrashLogger.h"
#include "fnd/bundle.h"
#include "fnd/plist.h"
#include "fnd/str.h"
#include "net/response.h"
#include "src/app/crash_test_fixture.h"

namespace zorvan::testing {
namespace {

// The endpoint path the report is posted to; counting calls to it shows whether anything was sent.
constexpr const char* kPostPath = "/phone_err_post.php";

// A raw file as a crash of the previous run left it.
std::string sampleRaw(int frames = 3) {
    std::string raw =
        "Equipment\tPhone\nSystem\t6.1\nversion\t3.1.0\nPlatform String\tarmv7\n"
        "cpuFrequency\t800,000,000\nbusFrequency\t0\ntotalMemory\t2,048\nuserMemory\t1,024\n"
        "freedisk\t5000\nSignal\t11\nSignal Name\tSIGSEGV\nCallstack\n";
    for (int i = 0; i < frames; ++i)
        raw += "frame " + std::to_string(i) + "\n";
    return raw;
}

class CrashControllerTest : public CrashTest {
  protected:
    // The next start: the controller checks for a crash of the previous run.
    void nextStart() {
        // The current controller is dropped first, so the check runs on a fresh one, as at a real
        // start.
        CrashController::release_instance();
        CrashController::sharedInstance()->check_crash();
    }
    std::size_t alertCount() const { return ui::AlertView::visibleAlertViews().size(); }
};

TEST_F(CrashControllerTest, ACrashIsOfferedOnceAtTheNextStart) {
    struct Case {
        std::string what;
        std::function<void()> crash;  // in a child; null: a raw file left as it is
        bool cutFile;
    };
    // The second case leaves only the first 150 characters of the sample, so the raw text breaks
    // off mid-file and must still become a record.
    const std::vector<Case> cases = {
        {"abort", [] { std::abort(); }, false},
        {"a cut temporary file", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CrashController::sharedInstance();
        if (c.crash) {
            int status = crashInChild(c.crash);
            ASSERT_TRUE(WIFSIGNALED(status));
        } else {
            leaveRaw(sampleRaw().substr(0, 150), c.cutFile);
        }

        nextStart();
        ASSERT_EQ(alertCount(), 1u);
        auto alert = topAlert();
        EXPECT_EQ(alert->title(), "提示");
        EXPECT_EQ(alert->message(), "应用程序崩溃，是否发送错误报告");
        EXPECT_EQ(alert->tag(), CrashController::kAlertTag);
        ASSERT_EQ(alert->numberOfButtons(), 2);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
        EXPECT_EQ(alert->buttonTitleAtIndex(1), "确定");
        alert.reset();

        // The raw file became the record; the flag was set and is cleared by the question.
        EXPECT_FALSE(fnd::file::exists(CrashController::rawPath()));
        EXPECT_FALSE(fnd::file::exists(CrashController::rawPath() + ".tmp"));
        auto record = fnd::plist::unarchive(CrashController::recordPath());
        ASSERT_TRUE(record.has_value());
        EXPECT_TRUE((*record)["Callstack"].is_array());
        if (c.crash) {
            EXPECT_EQ((*record)["Signal Name"], "SIGABRT");
        }
        EXPECT_FALSE(crashFlag());

        // Asking again, in this run or the next, asks nothing.
        CrashController::sharedInstance()->check_crash();
        nextStart();
        EXPECT_EQ(alertCount(), 1u);
        // Pressing button 0 (cancel) closes that alert, so the next case starts with no alert on
        // screen.
        pressAndSettle(0);
        EXPECT_EQ(alertCount(), 0u);
    }
}

TEST_F(CrashControllerTest, CancelDropsTheRecordAndSendsNothing) {
    // Here the raw file is left directly, with no crash in a child.
    leaveRaw(sampleRaw());
    nextStart();
    ASSERT_TRUE(recordExists());
    pressAndSettle(0);
    EXPECT_FALSE(recordExists());
    EXPECT_FALSE(crashFlag());
    // After cancel, the record is deleted and nothing reaches the error endpoint.
    EXPECT_EQ(stub_->count(kPostPath), 0u);

    nextStart();
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(CrashControllerTest, OKPostsTheReport) {
    struct Case {
        std::optional<std::string> userId;
        std::string userText;
    };
    const std::vector<Case> cases = {{std::nullopt, "notlogin"}, {"1001", "1001"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userText);
        stub_->clear();
        if (c.userId) net_work_fun::net_fun_instance()->login_with_id(*c.userId);
        leaveRaw(sampleRaw(2));
        nextStart();
        // The time is read before the press, and both use_times and the file name must match it,
        // so the test clock must not move in between.
        const std::string now = std::to_string(static_cast<long long>(clock().now()));
        pressAndSettle(1);

        auto calls = stub_->calls(kPostPath);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].role, "usage_upload");
        const auto& request = calls[0].request;
        EXPECT_EQ(request.method, "POST");
        auto reporter = CLReporting::sharedInstance();
        // ios_ver is 7.1, the running system, not the 6.1 in the raw file, while the memory, disk
        // and signal figures come from the record. Length=21 is the length of ["frame 0","frame
        // 1"]: two quoted 9-character frames, a comma and two brackets.
        const std::string body =
            "tj_ver=2&sub_type=crash&client_ver=320&client_id=122&uid=" +
            reporter->uniqueIdentifier() + "&phone_type=" + reporter->platformString() +
            "&ios_ver=7.1&usermem=1,024&totalmemory=2,048&freedisk=5000&signalname=SIGSEGV"
            "&use_times=" +
            now + "&user_id=" + c.userText +
            "\r\n\r\ntype=json&Length=21\r\n[\"frame 0\",\"frame 1\"]";
        // The same body is sent twice: as a plain field with no file name and as a text/plain file
        // part.
        const auto* field = request.part("CrashLogger");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->filename, "");
        EXPECT_EQ(field->data, body);
        const auto* file = request.part("tongji");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->filename, "crashLog-122_k-" + now + ".txt");
        EXPECT_EQ(file->contentType, "text/plain");
        EXPECT_EQ(file->data, body);

        // Answered "OK": the record is gone.
        EXPECT_FALSE(recordExists());
        EXPECT_FALSE(crashFlag());
    }
}

TEST_F(CrashControllerTest, TheAnswerDecidesWhetherTheRecordStays) {
    struct Case {
        std::string what;
        StubAnswer answer;
        bool flagSetMeanwhile;  // a newer crash set the flag while the question was up
        bool recordKept;
    };
    // The record stays only when the send did not get OK back and the flag was set again while the
    // question was up. Success always drops it, and so does a failure with the flag clear.
    const std::vector<Case> cases = {
        {"OK", StubAnswer::raw("OK"), false, false},
        {"OK, flag set", StubAnswer::raw("OK"), true, false},
        {"200 without OK", StubAnswer::raw("busy"), false, false},
        {"200 without OK, flag set", StubAnswer::raw("busy"), true, true},
        {"HTTP 500", StubAnswer::raw("OK", 500), false, false},
        {"HTTP 500, flag set", StubAnswer::raw("OK", 500), true, true},
        {"connection dropped", StubAnswer::dropped(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stub_->clear();
        // Every call gets the answer (a dropped connection is tried once more by the client).
        stub_->answer(kPostPath, [a = c.answer](const ServiceCall&) { return a; });
        leaveRaw(sampleRaw());
        nextStart();
        if (c.flagSetMeanwhile) setCrashFlag(true);
        pressAndSettle(1);
        EXPECT_GE(stub_->count(kPostPath), 1u);
        EXPECT_EQ(recordExists(), c.recordKept);
        // The flag is expected to match whether the record stays: it is cleared whenever the
        // record goes.
        EXPECT_EQ(crashFlag(), c.recordKept);
        // Each case removes what it left behind, so the next case starts with no record and the
        // flag clear.
        fnd::file::removeAll(CrashController::recordPath());
        setCrashFlag(false);
    }
}

TEST_F(CrashControllerTest, AReportThatCannotBeBuiltIsNotSentAndTheRecordStays) {
    // The record file is unreadable: no call stack to send.
    ASSERT_TRUE(fnd::file::writeAtomic(CrashController::recordPath(), "not an archive"));
    setCrashFlag(true);
    nextStart();
    ASSERT_EQ(alertCount(), 1u);
    pressAndSettle(1);
    EXPECT_EQ(stub_->count(kPostPath), 0u);
    EXPECT_TRUE(recordExists());
}

TEST_F(CrashControllerTest, LaterAnswerHandlersFollowTheSameRulesAndEndThePump) {
    struct Case {
        int status;
        std::string body;
        bool finished;  // recallFinished, else recallFailed
        bool flag;
        bool recordKept;
    };
    // Status 0 with recallFailed is a failed request: as in the earlier cases, the record stays
    // only if the flag is set.
    const std::vector<Case> cases = {
        {200, "OK", true, true, false},  {200, "no", true, true, true},
        {200, "no", true, false, false}, {500, "", true, false, false},
        {0, "", false, true, true},      {0, "", false, false, false},
    };
    // The logger's answer handlers are called directly here, without going through the alert or
    // the server.
    auto logger = fnd::make<CrashLogger>();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + c.body + (c.flag ? " flagged" : ""));
        ASSERT_TRUE(fnd::plist::archive(nlohmann::json{{"Callstack", {"a"}}},
                                        CrashController::recordPath()));
        setCrashFlag(c.flag);
        net::Response response;
        response.status = c.status;
        response.body = c.body;
        // The handler is posted to the main loop, so it runs inside pumpRunLoop, and that call
        // must return after the handler for the test to go on.
        fnd::RunLoop::main().post([&] {
            if (c.finished)
                logger->recallFinished(response);
            else
                logger->recallFailed(response);
        });
        // Runs the main loop until the posted handler ends the pump; the record's fate is checked
        // only after that.
        logger->pumpRunLoop();
        EXPECT_EQ(recordExists(), c.recordKept);
    }
}

TEST(CrashControllerFiguresTest, NumbersAreGroupedByThousands) {
    struct Case {
        std::int64_t number;
        std::string text;
    };
    const std::vector<Case> cases = {
        {1234567, "1,234,567"}, {999, "999"},
        {1000005, "1,000,005"}, {0, "0"},
        {1000, "1,000"},        {17179869184, "17,179,869,184"},
    };
    // Groups are taken from the right: 1000005 gives "1,000,005", keeping the zeros inside a
    // group, and 17179869184 needs 64 bits.
    for (const auto& c : cases)
        EXPECT_EQ(CrashController::commasForNumber(c.number), c.text) << c.number;
}

}  // namespace
}  // namespace zorvan::testing
