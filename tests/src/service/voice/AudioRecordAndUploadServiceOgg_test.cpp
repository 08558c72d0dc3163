/*
 * Tests AudioRecordAndUploadServiceOgg, which records into an Ogg file while streaming it through
 * HttpStreamUpLoadManager as a chunked multipart upload to the chat_media host. It then announces
 * the result as an upload notice and updates the chat row keyed by the upload key. The fixture
 * points chat_media at a local raw TCP server whose script decides the reply, feeds 30 seconds of
 * speech to the microphone and observes notices. record() builds the info for sender 11 and
 * receiver 22, starts the service and pumps the clock. Tests cover the info fields, the minimum
 * length, streaming of pages, row states, the file name, permission and isolation between uploads.
 */
#include "service/voice/AudioRecordAndUploadServiceOgg.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "base/upload/uploadlib/drosk/MerroMD5Util.h"
#include "fnd/bundle.h"
#include "fnd/date.h"
#include "fnd/keychain.h"
#include "fnd/run_loop.h"
#include "media/audio_session.h"
#include "service/chat/chet_info_db.h"
#include "service/voice/AudioFileUtil.h"
#include "service/voice/AudioUploadInfo.h"
#include "service/voice/HttpStreamUpLoadManager.h"
#include "speech_pcm.h"
#include "support/raw_tcp_server.h"
#include "ui/screen.h"
#include "upload_test_support.h"
#include "voice_test_support.h"

namespace {

using namespace zorvan;
using namespace zorvan::testing;

// A successful reply: a response head followed by a chunked body whose code is 1.
const std::string kOkReply = replyHead() + chunkedReply(R"({"code":1})");

class AudioRecordAndUploadServiceOggTest : public VoiceTest {
  protected:
    void SetUp() override {
        VoiceTest::SetUp();
        // Kept so TearDown can put back the settings changed here and by individual tests.
        previous_ = fnd::Bundle::main().settings();
        nlohmann::json settings = previous_;
        std::string base = "http://127.0.0.1:" + std::to_string(server.port());
        settings["hosts"]["chat_media"] = {{"normal", base}, {"wifi", base}};
        fnd::Bundle::main().overrideSettings(settings);
        notices = UploadNotices::observe();
        AudioFileUtil::shareInstance()->startObserving();
        useMicrophoneBytes(speechPcm(30));
    }
    void TearDown() override {
        // Loops until no uploader is left, so a pending upload from one test never carries into
        // the next.
        while (manager->uploaderCount() > 0)
            manager->forceQuit();
        fnd::Bundle::main().overrideSettings(previous_);
        VoiceTest::TearDown();
    }

    std::shared_ptr<AudioRecordAndUploadServiceOgg> record(double seconds) {
        // Stored in the fixture so tests can compare each notice's record with it.
        info = AudioRecordAndUploadServiceOgg::get_audio_upload_info_by_send("11", "22", 1.7f);
        auto service = AudioRecordAndUploadServiceOgg::create(info);
        service->start();
        pump(seconds);
        return service;
    }

    // The body's bytes after the file part's head, as far as the server has them.
    static std::string soundOf(const std::string& received) {
        // Skips the HTTP head and appends a terminating chunk so an unfinished body can still be
        // dechunked.
        std::string body = dechunked(received.substr(received.find("\r\n\r\n") + 4) + "0\r\n\r\n");
        const std::string fileHead = "Content-Type:application/octet-stream\r\n\r\n";
        std::size_t at = body.find(fileHead);
        // Empty until the file part's head has arrived.
        return at == std::string::npos ? "" : body.substr(at + fileHead.size());
    }

    RawTcpServer server;
    std::shared_ptr<HttpStreamUpLoadManager> manager = HttpStreamUpLoadManager::shareInstance();
    std::shared_ptr<UploadNotices> notices;
    std::shared_ptr<AudioUploadInfo> info;

  private:
    nlohmann::json previous_;
};

TEST_F(AudioRecordAndUploadServiceOggTest, TheRecordNamesBothSidesAndTheKey) {
    auto record = AudioRecordAndUploadServiceOgg::get_audio_upload_info_by_send("11", "22", 1.7f);
    // The message key is the MD5 of the two ids joined, followed by the salt from settings.
    EXPECT_EQ(record->msg_key,
              MerroMD5Util::getmd5WithString(
                  "1122" + fnd::Bundle::main().setting("protocol/chat_msg_key_salt")));
    EXPECT_EQ(record->uploadKey.size(), 19u);
    EXPECT_EQ(AudioRecordAndUploadServiceOgg::uploadFields(*record),
              R"({"to_user_id":"22","func_name":"send","msg_key":")" + record->msg_key +
                  R"(","media_type":"sound","send_user_id":"11","os_type":"ios"})");
    // A quote in an id cannot change the fields' shape.
    record->to_user_id = "2\"2";
    // The id's quote comes back intact after parsing, so the fields are JSON-escaped rather than
    // pasted in.
    auto parsed = nlohmann::json::parse(AudioRecordAndUploadServiceOgg::uploadFields(*record));
    EXPECT_EQ(parsed["to_user_id"], "2\"2");
}

// A one-second recording is below the minimum. Stopping it closes the connection after the request
// head alone, leaves an empty file, removes the uploader and never produces a notice.
TEST_F(AudioRecordAndUploadServiceOggTest, StoppedBeforeTheMinimumSendsOnlyTheHead) {
    server.setScript(RawTcpServer::Script::silent());
    auto service = record(1.0);
    // Waits for the head to end so the stop comes after the upload has begun.
    ASSERT_TRUE(server.waitForText(0, "\r\n\r\n"));
    service->stop();
    ASSERT_TRUE(server.waitForClose(0));
    std::string received = server.received(0);
    // The received bytes end exactly at the head's blank line, so no body byte was sent.
    EXPECT_EQ(received.find("\r\n\r\n") + 4, received.size());
    EXPECT_TRUE(std::filesystem::exists(service->recordPath()));
    EXPECT_EQ(std::filesystem::file_size(service->recordPath()), 0u);
    EXPECT_EQ(manager->uploaderCount(), 0u);
    pump(20, 1);
    EXPECT_TRUE(notices->notices().empty());
}

// At 1.8 seconds the recording is kept. Stopping it gives one success notice for the same info and
// a complete Ogg file with pages numbered from 0, the first marked as start of stream. The body is
// an exact multipart of the fields, the whole file and isCancel NO.
TEST_F(AudioRecordAndUploadServiceOggTest, StoppedAfterTheMinimumSendsHeldPagesThenTheLast) {
    server.setScript(RawTcpServer::Script::answering(kOkReply));
    auto service = record(1.8);
    service->stop();
    ASSERT_TRUE(notices->waitFor(1));
    EXPECT_TRUE(notices->notices()[0].success);
    EXPECT_EQ(notices->notices()[0].record, info);

    std::string file = readFile(service->recordPath());
    auto pages = parseOgg(file);
    ASSERT_GE(pages.size(), 3u);
    EXPECT_TRUE(pages.front().bos);
    EXPECT_EQ(pages[1].pageno, 1);
    for (std::size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(pages[i].pageno, long(i));
    EXPECT_GT(dataPackets(file), 0);

    std::string received = server.received(0);
    std::string body = dechunked(received.substr(received.find("\r\n\r\n") + 4));
    std::size_t first = body.find("\r\n");
    std::string line = body.substr(0, first);  // "--Boundary+..."
    EXPECT_EQ(body, line + "\r\ncontent-disposition: form-data; name=\"data\"\r\n\r\n" +
                        AudioRecordAndUploadServiceOgg::uploadFields(*info) + "\r\n" + line +
                        "\r\ncontent-disposition: form-data; name=\"sound\"; filename=\"" +
                        std::filesystem::path(service->recordPath()).filename().string() +
                        "\"\r\nContent-Type:application/octet-stream\r\n\r\n" + file + "\r\n" +
                        line +
                        "\r\ncontent-disposition: form-data; name=\"isCancel\"\r\n\r\nNO\r\n" +
                        line + "--\r\n");
}

// With a silent server the upload never finishes, so the body bytes can be checked while the
// recording runs. The file is still empty at 1.6 seconds, and after 6.4 more it has whole chunks
// on the wire.
TEST_F(AudioRecordAndUploadServiceOggTest, ALongRecordingStreamsPagesAsTheyCome) {
    server.setScript(RawTcpServer::Script::silent());
    auto service = record(1.6);
    ASSERT_TRUE(server.waitForText(0, "\r\n\r\n"));
    const std::size_t headBytes = server.received(0).size();
    EXPECT_EQ(readFile(service->recordPath()), "");
    pump(6.4);
    auto uploader = manager->getLastUploader();
    ASSERT_NE(uploader, nullptr);
    const std::size_t chunks = uploader->offset() / 1024;
    ASSERT_GE(chunks, 3u);
    // Each 1024-byte chunk costs 5 more bytes for its size line ("400" plus CRLF) and 2 for its
    // closing CRLF, so three chunks take 3093 bytes after the head.
    ASSERT_TRUE(server.waitForBytes(0, headBytes + chunks * (5 + 1024 + 2)));
    std::string file = readFile(service->recordPath());
    std::string sent = soundOf(server.received(0));
    // What was sent is a prefix of the file, and less than one chunk of it is still held back.
    EXPECT_EQ(sent, file.substr(0, sent.size()));
    EXPECT_LT(file.size() - sent.size(), 1024u);
    EXPECT_GE(parseOgg(sent).size(), 3u);
    service->recordCancel();
    ASSERT_TRUE(server.waitForClose(0));
}

TEST_F(AudioRecordAndUploadServiceOggTest, ResultsReachTheRowByKey) {
    struct Case {
        RawTcpServer::Script script;
        int state;
    };
    // Each case inserts a row in state 2 keyed by the upload key. The server then either answers
    // with success, which must set the row to 0, or closes after the terminating chunk, which must
    // set it to 1.
    ASSERT_TRUE(chet_info_db::create_chet_db());
    const std::vector<Case> cases = {{RawTcpServer::Script::answering(kOkReply), 0},
                                     {RawTcpServer::Script::closing("\r\n0\r\n\r\n"), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        server.setScript(c.script);
        // Zero pumping leaves the upload unfinished, so the row exists before any result can reach
        // it.
        auto service = record(0);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(chet_info_db::dataFilePath().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           "insert into chet_db(send_id, rec_id, add_time, message_state) "
                           "values('11', '22', ?, 2)",
                           -1, &insert, nullptr);
        sqlite3_bind_text(insert, 1, info->uploadKey.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_finalize(insert);
        std::size_t before = notices->notices().size();
        pump(2.0);
        service->stop();
        ASSERT_TRUE(notices->waitFor(before + 1));
        // The row is updated after the notice, so queued work is drained before the query.
        drain();
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(db, "select message_state from chet_db where add_time = ?", -1, &query,
                           nullptr);
        sqlite3_bind_text(query, 1, info->uploadKey.c_str(), -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(query, 0), c.state);
        sqlite3_finalize(query);
        // Empties the table so the next case's query can only find its own row.
        sqlite3_exec(db, "delete from chet_db", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        clock->advance(1.0);  // the next record gets another key
    }
}

// The zone is fixed to UTC for a known result and then restored. The second time is twelve hours
// later, yet its hour field is still 10, so the name uses a twelve-hour clock.
TEST_F(AudioRecordAndUploadServiceOggTest, TheTemporaryNameUsesTheTwelveHourClock) {
    const std::string zone = fnd::date::localZone();
    fnd::date::setLocalZone("UTC");
    const double morning = 1735725600;  // 2025-01-01 10:00:00 UTC
    EXPECT_EQ(AudioRecordAndUploadServiceOgg::recordFileName(morning), "250101_100000.ogg");
    EXPECT_EQ(AudioRecordAndUploadServiceOgg::recordFileName(morning + 12 * 3600),
              "250101_100000.ogg");
    fnd::date::setLocalZone(zone);
}

// Counts grants and refusals and records whether every callback ran on the main loop. Atomics let
// the test read them while callbacks may come from other threads.
class PermissionCaller : public RecordPermissionCaller {
  public:
    void record_allow_start() override {
        ++allowed;
        onMain = onMain && fnd::RunLoop::main().isCurrent();
    }
    void record_refush() override {
        ++refused;
        onMain = onMain && fnd::RunLoop::main().isCurrent();
    }
    std::atomic<int> allowed{0};
    std::atomic<int> refused{0};
    std::atomic<bool> onMain{true};
};

// The first grant is remembered and allows recording at once; whether the press is still held
// is the caller's to judge.
TEST_F(AudioRecordAndUploadServiceOggTest, TheFirstGrantIsRememberedAndAllowsRecording) {
    auto caller = std::make_shared<PermissionCaller>();
    // Reads the keychain entry under the service's own constants, where the first grant is
    // remembered.
    auto flag = [] {
        return fnd::Keychain::get(AudioRecordAndUploadServiceOgg::kPermissionService,
                                  AudioRecordAndUploadServiceOgg::kPermissionAccount);
    };
    AudioRecordAndUploadServiceOgg::audio_record_start_for_request_permission(caller);
    ASSERT_TRUE(pumpUntil([&] { return caller->allowed == 1; }));
    EXPECT_EQ(flag(), "1");

    AudioRecordAndUploadServiceOgg::audio_record_start_for_request_permission(caller);
    ASSERT_TRUE(pumpUntil([&] { return caller->allowed == 2; }));

    // Once permission is withdrawn, the next request is refused and the allowed count stays at 2.
    media::AudioSession::setRecordPermission(false);
    AudioRecordAndUploadServiceOgg::audio_record_start_for_request_permission(caller);
    ASSERT_TRUE(pumpUntil([&] { return caller->refused == 1; }));
    EXPECT_EQ(caller->allowed, 2);
    EXPECT_TRUE(caller->onMain);
}

// A recording talks to its own upload only. When it fails at once, the older upload still
// awaiting its reply gets none of the new recording's data, end or cancel.
TEST_F(AudioRecordAndUploadServiceOggTest, ARecordingThatLostItsUploadLeavesTheOlderOneAlone) {
    struct Case {
        const char* name;
        bool cancel;
    };
    for (const Case& c : std::vector<Case>{{"stopped", false}, {"cancelled", true}}) {
        SCOPED_TRACE(c.name);
        // The older server never answers, so the first upload waits for good. The closing server
        // drops the second upload's connection.
        RawTcpServer older;
        older.setScript(RawTcpServer::Script::silent());
        RawTcpServer closing;
        closing.setScript(RawTcpServer::Script::closing());
        // Rewrites both the normal and the wifi chat_media host, so the next recording goes to the
        // given server whatever the network.
        auto pointAt = [](const RawTcpServer& server) {
            nlohmann::json settings = fnd::Bundle::main().settings();
            std::string base = "http://127.0.0.1:" + std::to_string(server.port());
            settings["hosts"]["chat_media"] = {{"normal", base}, {"wifi", base}};
            fnd::Bundle::main().overrideSettings(settings);
        };
        pointAt(older);
        auto first = record(2.0);
        first->stop();
        // Waits for the closing boundary and the terminating chunk, so the older body is complete
        // before it is kept for comparison.
        ASSERT_TRUE(older.waitForText(0, "--\r\n\r\n0\r\n\r\n"));
        const std::string olderBody = older.received(0);
        const std::size_t before = notices->notices().size();

        pointAt(closing);
        auto second = record(0.5);
        // The new recording fails at once and gets one failed notice carrying its own info.
        ASSERT_TRUE(notices->waitFor(before + 1));
        EXPECT_FALSE(notices->notices()[before].success);
        EXPECT_EQ(notices->notices()[before].record, info);
        pump(2.0);
        if (c.cancel)
            second->recordCancel();
        else
            second->stop();
        drain();

        // The older upload received nothing more, is still open and still counted, and no second
        // notice appeared.
        EXPECT_EQ(older.received(0), olderBody);
        EXPECT_FALSE(older.closed(0));
        EXPECT_EQ(manager->uploaderCount(), 1u) << "the older upload still awaits its reply";
        EXPECT_EQ(notices->notices().size(), before + 1);
        // Force-quits inside the loop so the next case starts without the older uploader.
        while (manager->uploaderCount() > 0)
            manager->forceQuit();
    }
}

}  // namespace
