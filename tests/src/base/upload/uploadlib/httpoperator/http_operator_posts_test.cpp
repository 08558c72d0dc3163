// Micro-blog posts, album uploads and the topic keyword report.
#include <atomic>
#include <functional>
#include <thread>

#include "fnd/file.h"
#include "maker_service_test.h"

namespace zorvan::testing {
namespace {

// Fixture for the micro-blog, album and keyword tests. post_ is the upload path that every
// micro-blog send reaches. send fixes every argument except location and picture, so the cases in
// a test differ only in those two.
class MakerPostsTest : public MakerServiceTest {
  protected:
    const std::string post_ =
        std::string(MakerServiceStandin::kUpload) + "/TinyBlog/weibo_post.php";

    void send(const std::string& location, const std::string& picture) {
        // The uid "8023", the cid "cid7" and the content text are the inputs that the token check
        // below hashes, in that order.
        op_->drosk_mblog_send_async_pwd_md5_cid_content_type_imageData_sendTime_tagTime_location_topic_fn_location_name(
            "8023", "e10adc3949ba59abbe56e057f20f883e", "cid7", "西湖晨光", "1", picture,
            "1700000000", "1700000001", location, "12", "lake.jpg", "杭州");
    }
    // Runs the main loop until no request is in flight, and once more for the ends they posted.
    static bool waitForEveryEnd() {
        bool ended =
            fnd::RunLoop::main().runUntil([] { return net::HttpClient::shared().inFlight() == 0; });
        // This extra zero-wait pass runs the completion callbacks that the last request queued.
        // Without it, a check on delegate_->calls could run before a late report arrives.
        fnd::RunLoop::main().runOnce(0);
        return ended;
    }
};

// A location of "0,0" and an empty picture drop the gps, location_name and picture fields, so the
// second case expects three names fewer than the first. token stays last in both.
TEST_F(MakerPostsTest, MicroBlogFieldsFollowTheLocationAndPicture) {
    op_->setClientId("client-1");
    struct Case {
        std::string location, picture;
        std::vector<std::string> fields;
    };
    const std::vector<Case> cases = {
        {"30.25,120.16",
         "JPEGDATA",
         {"uid", "pass", "content", "ctype", "stime", "ttime", "cid", "gps", "location_name",
          "classid", "picture", "token"}},
        {"0,0",
         "",
         {"uid", "pass", "content", "ctype", "stime", "ttime", "cid", "classid", "token"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        // Clearing for each case limits the expectation to the single report of this send.
        delegate_->calls.clear();
        send(c.location, c.picture);
        ASSERT_TRUE(waitForCalls());
        EXPECT_EQ(delegate_->calls, std::vector<std::string>{"uploadFinished"});
        auto r = last(post_);
        EXPECT_EQ(names(r), c.fields);
        // The last field is the token: an MD5 of uid, cid and content joined together and followed
        // by kRegistrationText, e.g. "8023" + "cid7" + the content.
        EXPECT_EQ(MakerServiceStandin::fields(r).back().second,
                  HttpOperator::md5Hash(std::string("8023cid7西湖晨光") +
                                        MakerServiceStandin::kRegistrationText));
        // part returns null when no picture part was sent, as in the "0,0" case, so the file name
        // checks only run for the first case.
        if (const RecordedPart* p = r.part("picture")) {
            EXPECT_EQ(p->filename, "lake.jpg");
            EXPECT_EQ(p->contentType, "application/octet-stream");
        }
    }
    // No answer is set for post_ in this test, so ret_dic holds the parsed result of the reply
    // served by default.
    EXPECT_EQ(op_->ret_dic(), (nlohmann::json{{"result", "0000"}, {"blog-id", "5512"}}));
}

// Each failure kind gives one uploadFailed report and its own errMsg. A refusal without a message
// gives the generic text, a refusal with one gives that message, an HTTP error gives its status as
// text, and a dropped connection gives a fixed transport text.
TEST_F(MakerPostsTest, MicroBlogFailures) {
    op_->setClientId("client-1");
    struct Case {
        const char* name;
        Reply reply;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"refused bare", Reply::text(standin_.fixture("refused_bare.xml")), "unkonw error"},
        {"refused", Reply::text(standin_.fixture("refused.xml")), "密码错误"},
        {"status", Reply::text("", 500), "500"},
        {"dropped", Reply::close(), "网络错误"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer for post_ is replaced before each send, so one case's reply never serves the
        // next.
        standin_.answer(post_, c.reply);
        delegate_->calls.clear();
        send("", "");
        ASSERT_TRUE(waitForCalls());
        EXPECT_EQ(delegate_->calls, std::vector<std::string>{"uploadFailed"});
        EXPECT_EQ(op_->errMsg(), c.text);
    }
    // Without a client id nothing is sent and the failure is told at once.
    op_->setClientId("");
    standin_.server().clearRequests();
    delegate_->calls.clear();
    send("", "");
    // There is no waitForCalls here, so the report must already be recorded when send returns.
    EXPECT_EQ(delegate_->calls, std::vector<std::string>{"uploadFailed"});
    EXPECT_EQ(standin_.server().requestCount(), 0u);
}

// The first post is held for half a second so that it is still in flight when the second send
// replaces it. Only the second may report.
TEST_F(MakerPostsTest, AReplacedPostReportsNothing) {
    op_->setClientId("client-1");
    standin_.answer(post_, delayedReply(standin_.fixture("blog_ok.xml"), 0.5));
    send("", "");
    // Waiting until the server has seen the first request means the replacement cancels a request
    // that has started, not one still waiting to be sent.
    ASSERT_TRUE(
        fnd::RunLoop::main().runUntil([&] { return standin_.server().requestCount() == 1; }));
    standin_.answer(post_, Reply::text(standin_.fixture("blog_ok.xml")));
    send("", "");
    ASSERT_TRUE(waitForCalls());
    ASSERT_TRUE(waitForIdle());
    // The cancelled first post has ended too, silently.
    ASSERT_TRUE(waitForEveryEnd());
    // Exactly one uploadFinished is expected; a second entry would mean the cancelled post also
    // reported.
    EXPECT_EQ(delegate_->calls, std::vector<std::string>{"uploadFinished"});
}

TEST_F(MakerPostsTest, PostsReplacedFromAnotherThreadEndQuietly) {
    // The caller's thread stops the form request while the main thread starts posts and runs
    // their ends: every request flag is read and written by both.
    op_->setClientId("client-1");
    std::atomic<bool> done{false};
    // The canceller calls the light cancel in a tight loop with no pause, so cancels land at any
    // point of each post.
    std::thread canceller([&] {
        while (!done)
            op_->drosk_shareagent_send_async_lightCancel();
    });
    bool ended = true;
    // The loop stops early if a post never leaves the running state. ended then fails the
    // assertion after the thread has been joined.
    for (int i = 0; i < 30 && ended; ++i) {
        send("", "");
        ended = fnd::RunLoop::main().runUntil([&] { return !op_->formRequestRunning(); });
    }
    // done is set and the thread joined before any ASSERT. An early return with the thread still
    // joinable would make its destructor call std::terminate.
    done = true;
    canceller.join();
    ASSERT_TRUE(ended);
    ASSERT_TRUE(waitForEveryEnd());
    // What was stopped ended silently; a post left alone reports once.
    delegate_->calls.clear();
    send("", "");
    ASSERT_TRUE(waitForCalls());
    ASSERT_TRUE(waitForEveryEnd());
    EXPECT_EQ(delegate_->calls, std::vector<std::string>{"uploadFinished"});
}

// Both send forms get picture bytes with an empty file name. Each must still send a file part,
// which is then named "file".
TEST_F(MakerPostsTest, AFileWithoutANameStillGoesAsAFile) {
    op_->setClientId("client-1");
    // This local send hides the fixture's send inside this test; the micro-blog lambda calls op_
    // directly.
    const std::string send =
        std::string(MakerServiceStandin::kUpload) + "/Share/send_share_data.php";
    struct Case {
        const char* name;
        std::function<void()> start;
        std::string path, part;
    };
    const std::vector<Case> cases = {
        {"micro-blog post",
         [&] {
             op_->drosk_mblog_send_async_pwd_md5_cid_content_type_imageData_sendTime_tagTime_location_topic_fn_location_name(
                 "8023", "pw", "cid7", "湖", "1", "JPEGDATA", "1", "2", "", "", "", "");
         },
         post_, "picture"},
        {"share send",
         [&] {
             op_->drosk_shareagent_send_async_oauth_json_token_content_img_data_image_path_lat_lon_location_name_drosk_id_atWho(
                 "app", "{}", "湖", "JPEGDATA", "", "", "", "", "", "");
         },
         send, "pic"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate_->calls.clear();
        c.start();
        ASSERT_TRUE(waitForCalls());
        const RecordedRequest r = last(c.path);
        const RecordedPart* p = r.part(c.part);
        // ASSERT rather than EXPECT, so a missing part stops the test before p is dereferenced.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->filename, "file");
        EXPECT_EQ(p->data, "JPEGDATA");
    }
}

// Album replies are judged by their text. Bodies whose first three characters match +OK, ignoring
// case, finish. "-ERR", the short "+o" and a 500 status fail with the request, and only a dropped
// connection fails without it.
TEST_F(MakerPostsTest, AlbumAnswersAndFields) {
    const std::string album = MakerServiceStandin::kAlbum;
    std::string picture = home() + "/opus.jpg";
    // The album call takes a file path rather than bytes, so the picture is written to disk first.
    ASSERT_TRUE(fnd::file::writeAtomic(picture, "JPEG-OPUS"));
    struct Case {
        Reply reply;
        std::string call;
    };
    const std::vector<Case> cases = {
        {Reply::text("+OK 12"), "uploadFinished(request)"},
        {Reply::text("+oK"), "uploadFinished(request)"},
        {Reply::text("-ERR full"), "uploadFailed(request)"},
        {Reply::text("+o"), "uploadFailed(request)"},
        {Reply::text("+ok", 500), "uploadFailed(request)"},
        {Reply::close(), "uploadFailed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.body + " " + std::to_string(c.reply.status));
        standin_.answer(album, c.reply);
        delegate_->calls.clear();
        op_->drosk_album_send_async_title_tag_name_description_set_name_item_type_image_path(
            "8023", "西湖", "风景", "晨光", "杭州", "1", picture);
        ASSERT_TRUE(waitForCalls());
        EXPECT_EQ(delegate_->calls, std::vector<std::string>{c.call});
    }
    // The fields are checked on the last recorded album request. Their order is fixed, and opus
    // comes last as the file part.
    auto r = last(album);
    EXPECT_EQ(names(r), (std::vector<std::string>{"user_id", "user_id_hash", "title", "tag_name",
                                                  "description", "return_all", "item_type",
                                                  "set_name", "file_name", "opus"}));
    // The second field, user_id_hash, is an MD5 of kAlbumPrefix followed by the user id "8023".
    EXPECT_EQ(MakerServiceStandin::fields(r)[1].second,
              HttpOperator::md5Hash(std::string(MakerServiceStandin::kAlbumPrefix) + "8023"));
    ASSERT_NE(r.part("opus"), nullptr);
    EXPECT_EQ(r.part("opus")->data, "JPEG-OPUS");
}

// nlohmann::json keeps object keys sorted, so the input iterates keywords before weibo. The form
// order weibo, appname, keywords is therefore set by the call, and each nested object goes as a
// JSON string.
TEST_F(MakerPostsTest, KeywordReportSendsJsonFields) {
    op_->post_topic({{"weibo", {{"sina", "1"}}}, {"keywords", {{"k", "西湖"}}}});
    // waitForIdle is used rather than waitForCalls because the report is expected to stay silent.
    ASSERT_TRUE(waitForIdle());
    auto r = last(std::string(MakerServiceStandin::kApi) + "/share_agent/callback_keywords.php");
    EXPECT_EQ(r.form,
              (std::vector<std::pair<std::string, std::string>>{{"weibo", "{\"sina\":\"1\"}"},
                                                                {"appname", "drosk_lumivo_iphone"},
                                                                {"keywords", "{\"k\":\"西湖\"}"}}));
    EXPECT_TRUE(delegate_->calls.empty());
}

}  // namespace
}  // namespace zorvan::testing
