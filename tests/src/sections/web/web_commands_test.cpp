#include <gtest/gtest.h>

#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/user_defaults.h"
#include "gfx/image.h"
#include "kit/share/ShareViewController.h"
#include "kit/share/web_get_share_model_ctl.h"
#include "kit/welcome_message.h"
#include "sections/web/js_web_view.h"
#include "sections/web/web_call_camera.h"
#include "sections/web/web_call_upload_img_ctl.h"
#include "sections/web/web_command_table.h"
#include "sections/web/web_get_debug_mode.h"
#include "sections/web/web_get_login.h"
#include "sections/web/web_get_qrcode.h"
#include "sections/web/web_upload_toast.h"
#include "service/chat/chet_info_db.h"
#include "support/screens.h"
#include "ui/render.h"
#include "ui/view_controller.h"
#include "web_page_test.h"

namespace zorvan::testing {
namespace {

// Stands in for the web page screen: notes replies, scripts and navigation, and lends its view.
class CommandOwner : public ui::ViewController, public web_obj_temp_delegate {
  public:
    // Keeps each reply with the message name it answers; the cases compare only the JSON half.
    void web_call_obj_with_msg_info(const std::string& msg, const nlohmann::json& reply) override {
        replies.push_back({msg, reply});
    }
    // Kept in order, so a case can compare the whole sequence, such as two progress calls in a
    // row.
    void web_call_obj_with_js(const std::string& script) override { scripts.push_back(script); }
    // Only the bare camera case reads these, to check that nothing navigated.
    void switch_to_view_ctl_with_info(int code, const nlohmann::json& info) override {
        codes.push_back({code, info});
    }
    std::vector<std::pair<std::string, nlohmann::json>> replies;
    std::vector<std::string> scripts;
    std::vector<std::pair<int, nlohmann::json>> codes;
};

class WebCommandTest : public WebPageTest {
  protected:
    // The base setup may skip the test; returning at once keeps the rest from touching a window
    // that was never prepared.
    void SetUp() override {
        WebPageTest::SetUp();
        if (IsSkipped()) return;
        // The owner gets a 320x480 view and becomes the window's root, so commands that add
        // subviews or present controllers have a screen to work on.
        owner_ = std::make_shared<CommandOwner>();
        owner_->view()->setFrame({0, 0, 320, 480});
        owner_->view()->setBackgroundColor(gfx::Color::white(0.96f));
        window_->setRootViewController(owner_);
        // Resets web_get_login's once-only state at the start of each test, so one test's sign-ins
        // don't shape the next.
        web_get_login::reset_once();
        // Creates the chat database that the sign-in case reads the welcome's unread count from.
        chet_info_db::create_chet_db();
    }
    void TearDown() override {
        // The owner is released before the base teardown runs.
        owner_.reset();
        WebPageTest::TearDown();
    }
    template <class Command>
    std::shared_ptr<Command> make(const nlohmann::json& data, const std::string& name) {
        // if constexpr picks the initializer at compile time. Commands derived from
        // web_get_obj_view_ctl_temp also take owner_ as their root view; all others take only the
        // data and the message name. The delegate is set after either initializer.
        auto command = fnd::make<Command>();
        if constexpr (std::is_base_of_v<web_get_obj_view_ctl_temp, Command>)
            command->init_with_info_with_msg_with_root_view(data, name, owner_);
        else
            command->init_with_info_with_msg(data, name);
        command->setWeb_temp_delegate(owner_);
        return command;
    }
    // Each seed gives a different red channel (seed 0 gives 0.2, seed 2 gives 0.4), so pictures in
    // a batch differ.
    static gfx::ImagePtr photo(int seed) {
        auto image = gfx::Image::filled(64, 48, gfx::Color::rgba(0.2f + 0.1f * seed, 0.5f, 0.7f));
        return image;
    }

    std::shared_ptr<CommandOwner> owner_;
};

TEST_F(WebCommandTest, PageSignInTakesADigitIdOnceAndWelcomesANewUser) {
    // Collects the names of the two sign-in notifications in the order they are posted, so a row
    // can check both which ones fired and their order.
    std::vector<std::string> posted;
    auto listener = std::make_shared<fnd::Object>();
    for (const char* name :
         {web_get_login::kSwitchUserNotification, web_get_login::kDownloadMyInfo})
        fnd::NotificationCenter::defaultCenter().addObserver(
            listener, name, [&posted](const fnd::Notification& n) { posted.push_back(n.name); });
    struct Case {
        const char* name;
        nlohmann::json data;
        std::string signedIn;
        std::vector<std::string> posted;
    };
    // The rows depend on their order. "not digits" passes a string with non-digits, so nobody is
    // signed in and nothing is posted. "new id" passes the number 30001, which signs in and posts
    // both notifications. "same id" repeats 30001 as a string, and the user stays signed in with
    // nothing posted.
    std::vector<Case> cases = {
        {"not digits",
         {{"droskid", "30001;drop"}, {"token", "t"}, {"token_expirein", "1"}},
         "",
         {}},
        {"new id",
         {{"droskid", 30001},
          {"username", "林晓雨"},
          {"token", "tok-a"},
          {"token_expirein", "1900000000"}},
         "30001",
         {"SWITCH_QIV_ID_NOTIFY", "DOWN_LOAD_MY_INFO"}},
        {"same id", {{"droskid", "30001"}}, "30001", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        posted.clear();
        make<web_get_login>(c.data, "drosk.kitrel.function.login")->execute();
        // value_or("") makes a missing client id compare equal to an empty signedIn.
        EXPECT_EQ(net_work_fun::net_fun_instance()->_send_client_id().value_or(""), c.signedIn);
        EXPECT_EQ(posted, c.posted);
    }
    // After all rows, the token from "new id" sits in the token store and not in the user
    // defaults.
    EXPECT_EQ(access_token_store::token(), std::optional<std::string>("tok-a"));
    EXPECT_FALSE(fnd::UserDefaults::standard().has(access_token_store::kTokenKey))
        << "the token stays out of the defaults";
    EXPECT_TRUE(welcome_message::has_conversation("30001"));
    auto unread = chet_info_db::return_chat_list_with_rec_id("30001");
    // The id was signed in twice, but the welcome sender must show exactly one unread message.
    EXPECT_EQ(unread[welcome_message::kSenderId], 1) << "one welcome, not two";
}

TEST_F(WebCommandTest, DebugSettingsAreKeptOnlyForTheServicesOwnHttpsAddresses) {
    struct Case {
        const char* name;
        nlohmann::json data;
        bool kept;
    };
    std::vector<Case> cases = {
        {"foreign", {{"debug", 1}, {"url", foreignUrl("/x")}}, false},
        {"plain http", {{"debug", 1}, {"url", "http://127.0.0.1/x"}}, false},
        {"foreign wifi",
         {{"debug", 1}, {"url", serviceUrl("/x")}, {"wifi_url", foreignUrl("/y")}},
         false},
        {"no url", {{"debug", 1}}, false},
        {"service", {{"debug", 1}, {"url", serviceUrl("/x")}, {"cache_onoff", 1}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the key before each row means kept reflects only this row's command.
        fnd::UserDefaults::standard().set(js_web_view::kDebugKey, nullptr);
        make<web_get_debug_mode>(c.data, "drosk.kitrel.function.debug")->execute();
        // The settings count as kept only if an object was stored. A foreign host, plain http, a
        // foreign wifi_url or a missing url all leave the key cleared.
        EXPECT_EQ(fnd::UserDefaults::standard().object(js_web_view::kDebugKey).is_object(), c.kept);
    }
}

TEST_F(WebCommandTest, UploadsTakeTheirRoadAndAnswerWithTheStoredAddresses) {
    int stored = 0;
    // A request without an "opus" part gets code 1. Every request with the part raises stored, and
    // the third one fails. The counter is shared across rows: "one picture" gets p1, then the
    // three-picture row gets p2, fails on 3 and gets p4. That is why its answer lists p2 and p4.
    stub_->server().route("POST", "/upload/pic.php", [&stored](const RecordedRequest& r) {
        if (!r.part("opus")) return Reply::json(R"({"code":"1"})");
        // The third picture of a batch fails.
        if (++stored == 3) return Reply::json(R"({"code":"9"})");
        return Reply::json(R"({"code":"0","url":"https://img.zorvan.example/p)" +
                           std::to_string(stored) + R"(.jpg"})");
    });
    // One request answers for the whole zip, with both addresses in a single list.
    stub_->server().route("POST", "/upload/zip.php", [](const RecordedRequest&) {
        return Reply::json(
            R"({"code":"0","url":["https://img.zorvan.example/z1.jpg","https://img.zorvan.example/z2.jpg"]})");
    });
    signIn("30001", "tok");
    struct Case {
        const char* name;
        nlohmann::json data;
        int pictures;
        nlohmann::json answer;
        std::vector<std::string> scripts;
        bool overlay;
    };
    // Builds the [{"url": ...}] list shape the command answers with.
    auto urls = [](std::vector<std::string> list) {
        nlohmann::json out = nlohmann::json::array();
        for (auto& u : list)
            out.push_back({{"url", u}});
        return out;
    };
    std::vector<Case> cases = {
        {"one picture",
         {{"url", serviceUrl("/upload/pic.php")}},
         1,
         {{"imgs", urls({"https://img.zorvan.example/p1.jpg"})}, {"message", "上传成功"}},
         {},
         true},
        {"three pictures, one failing",
         {{"url", serviceUrl("/upload/pic.php")}, {"max_selection", 3}, {"is_async_upload", 1}},
         3,
         {{"imgs",
           urls({"https://img.zorvan.example/p2.jpg", "https://img.zorvan.example/p4.jpg"})},
          {"message", "1個上传失败"}},
         {"_AppCallJSFunc('show_upload_progress',{progress : 1});",
          "_AppCallJSFunc('show_upload_progress',{progress : 2});"},
         false},
        {"zip",
         {{"url", serviceUrl("/upload/zip.php")}, {"is_zip", 1}, {"max_selection", 2}},
         2,
         {{"imgs",
           urls({"https://img.zorvan.example/z1.jpg", "https://img.zorvan.example/z2.jpg"})},
          {"message", "上传成功"}},
         {},
         true},
        {"foreign address",
         {{"url", foreignUrl("/upload/pic.php")}},
         1,
         {{"imgs", nlohmann::json::array()}, {"message", "上传失败"}},
         {},
         true},
        {"no address",
         nlohmann::json::object(),
         1,
         {{"imgs", nlohmann::json::array()}, {"message", "上传失败"}},
         {},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        owner_->replies.clear();
        owner_->scripts.clear();
        auto command = make<web_call_upload_img_ctl>(c.data, "drosk.kitrel.function.uploadpic");
        command->execute();
        std::vector<gfx::ImagePtr> pictures;
        for (int i = 0; i < c.pictures; ++i)
            pictures.push_back(photo(i));
        command->uploadImageWithImageArray(pictures);
        // Checked straight after the upload starts, before any reply. The async row shows no
        // overlay and reports progress through page scripts instead.
        EXPECT_EQ(command->progress_view() != nullptr, c.overlay);
        // ASSERT stops the row, so replies[0] is never read when nothing came back.
        ASSERT_TRUE(waitFor([&] { return !owner_->replies.empty(); }));
        EXPECT_EQ(owner_->replies[0].second, c.answer);
        EXPECT_EQ(owner_->scripts, c.scripts);
        // Once the answer arrives, the overlay is gone in every row.
        EXPECT_FALSE(command->progress_view());
    }
    // Across all rows, the foreign server never receives an upload, including the "foreign
    // address" row.
    EXPECT_EQ(foreign_->requestCount(), 0u);
}

TEST_F(WebCommandTest, ACardShareReportsAndTellsThePageOnlyByAPlainFunctionName) {
    signIn("30001", "tok");
    struct Case {
        const char* name;
        nlohmann::json data;
        std::string code;
        std::size_t reports;
        std::vector<std::string> scripts;
    };
    // The callback script the page gets when a share to "onShared" succeeds, carrying the link,
    // type, source id and the signed-in user.
    const std::string js =
        R"(_AppCallJSFunc("onShared",{"share_link":"https://web.zorvan.example/c/7","share_type":"3","soure_id":"1220025","user_id":"30001"});)";
    // Code "0000" reports one share and, for a plain function name, calls it. Code "1000" reports
    // nothing. A jscbfunc that is script rather than a name still reports, but no script runs.
    std::vector<Case> cases = {
        {"sent",
         {{"url", "https://web.zorvan.example/c/7"}, {"jscbfunc", "onShared"}},
         "0000",
         1,
         {js}},
        {"failed",
         {{"url", "https://web.zorvan.example/c/7"}, {"jscbfunc", "onShared"}},
         "1000",
         0,
         {}},
        {"script for a name",
         {{"url", "https://web.zorvan.example/c/7"}, {"jscbfunc", "alert(document.cookie)"}},
         "0000",
         1,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        owner_->scripts.clear();
        std::size_t before = stub_->count("/mobile_app/share/share_callback.php");
        auto command = make<web_get_share_model_ctl>(c.data, "drosk.kitrel.function.sharecard");
        // Share type "3" matches the share_type in the expected callback script.
        command->over_share_code("3", c.code);
        // The result of this wait is ignored: rows expecting no report simply wait out the 5
        // seconds. drain then lets late requests land, so the equality check below also catches an
        // extra report.
        waitFor(
            [&] {
                return stub_->count("/mobile_app/share/share_callback.php") >= before + c.reports;
            },
            5);
        drain();
        EXPECT_EQ(stub_->count("/mobile_app/share/share_callback.php"), before + c.reports);
        EXPECT_EQ(owner_->scripts, c.scripts);
    }
}

TEST_F(WebCommandTest, TheSharePanelOpensOverTheScreenAndTheQrScannerAnswers) {
    auto share = make<web_get_share_model_ctl>({{"title", "林晓雨的模特卡"},
                                                {"content", "杭州 · 人像 · 168cm"},
                                                {"url", "https://web.zorvan.example/card/20001"},
                                                {"userid", "20001"}},
                                               "drosk.kitrel.function.sharecard");
    // The subview count before execute shows whether the panel was added to the owner's view.
    std::size_t before = owner_->view()->subviews().size();
    share->execute();
    EXPECT_GT(owner_->view()->subviews().size(), before) << "the panel lies over the screen";

    // Signed out, the report tile asks for sign-in.
    share->switch_complain();
    // While signed out, the report tile raises an alert instead of opening a complaint.
    ASSERT_FALSE(ui::AlertView::visibleAlertViews().empty());
    EXPECT_EQ(ui::AlertView::visibleAlertViews().back()->message(), "请先登录!");
    signIn("30001", "tok");
    share->switch_complain();
    // After sign-in, the same tile opens a complaint, and close_view removes it again.
    ASSERT_TRUE(share->complaint());
    share->close_view();
    EXPECT_FALSE(share->complaint());

    auto scan = make<web_get_qrcode>(nlohmann::json::object(), "drosk.kitrel.function.qrcodescan");
    // A scan result answers "0000" with the scanned text, and cancelling answers "1000".
    // qrcode_back_with_data sends no reply; it sends the one navigation script instead, so exactly
    // two replies are expected.
    scan->qrcode_back_with_result("https://web.zorvan.example/e/9");
    scan->qrcode_cancel();
    scan->qrcode_back_with_data();
    ASSERT_EQ(owner_->replies.size(), 2u);
    EXPECT_EQ(owner_->replies[0].second,
              (nlohmann::json{{"code", "0000"}, {"scanresult", "https://web.zorvan.example/e/9"}}));
    EXPECT_EQ(owner_->replies[1].second, (nlohmann::json{{"code", "1000"}}));
    EXPECT_EQ(
        owner_->scripts,
        std::vector<std::string>{"_AppCallJSFunc('web_nav_page',{url:'mine/checkins',type:''});"});
}

TEST_F(WebCommandTest, TheCameraRoadTakesTheRightCameraAndCropsOnlyHeadAndCoverPictures) {
    stub_->server().route("POST", "/upload/pic.php", [](const RecordedRequest&) {
        return Reply::json(R"({"code":"0","url":"https://img.zorvan.example/cam.jpg"})");
    });
    signIn("30001", "tok");
    struct Case {
        const char* operation;
        int device;  // 1 front, 0 rear
        int crop;    // shape, -1: uploaded at once
        bool cancel;
    };
    // The head icon uses the front camera and crop shape 0. The card cover uses the rear camera
    // and shape 1. Any other operation uses the rear camera and uploads with no crop. The last row
    // cancels a head-icon shot.
    std::vector<Case> cases = {
        {"modify_headicon", 1, 0, false},
        {"modify_cardcover", 0, 1, false},
        {"other", 0, -1, false},
        {"modify_headicon", 1, 0, true},
    };
    const nlohmann::json uploaded = {{"imgs", {{{"url", "https://img.zorvan.example/cam.jpg"}}}},
                                     {"message", "上传成功"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + (c.cancel ? " cancelled" : ""));
        owner_->replies.clear();
        auto command = make<web_call_upload_img_ctl>({{"operation", c.operation},
                                                      {"src_opts", "camera"},
                                                      {"url", serviceUrl("/upload/pic.php")}},
                                                     "drosk.kitrel.function.uploadpic");
        command->execute();
        // The command presents the camera on the owner; the cast fails if something else was
        // presented.
        auto camera =
            std::dynamic_pointer_cast<GRCameraController>(owner_->presentedViewController());
        ASSERT_TRUE(camera) << "the camera is presented over the screen";
        EXPECT_EQ(camera->cameraSetData()->cameraDeviceType, c.device);
        if (c.cancel) {
            // On cancel, the camera is dismissed within 5 seconds and no reply is sent.
            command->cameraControllerDidCancel(*camera);
            EXPECT_TRUE(waitFor([&] { return !owner_->presentedViewController(); }, 5));
            EXPECT_TRUE(owner_->replies.empty()) << "a cancelled camera sends nothing";
            continue;
        }
        command->cameraController_didFinishWithImage(*camera, photo(1));
        // For cropped operations, drain shows that the upload waits for the crop. Finishing the
        // crop starts it and clears command->crop().
        if (c.crop >= 0) {
            ASSERT_TRUE(command->crop());
            EXPECT_EQ(command->crop()->chooseShape(), c.crop);
            drain();
            EXPECT_TRUE(owner_->replies.empty()) << "nothing is sent before the crop";
            command->cropController_didFinishWithImage(*command->crop(), photo(2));
            EXPECT_FALSE(command->crop());
        } else {
            EXPECT_FALSE(command->crop());
        }
        ASSERT_TRUE(waitFor([&] { return !owner_->replies.empty(); }));
        EXPECT_EQ(owner_->replies[0].second, uploaded);
        // After the upload answer, the camera is dismissed as well.
        EXPECT_TRUE(waitFor([&] { return !owner_->presentedViewController(); }, 5))
            << "the camera went";
    }
}

TEST_F(WebCommandTest, TheBareCameraCommandIsMadeByNameAndDoesNothing) {
    // The command table builds the command from its class name alone.
    auto made = web_command_table::make("web_call_camera");
    auto camera = std::dynamic_pointer_cast<web_call_camera>(made);
    ASSERT_TRUE(camera);
    camera->init_with_info_with_msg_with_root_view({{"src_opts", "camera"}},
                                                   "drosk.kitrel.function.camera", owner_);
    camera->setWeb_temp_delegate(owner_);
    std::size_t views = owner_->view()->subviews().size();
    // execute changes nothing visible: nothing is presented, no views are added, and no reply or
    // navigation code is sent.
    camera->execute();
    drain();
    EXPECT_FALSE(owner_->presentedViewController());
    EXPECT_EQ(owner_->view()->subviews().size(), views);
    EXPECT_TRUE(owner_->replies.empty());
    EXPECT_TRUE(owner_->codes.empty());
    // class_table maps page message names to class names; no entry may map to web_call_camera.
    for (const auto& [name, cls] : web_command_table::class_table())
        EXPECT_NE(cls, "web_call_camera") << name << ": no page reaches it";
}

}  // namespace
}  // namespace zorvan::testing
