// Maker account sign-in, registration, topic words and weather.
#include "maker_service_test.h"

namespace zorvan::testing {
namespace {

// Adds the sign-in and registration paths, both under kMobile.
class MakerAccountTest : public MakerServiceTest {
  protected:
    const std::string login_ = std::string(MakerServiceStandin::kMobile) + "/User/login.php";
    const std::string register_ =
        std::string(MakerServiceStandin::kMobile) + "/User/registe_v2.php";
};

TEST_F(MakerAccountTest, SignInRequestsEscapeEveryValue) {
    // Each case gives a call, its expected return code and the exact query items in order; an
    // empty list means no request at all.
    struct Case {
        const char* name;
        std::function<int(HttpOperator&)> call;
        int code;
        std::vector<std::pair<std::string, std::string>> query;  // empty: no request
    };
    const std::vector<Case> cases = {
        {"by id with password type",
         [](HttpOperator& o) {
             // The password "a&b=c" must arrive as one value, so each value is escaped separately.
             return o.drosk_mblog_login_sync_pwd_pwdtype("8023", "a&b=c", "md5");
         },
         0,
         {{"uid", "8023"}, {"pass", "a&b=c"}, {"p_type", "md5"}}},
        {"by id without password",
         [](HttpOperator& o) {
             // A missing password still sends an empty pass, while a missing type leaves out
             // p_type.
             return o.drosk_mblog_login_sync_pwd_pwdtype("8023", std::nullopt, std::nullopt);
         },
         0,
         {{"uid", "8023"}, {"pass", ""}}},
        {"by name",
         [](HttpOperator& o) { return o.drosk_mblog_login_username_sync_pwd("林 雨", "p w"); },
         0,
         {{"name", "林 雨"}, {"pass", "p w"}}},
        {"nothing given",
         [](HttpOperator& o) {
             // With neither a name nor a password, the call returns -1 and sends nothing.
             return o.drosk_mblog_login_username_sync_pwd(std::nullopt, std::nullopt);
         },
         -1,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the recorded requests makes requestsTo count only this case.
        standin_.server().clearRequests();
        EXPECT_EQ(c.call(*op_), c.code);
        auto requests = standin_.requestsTo(login_);
        if (c.query.empty()) {
            EXPECT_TRUE(requests.empty());
            continue;
        }
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].queryItems, c.query);
        EXPECT_EQ(requests[0].header("User-Agent"), MakerServiceStandin::kUserAgent);
    }
}

TEST_F(MakerAccountTest, RegistrationFieldsTokenAndAnswers) {
    std::string id;
    // The fifth argument, "ignored", appears in no field. The id comes back through the out
    // argument.
    EXPECT_EQ(op_->drosk_mblog_reg_sync_pwd_nick_sex_lid_sign_icon_drosk_id(
                  "lin@example.com", "pw123", "林小雨", "f", "ignored", "爱拍照", "JPEG", id),
              0);
    EXPECT_EQ(id, "80231990");
    auto r = last(register_);
    EXPECT_EQ(names(r), (std::vector<std::string>{"email", "pass", "nick", "sex", "sign",
                                                  "verify_tag", "picture", "token"}));
    const RecordedPart* picture = r.part("picture");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->contentType, "image/jpeg");
    EXPECT_EQ(picture->data, "JPEG");
    EXPECT_TRUE(picture->filename.size() > 4 &&
                picture->filename.substr(picture->filename.size() - 4) == ".jpg");
    // The last field, token, is the MD5 of email, password and kRegistrationText joined together.
    EXPECT_EQ(MakerServiceStandin::fields(r).back().second,
              HttpOperator::md5Hash(std::string("lin@example.compw123") +
                                    MakerServiceStandin::kRegistrationText));
    // Registration does not send the sign-in user agent.
    EXPECT_NE(r.header("User-Agent"), MakerServiceStandin::kUserAgent);

    // Empty values send no field; a refusal without a message keeps the old text.
    standin_.answer(register_, Reply::text(standin_.fixture("refused_bare.xml")));
    op_->setErrMsg("before");
    id = "unchanged";
    EXPECT_EQ(op_->drosk_mblog_reg_sync_pwd_nick_sex_lid_sign_icon_drosk_id("a@b.c", "pw", "", "",
                                                                            "", "", "", id),
              4000);
    EXPECT_EQ(op_->errMsg(), "before");
    EXPECT_EQ(id, "unchanged");
    // Empty nick, sex, sign and picture send no field; only email, pass, verify_tag and token go
    // out.
    EXPECT_EQ(names(last(register_)),
              (std::vector<std::string>{"email", "pass", "verify_tag", "token"}));
    // A refusal that carries a message sets the error text from it, with the same 4000 code.
    standin_.answer(register_, Reply::text(standin_.fixture("refused.xml")));
    EXPECT_EQ(op_->drosk_mblog_reg_sync_pwd_nick_sex_lid_sign_icon_drosk_id("a@b.c", "pw", "", "",
                                                                            "", "", "", id),
              4000);
    EXPECT_EQ(op_->errMsg(), "密码错误");
    // An HTTP 502 is returned as the code and also set as the error text.
    standin_.answer(register_, Reply::text("", 502));
    EXPECT_EQ(op_->drosk_mblog_reg_sync_pwd_nick_sex_lid_sign_icon_drosk_id("a@b.c", "pw", "", "",
                                                                            "", "", "", id),
              502);
    EXPECT_EQ(op_->errMsg(), "502");
}

TEST_F(MakerAccountTest, TopicWordsSplitAtTheWrittenOutReturn) {
    // This is a static call that reads the topic words from the fixture reply and returns them in
    // order.
    EXPECT_EQ(HttpOperator::drosk_mblog_get_topic_sync(),
              (std::vector<std::string>{"杭州西湖", "外滩夜景", "lumen", "night"}));
    auto r =
        last(std::string(MakerServiceStandin::kMobile) + "/Recommend/get_topic_list_more2.php");
    EXPECT_EQ(r.query, "ctype=vozerarorad_iphone");
    EXPECT_EQ(r.header("User-Agent"), MakerServiceStandin::kUserAgent);
    standin_.answer(
        std::string(MakerServiceStandin::kMobile) + "/Recommend/get_topic_list_more2.php",
        Reply::text("x", 500));
    // An HTTP 500 gives an empty list.
    EXPECT_TRUE(HttpOperator::drosk_mblog_get_topic_sync().empty());
}

TEST_F(MakerAccountTest, WeatherTable) {
    const std::string path =
        std::string(MakerServiceStandin::kApi) + "/weather/get_simple_weather_by_city_name.php";
    // Each reply text maps to a code. An unlisted text and an HTTP 500 both give 6, the same as
    // "晴天".
    const std::vector<std::pair<Reply, int>> cases = {
        {Reply::text("阴天"), 1}, {Reply::text("少云"), 2}, {Reply::text("晴天夜晚"), 3},
        {Reply::text("下雨"), 4}, {Reply::text("下雪"), 5}, {Reply::text("晴天"), 6},
        {Reply::text("雷雨"), 7}, {Reply::text("雾霾"), 6}, {Reply::text("下雨", 500), 6},
    };
    for (const auto& [reply, code] : cases) {
        SCOPED_TRACE(reply.body);
        standin_.answer(path, reply);
        // A city holding "&" must arrive as one query value.
        EXPECT_EQ(op_->get_lumivo_weather({{"city", "杭州&西湖"}}), code);
    }
    auto r = last(path);
    // day=0 is sent ahead of the caller's items.
    EXPECT_EQ(r.queryItems, (std::vector<std::pair<std::string, std::string>>{
                                {"day", "0"}, {"city", "杭州&西湖"}}));
}

}  // namespace
}  // namespace zorvan::testing
