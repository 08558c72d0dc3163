/*
 * Provides a gtest fixture for the model card screen, run against the loopback service. SetUp
 * saves the current screen profile, switches to the iPhone5 profile and shows a key window;
 * TearDown releases any held card request, dismisses alerts, drains the main run loop and restores
 * the profile. open() builds a ModelCardController for a user id, points all seven of its
 * delegates at one CardNavRecorder, shows it and settles until no request is in flight. Card
 * answers are fixture JSON with "${base}" swapped for the server's address, and holdFirstCard()
 * with release() lets a test look at the screen while its first card request is blocked.
 */
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fnd/file.h"
#include "fnd/run_loop.h"
#include "fnd/str.h"
#include "gfx/fixed_text_measurer.h"
#include "gfx/text_measurer.h"
#include "sections/card/ModelCardController.h"
#include "service/local_picture.h"
#include "src/service/service_test_fixture.h"
#include "support/fixtures.h"
#include "ui/alert_view.h"
#include "ui/application.h"
#include "ui/screen.h"
#include "ui/testing.h"
#include "ui/window.h"

namespace zorvan::testing {

// Stands in for the router: records what the card asks of its seven delegates.
class CardNavRecorder : public nav_request_delegate {
  public:
    // One recorded chat request: its own id, partner id and name, kept in the order the screen
    // asked.
    struct Chat {
        std::string own, partner, name;
    };
    void close_view() override { ++closes; }
    void open_web_from_set_with_url(const std::string& url) override { opened.push_back(url); }
    void login_view() override { ++logins; }
    void chet_list_with_send_id_with_rec_id_with_name(const std::string& own,
                                                      const std::string& partner,
                                                      const std::string& name) override {
        chats.push_back({own, partner, name});
    }
    void complain_with_send_rec(const std::string& send, const std::string& rec) override {
        // A complaint is kept as one string, so a request from "1" about "2" is recorded as "1->2"
        // and tests compare a single value.
        complaints.push_back(send + "->" + rec);
    }
    void model_card_trans_pj(const std::string& userId) override { evaluations.push_back(userId); }
    void model_card_trans_model_card(const std::shared_ptr<ModelCardData>& data) override {
        // A null card is recorded as an empty string, so the request still counts.
        cards.push_back(data ? data->toUserId() : "");
    }
    // Both editor requests go into one list, so a test also sees their order.
    void model_card_trans_model() override { editors.push_back("model"); }
    void model_card_trans_photographer() override { editors.push_back("photographer"); }

    // The counters and lists start empty for each test, because nav_ is made anew with each
    // fixture instance.
    int closes = 0;
    int logins = 0;
    std::vector<std::string> opened;
    std::vector<Chat> chats;
    std::vector<std::string> complaints;
    std::vector<std::string> evaluations;
    std::vector<std::string> cards;
    std::vector<std::string> editors;
};

// A card screen against the loopback service at 320 by 568 with the fixed text metrics.
class CardScreenTest : public ServiceTest {
  protected:
    static constexpr const char* kCard = "/mobile_app/event/get_detail_info.php";
    static constexpr const char* kFollow = "/mobile_app/user/set_user_follow.php";

    void SetUp() override {
        ServiceTest::SetUp();
        ui::Application::resetShared();
        // The current profile is saved before the switch so TearDown can put it back for later
        // tests.
        profile_ = ui::Screen::main().profile();
        ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window_->makeKeyAndVisible();
        // The screen width over 640; at the profile's width of 320 this is 0.5, the same as the
        // initial value.
        unit_ = ui::Screen::main().bounds().width() / 640;
    }
    void TearDown() override {
        // A card request held by holdFirstCard() is released first; otherwise its handler would
        // keep waiting on the latch while the rest of the fixture is torn down.
        release();
        for (auto& alert : ui::AlertView::visibleAlertViews())
            alert->dismissWithClickedButtonIndex_animated(0, false);
        screens_.clear();
        window_.reset();
        // Tasks queued by the closing screens run here, before the shared application is reset and
        // the profile restored.
        fnd::RunLoop::main().drainTasks();
        ui::Application::resetShared();
        ui::Screen::setProfile(profile_);
        ServiceTest::TearDown();
    }

    // A card answer of tests/fixtures/service/card/, its picture addresses on the stand-in, with
    // an edit applied to its "data".
    nlohmann::json cardData(const std::string& name,
                            const std::function<void(nlohmann::json&)>& edit = {}) {
        auto bytes = fnd::file::read(fixturePath("service/card/" + name));
        // A missing fixture fails the test but still parses as "{}"; if an edit is given,
        // body["data"] then inserts a null member for it to fill.
        EXPECT_TRUE(bytes) << name;
        auto body = nlohmann::json::parse(
            fnd::str::replace(bytes.value_or("{}"), "${base}", stub_->server().baseUrl()));
        if (edit) edit(body["data"]);
        return body;
    }
    // The card the service gives someone who has just registered as a model: no pictures, no
    // figure, styles or conditions yet, a score of 0 and nobody booked.
    static nlohmann::json newPersonCard(const std::string& userId) {
        using Json = nlohmann::json;
        return Json{{"code", "200"},
                    {"data",
                     {{"mid", "122RO01001"},
                      {"nickname", "林小满"},
                      {"img_arr", Json::array()},
                      {"figure", Json::object()},
                      {"score", {{"name1", "评分"}, {"value1", "0"}, {"unit1", "分"}}},
                      {"state", Json::object()},
                      {"history", {{"name", "约拍过的人"}, {"user_list", Json::array()}}},
                      {"qiv_permis", "1"},
                      {"chat_permis", true},
                      {"user_info",
                       {{"u_id", userId},
                        {"u_name", "林小满"},
                        {"u_icon", ""},
                        {"u_location", "杭州"},
                        {"sex", "0"},
                        {"u_credit", "0"},
                        {"is_follow", "0"},
                        {"dec_name1", "粉丝"},
                        {"dec_num1", "0"},
                        {"dec_name2", "关注"},
                        {"dec_num2", "0"},
                        {"dec_name3", "评价"},
                        {"dec_num3", "0"}}}}}};
    }
    StubAnswer card(const std::string& name,
                    const std::function<void(nlohmann::json&)>& edit = {}) {
        return StubAnswer::json(cardData(name, edit));
    }
    // Every card request of the test gets this answer.
    void answerCards(StubAnswer answer) { stub_->answer(kCard, answer); }

    // Defaults to user "2001". The screen is kept in screens_ until TearDown, and settle() waits
    // for the requests started on appearing before the screen is handed back.
    std::shared_ptr<ModelCardController> open(const std::string& userId = "2001") {
        auto data = fnd::make<ModelCardData>();
        data->setToUserId(userId);
        auto screen = fnd::make<ModelCardController>();
        screen->initWithData(data);
        screen->setNav_delegate(nav_);
        screen->setModel_card_delegate(nav_);
        screen->setChet_delegate(nav_);
        screen->setWeb_delegate(nav_);
        screen->setModel_trans_delegate(nav_);
        screen->setEditor_delegate(nav_);
        screen->setLogin_delegate(nav_);
        window_->addSubview(screen->view());
        screen->viewDidAppear(false);
        screens_.push_back(screen);
        settle(*screen);
        return screen;
    }
    // Until the screen has taken every answer over and its queued steps ran.
    void settle(ModelCardController& screen) {
        // A false result from runUntil fails and stops the test here; the drain then runs the
        // steps the answers queued on the main loop.
        ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return screen.requestsInFlight() == 0; }));
        fnd::RunLoop::main().drainTasks();
    }
    // The cell as the table shows it after the last answer.
    std::shared_ptr<ui::TableViewCell> cell(ModelCardController& screen) {
        // Both checks must hold: a row 0 cell exists, and it is the same object the screen holds
        // as cardCell().
        auto shown = screen.tableView()->cellForRowAtIndexPath(
            ui::IndexPath::indexPathForRow_inSection(0, 0));
        EXPECT_TRUE(shown);
        EXPECT_EQ(shown, screen.cardCell());
        return shown;
    }
    float rowHeight(ModelCardController& screen) {
        // Gives -1 when the table delegate returns no height for row 0.
        return screen
            .tableView_heightForRowAtIndexPath(*screen.tableView(),
                                               ui::IndexPath::indexPathForRow_inSection(0, 0))
            .value_or(-1);
    }
    static std::vector<std::string> notices() {
        // Messages of all visible alerts, in the order visibleAlertViews() returns them.
        std::vector<std::string> texts;
        for (auto& alert : ui::AlertView::visibleAlertViews())
            texts.push_back(alert->message());
        return texts;
    }
    static void closeNotices() {
        for (auto& alert : ui::AlertView::visibleAlertViews())
            alert->dismissWithClickedButtonIndex_animated(0, false);
        // The test clock moves one unit and the loop drains, so steps set off by the dismissals
        // run before the test goes on.
        ui::testing::advance(1);
        fnd::RunLoop::main().drainTasks();
    }

    // The first card request waits until release(); later ones are answered at once.
    void holdFirstCard(StubAnswer first, StubAnswer later) {
        // The latch goes into latch_, for firstCardWaiting() and release(), and into the handler's
        // capture, which keeps it alive as long as the handler.
        auto latch = latch_ = std::make_shared<Latch>();
        stub_->answer(kCard, [latch, first, later](const ServiceCall&) {
            std::unique_lock lock(latch->mutex);
            // seen counts calls under the mutex: only the call that sees 0 blocks, so the second
            // call sees 1 and gets later at once.
            if (latch->seen++ > 0) return later;
            latch->waiting = true;
            // Waking the main loop lets a runUntil polling firstCardWaiting() see the flag without
            // waiting for other work.
            fnd::RunLoop::main().wake();
            // The predicate makes the wait return at once if release() already ran, and keeps a
            // spurious wakeup from returning first early.
            latch->released.wait(lock, [&] { return latch->open; });
            return first;
        });
    }
    bool firstCardWaiting() {
        if (!latch_) return false;
        std::lock_guard lock(latch_->mutex);
        return latch_->waiting;
    }
    // With no latch this does nothing. open is set under the mutex so the waiting handler cannot
    // check it between the store and notify_all.
    void release() {
        if (!latch_) return;
        {
            std::lock_guard lock(latch_->mutex);
            latch_->open = true;
        }
        latch_->released.notify_all();
    }

    // Shared between the test and the card handler; every field is read and written only while
    // mutex is held.
    struct Latch {
        std::mutex mutex;
        std::condition_variable released;
        bool open = false;
        bool waiting = false;
        int seen = 0;
    };
    std::shared_ptr<Latch> latch_;
    // Scoped: the fixed measurer is in place from member construction, before SetUp, until the
    // fixture is destroyed after TearDown.
    gfx::ScopedTextMeasurer fixed_{std::make_shared<gfx::FixedTextMeasurer>()};
    ui::Screen::Profile profile_;
    std::shared_ptr<ui::Window> window_;
    std::vector<std::shared_ptr<ModelCardController>> screens_;
    // One recorder serves as all seven delegates of every screen a test opens.
    std::shared_ptr<CardNavRecorder> nav_ = std::make_shared<CardNavRecorder>();
    float unit_ = 0.5f;
};

}  // namespace zorvan::testing
