// The share agent: state, credentials, the three send forms, case information and stops.
#include "fnd/user_defaults.h"
#include "maker_service_test.h"

namespace zorvan::testing {
namespace {

// Fixture for the share-agent tests. send_ and light_ are the same script path under the upload
// and light bases, and sendWithLocation fills every field of the picture form.
class ShareAgentTest : public MakerServiceTest {
  protected:
    const std::string m_ = MakerServiceStandin::kMobile;
    const std::string send_ =
        std::string(MakerServiceStandin::kUpload) + "/Share/send_share_data.php";
    const std::string light_ =
        std::string(MakerServiceStandin::kLight) + "/Share/send_share_data.php";

    void sendWithLocation() {
        op_->drosk_shareagent_send_async_oauth_json_token_content_img_data_image_path_lat_lon_location_name_drosk_id_atWho(
            "drosk_lumivo_iphone", "{\"sina\":\"tok\"}", "西湖", "PIC", "lake.jpg", "30.2", "120.1",
            "杭州", "8023", "@林");
    }
};

// The synchronous state call returns 0 for the state fixture and 4000 for a code other than 0000
// or an unparsable body. For an HTTP error it returns the status, and only that case changes
// errMsg.
TEST_F(ShareAgentTest, StateCodes) {
    const std::string path = m_ + "/Share/share_agent_state.php";
    const std::vector<std::pair<Reply, int>> cases = {
        {Reply::text(standin_.fixture("agent_state.xml")), 0},
        {Reply::text("<result><code>0001</code></result>"), 4000},
        {Reply::text("<html>"), 4000},
        {Reply::text("", 404), 404},
    };
    for (const auto& [reply, code] : cases) {
        SCOPED_TRACE(code);
        standin_.answer(path, reply);
        op_->setErrMsg("before");
        EXPECT_EQ(op_->drosk_get_shareagent_state_sync(), code);
        EXPECT_EQ(op_->errMsg(), code == 404 ? "404" : "before");
    }
    auto r = last(path);
    // The query carries appname and ver in this order, and the request sends kUserAgent.
    EXPECT_EQ(r.queryItems, (std::vector<std::pair<std::string, std::string>>{
                                {"appname", "drosk_lumivo_iphone"}, {"ver", "320"}}));
    EXPECT_EQ(r.header("User-Agent"), MakerServiceStandin::kUserAgent);
}

// Even with an empty drosk_id, a non-empty imei_str is sent. Saving credentials makes no delegate
// report.
TEST_F(ShareAgentTest, SavedCredentialsCarryTheDeviceId) {
    op_->drosk_shareagent_saveoauth_async_access_token_access_token_secret_partner_uid_drosk_id(
        "drosk_lumivo_iphone", "tok&1", "sec", "sina", "5521", "");
    ASSERT_TRUE(waitForIdle());
    auto r = last(m_ + "/Share/save_oauth_info.php");
    EXPECT_EQ(names(r), (std::vector<std::string>{"appname", "access_token", "access_token_secret",
                                                  "partner", "uid", "imei_str"}));
    // The token with its & arrives as one form value.
    EXPECT_EQ(*r.formValue("access_token"), "tok&1");
    EXPECT_FALSE(r.formValue("imei_str")->empty());
    EXPECT_TRUE(delegate_->calls.empty());
}

TEST_F(ShareAgentTest, SendFormsAndTheirFields) {
    // The QQ open id from user defaults adds a qqweibo_open_id field, placed before atwho.
    fnd::UserDefaults::standard().set("QQWeibo_OPENID", "open77");
    sendWithLocation();
    ASSERT_TRUE(waitForCalls());
    auto r = last(send_);
    EXPECT_EQ(names(r),
              (std::vector<std::string>{"appname", "token", "content", "pic", "lat", "long",
                                        "location_name", "drosk_id", "qqweibo_open_id", "atwho"}));
    EXPECT_EQ(r.part("pic")->filename, "lake.jpg");

    delegate_->calls.clear();
    // With empty picture, path and drosk_id, the music form sends only appname, token, content and
    // music, so these empty fields are left out.
    op_->drosk_shareagent_send_async_oauth_json_token_content_img_data_image_path_misic_data_misic_path_drosk_id(
        "app", "{}", "歌", "", "", "MP3", "song.mp3", "");
    ASSERT_TRUE(waitForCalls());
    r = last(send_);
    EXPECT_EQ(names(r), (std::vector<std::string>{"appname", "token", "content", "music"}));
    EXPECT_EQ(r.part("music")->filename, "song.mp3");

    delegate_->calls.clear();
    // The light form adds is_artid and sends the picture with an empty file name. It sends no
    // music field, even though music data is given with an empty path.
    op_->drosk_shareagent_send_async_light_oauth_json_token_content_img_data_image_path_misic_data_misic_path_drosk_id(
        "app", "{}", "轻", "PIC", "ignored.jpg", "MP3", "", "8023");
    ASSERT_TRUE(waitForCalls());
    r = last(light_);
    EXPECT_EQ(names(r), (std::vector<std::string>{"appname", "token", "content", "is_artid", "pic",
                                                  "drosk_id"}));
    EXPECT_EQ(r.part("pic")->filename, "");
}

// Each answer maps to sendFinished or sendFail, with a case id, a code and an errMsg. The value
// -99 marks anything the delegate never set.
TEST_F(ShareAgentTest, SendAnswers) {
    struct Case {
        const char* name;
        Reply reply;
        std::string call;
        long long caseId;
        int code;
        std::string text;
    };
    // Worked mapping: 0000 with a caseid gives that id; 0000 without one gives id 0 and the text
    // "no case_id". 0001 gives code 1 with its message. "0" is not taken as 0000 and gives 4000. A
    // code that is not a number gives 4000 with the message when there is one.
    const std::vector<Case> cases = {
        {"case id", Reply::text(standin_.fixture("send_ok.xml")), "sendFinished", 7781, -99,
         "before"},
        {"no case id", Reply::text("<result><code>0000</code></result>"), "sendFinished", 0, -99,
         "no case_id"},
        {"code 0001", Reply::text("<result><code>0001</code><msg>授权过期</msg></result>"),
         "sendFail", -99, 1, "授权过期"},
        {"code 0 not 0000", Reply::text("<result><code>0</code><caseid>5</caseid></result>"),
         "sendFail", -99, 4000, "unkonw error"},
        {"code not a number",
         Reply::text("<result><code>busy</code><msg>稍后再试</msg><caseid>5</caseid></result>"),
         "sendFail", -99, 4000, "稍后再试"},
        {"no code", Reply::text("<result/>"), "sendFail", -99, 4000, "unkonw error"},
        {"status", Reply::text("", 502), "sendFail", -99, 502, "before"},
        {"dropped", Reply::close(), "sendFail", -99, -1, "before"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        standin_.answer(send_, c.reply);
        delegate_->calls.clear();
        // Both values are reset so that a value left over from the previous case cannot pass.
        delegate_->caseId = delegate_->code = -99;
        op_->setErrMsg("before");
        sendWithLocation();
        ASSERT_TRUE(waitForCalls());
        EXPECT_EQ(delegate_->calls, std::vector<std::string>{c.call});
        EXPECT_EQ(delegate_->caseId, c.caseId);
        // A status error reports its status as the code and a dropped connection reports -1; in
        // both, errMsg is left as preset.
        EXPECT_EQ(delegate_->code, c.code);
        EXPECT_EQ(op_->errMsg(), c.text);
    }
}

// A light send held for 0.3 s is cancelled at once. formRequestRunning must drop immediately, and
// no report may arrive after every request has ended.
TEST_F(ShareAgentTest, CancelledLightSendReportsNothing) {
    standin_.answer(light_, delayedReply(standin_.fixture("send_ok.xml"), 0.3));
    op_->drosk_shareagent_send_async_light_oauth_json_token_content_img_data_image_path_misic_data_misic_path_drosk_id(
        "app", "{}", "轻", "", "", "", "", "");
    op_->drosk_shareagent_send_async_lightCancel();
    EXPECT_FALSE(op_->formRequestRunning());
    ASSERT_TRUE(
        fnd::RunLoop::main().runUntil([] { return net::HttpClient::shared().inFlight() == 0; }));
    // This pass runs the completions queued by the cancelled request, which must stay silent.
    fnd::RunLoop::main().runOnce(0);
    EXPECT_TRUE(delegate_->calls.empty());
}

TEST_F(ShareAgentTest, CaseInformation) {
    nlohmann::json infos = nlohmann::json::object();
    // A missing id list returns -1 without sending anything.
    EXPECT_EQ(op_->drosk_get_caseinfo_sync_case_infos(std::nullopt, infos), -1);
    EXPECT_EQ(
        op_->drosk_get_caseinfo_sync_case_infos(std::vector<std::string>{"7781", "7782"}, infos),
        0);
    // Each partner becomes a key of infos, with partner_name, ret_code and message, plus state
    // when the reply carries one.
    EXPECT_EQ(
        infos,
        (nlohmann::json{
            {"sina",
             {{"partner_name", "sina"}, {"ret_code", "0"}, {"message", "已发送"}, {"state", "2"}}},
            {"qzone", {{"partner_name", "qzone"}, {"ret_code", "1"}, {"message", "等待"}}}}));
    auto r = last(m_ + "/Share/get_case_info.php");
    // The ids are joined with commas into one case_ids field.
    EXPECT_EQ(*r.formValue("case_ids"), "7781,7782");
    EXPECT_EQ(r.header("User-Agent"), MakerServiceStandin::kUserAgent);

    // A partner without a message is left out; missing lists never read past their end.
    standin_.answer(m_ + "/Share/get_case_info.php",
                    Reply::text("<result><code>0000</code><case><partners>"
                                "<partner><name>a</name><code>0</code></partner>"
                                "<partner><name>b</name><code>1</code><msg>m</msg></partner>"
                                "</partners></case></result>"));
    // In this reply the names a and b pair with the single msg by position. So a gets "m", and b,
    // at index 1 with no msg, is dropped.
    infos = nlohmann::json::object();
    EXPECT_EQ(op_->drosk_get_caseinfo_sync_case_infos(std::vector<std::string>{"1"}, infos), 0);
    EXPECT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos["a"]["message"], "m");  // lists pair by index, as the service sends them
    standin_.answer(m_ + "/Share/get_case_info.php",
                    Reply::text("<result><code>0000</code></result>"));
    // A 0000 reply without any case element returns 4000.
    EXPECT_EQ(op_->drosk_get_caseinfo_sync_case_infos(std::vector<std::string>{"1"}, infos), 4000);
    standin_.answer(m_ + "/Share/get_case_info.php", Reply::text("", 500));
    // An HTTP error returns its status and also sets errMsg to it.
    EXPECT_EQ(op_->drosk_get_caseinfo_sync_case_infos(std::vector<std::string>{"1"}, infos), 500);
    EXPECT_EQ(op_->errMsg(), "500");
}

TEST_F(ShareAgentTest, StopSendsTheEscapedCaseId) {
    // The stop call returns 0, and the case id arrives whole, so its & and = were escaped rather
    // than read as new query items. No report follows.
    EXPECT_EQ(op_->drosk_stop_send_case_async("77&x=1"), 0);
    ASSERT_TRUE(waitForIdle());
    auto r = last(m_ + "/Share/stop_send_share.php");
    EXPECT_EQ(r.queryItems,
              (std::vector<std::pair<std::string, std::string>>{{"case_id", "77&x=1"}}));
    EXPECT_TRUE(delegate_->calls.empty());
}

}  // namespace
}  // namespace zorvan::testing
