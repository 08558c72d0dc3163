// The follow and fan lists against the loopback service: pages of twenty, the grid of heads,
// the end of the list, the status tip, head pictures arriving, and what the list asks of its
// navigation.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fnd/file.h"
#include "fnd/str.h"
#include "gfx/context.h"
#include "gfx/pango_text_measurer.h"
#include "kit/GRMsgStatusTipView.h"
#include "kit/ModelCardData.h"
#include "kit/create_active_factory.h"
#include "sections/mine/FollowFanIcon.h"
#include "sections/mine/FollowFanListControl.h"
#include "service/local_picture.h"
#include "src/service/service_test_fixture.h"
#include "support/screens.h"
#include "ui/application.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/swipe_gesture_recognizer.h"
#include "ui/table_view.h"
#include "ui/testing.h"
#include "ui/window.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

// The friends type picks the endpoint: fans ask kFansPath, follows ask kFollowsPath.
constexpr const char* kFansPath = "/mobile_app/user/get_user_by_follow.php";
constexpr const char* kFollowsPath = "/mobile_app/user/get_user_follow.php";

// Records what the list asks of its navigation.
class FollowNavRecorder : public nav_request_delegate {
  public:
    void close_view() override { ++closes; }
    // Keeps only the user id of each card asked for, in order, so tests compare the sequence of
    // opened cards.
    void model_fans_follow_trans_model_card(const std::shared_ptr<ModelCardData>& data) override {
        cards.push_back(data->toUserId());
    }
    int closes = 0;
    std::vector<std::string> cards;
};

class FollowFanListTest : public ServiceTest {
  protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // Resetting the application and fixing the iPhone5 profile gives every test the same
        // screen bounds, for layout and for drawn pictures.
        ui::Application::resetShared();
        ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        // Releasing the latch first wakes any call still blocked in serve()'s handler. Otherwise
        // that call would wait forever and teardown could not finish.
        release();
        list_.reset();
        window_.reset();
        fnd::RunLoop::main().drainTasks();
        ui::Application::resetShared();
        ServiceTest::TearDown();
    }

    // The head picture address of user n; none unless a test gives them.
    virtual std::string picture(int) { return ""; }

    // Both lists answer `total` users in "offset,count" windows; user n has the id 3000 + n.
    // The window `held` waits until release().
    void serve(int total, const std::string& held = "") {
        for (const char* path : {kFansPath, kFollowsPath}) {
            // The same handler serves both paths, so a list of either type sees the same users.
            stub_->answer(path, [this, total, held](const ServiceCall& call) {
                const std::string limit = call.text("limit");
                // A call for the held window counts itself as waiting and wakes the main loop, so
                // a runUntil on waiting() notices. It then blocks until release() opens the latch.
                if (!held.empty() && limit == held) {
                    std::unique_lock lock(latch_.mutex);
                    ++latch_.waiting;
                    fnd::RunLoop::main().wake();
                    latch_.released.wait(lock, [&] { return latch_.open; });
                }
                // Parses "offset,count" and answers users offset+1 through min(total,
                // offset+count). With total 25, "20,20" gives users 21 to 25 (ids 3021 to 3025),
                // and "40,20" gives an empty array.
                const auto window = fnd::str::components(limit, ",");
                const int offset = fnd::str::intValue(window.at(0));
                const int count = fnd::str::intValue(window.at(1));
                Json users = Json::array();
                for (int n = offset + 1; n <= std::min(total, offset + count); ++n)
                    users.push_back({{"follow_user_id", std::to_string(3000 + n)},
                                     {"nickname", "U" + std::to_string(n)},
                                     {"role", "model"},
                                     {"user_icon", picture(n)}});
                // The users form the whole body as a bare array, not under a "data" key.
                return StubAnswer::code("200", users);
            });
        }
    }
    int waiting() {
        // waiting is written by the handler while it holds the mutex, so it is read under the same
        // lock.
        std::lock_guard lock(latch_.mutex);
        return latch_.waiting;
    }
    void release() {
        {
            // open is set under the lock and never reset. Every blocked call and any later call
            // for the held window passes straight through.
            std::lock_guard lock(latch_.mutex);
            latch_.open = true;
        }
        latch_.released.notify_all();
    }

    // The user id is sent as v_id. nav_ serves as both the navigation and the card delegate, and
    // the first page has loaded when open() returns.
    void open(int type, const std::string& userId = "77") {
        auto data = fnd::make<FollowFanListData>();
        data->setFriendsType(type);
        data->setUserId(userId);
        list_ = fnd::make<FollowFanListControl>();
        list_->initWithFrame_data(ui::Screen::main().bounds(), data);
        list_->setNav_delegate(nav_);
        list_->setTrans_delegate(nav_);
        window_->addSubview(list_->view());
        settle();
    }
    void settle() {
        // No request may still be in flight. Then queued main-loop tasks are drained so the list
        // has applied every answer.
        ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return list_->requestsInFlight() == 0; }));
        fnd::RunLoop::main().drainTasks();
    }
    void pageDown() {
        list_->scrollToPageDown();
        settle();
    }
    int rows() { return list_->tableView_numberOfRowsInSection(*list_->tableView(), 0); }
    std::shared_ptr<ui::TableViewCell> row(int r) {
        return list_->tableView_cellForRowAtIndexPath(
            *list_->tableView(), ui::IndexPath::indexPathForRow_inSection(r, 0));
    }
    // Icon i of a row is found by the tag kFirstIconTag + i. The cast yields null if that view is
    // not a FollowFanIcon.
    std::shared_ptr<FollowFanIcon> slot(const std::shared_ptr<ui::TableViewCell>& cell, int i) {
        return std::dynamic_pointer_cast<FollowFanIcon>(
            cell->contentView()->viewWithTag(FollowFanListControl::kFirstIconTag + i));
    }
    std::vector<std::string> windows(const std::string& path) {
        std::vector<std::string> seen;
        for (const auto& call : stub_->calls(path))
            seen.push_back(call.text("limit"));
        return seen;
    }

    // Shared between the main thread and the handler's calls. The mutex guards open and waiting,
    // and released carries the wake-up.
    struct Latch {
        std::mutex mutex;
        std::condition_variable released;
        bool open = false;
        int waiting = 0;
    } latch_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<FollowFanListControl> list_;
    std::shared_ptr<FollowNavRecorder> nav_ = std::make_shared<FollowNavRecorder>();
};

TEST_F(FollowFanListTest, EachTypeAsksItsOwnListAndTitlesIt) {
    struct Case {
        int type;
        const char* path;  // null: nothing is asked
        std::string title;
    };
    // Type 2 is neither list, so it sends no request, shows an empty title and gets the no-content
    // tip.
    const std::vector<Case> cases = {
        {FollowFanListData::kFans, kFansPath, "粉丝"},
        {FollowFanListData::kFollows, kFollowsPath, "关注"},
        {2, nullptr, ""},
    };
    // The signed-in id goes out as user_id and the viewed user as v_id, with the first window
    // "0,20".
    signIn("1001");
    serve(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        stub_->clear();
        open(c.type, "77");
        EXPECT_EQ(list_->titleLabel()->text(), c.title);
        EXPECT_EQ(stub_->count(kFansPath) + stub_->count(kFollowsPath), c.path ? 1u : 0u);
        if (c.path) {
            EXPECT_EQ(stub_->calls(c.path).at(0).param,
                      (Json{{"user_id", "1001"}, {"v_id", "77"}, {"limit", "0,20"}}));
            EXPECT_EQ(list_->reqUserObjArr().size(), 2u);
            EXPECT_TRUE(list_->msgStatusTipView()->isHidden());
        } else {
            // Nothing to load: the no-content tip.
            EXPECT_TRUE(list_->reqUserObjArr().empty());
            EXPECT_FALSE(list_->msgStatusTipView()->isHidden());
            EXPECT_EQ(list_->msgStatusTipView()->tipType(), GRMsgStatusTipView::NoContent);
        }
        list_->view()->removeFromSuperview();
    }
}

TEST_F(FollowFanListTest, UsersFillRowsOfThreeAndAFullPageBringsTheFooter) {
    struct Case {
        int users;
        int rows;
        int footerRow;  // the row whose drawing creates the footer; -1 none
    };
    // Rows hold three users each, rounded up: 20 and 19 users both need 7 rows. Only a full page
    // of 20 puts a footer on row 5.
    for (const Case& c : std::vector<Case>{{20, 7, 5}, {19, 7, -1}, {3, 1, -1}, {1, 1, -1}}) {
        SCOPED_TRACE(c.users);
        serve(c.users);
        open(FollowFanListData::kFans);
        ASSERT_EQ(rows(), c.rows);
        // Every row is 214 design units high, whatever its index.
        EXPECT_EQ(list_->tableView_heightForRowAtIndexPath(*list_->tableView(), {}),
                  design_units(214));
        for (int r = 0; r < c.rows; ++r) {
            // The footer is removed before each row is drawn, so footerView shows whether that
            // row's drawing alone brought it.
            list_->deleteScrollFooter();
            auto cell = row(r);
            EXPECT_EQ(list_->footerView() != nullptr, r == c.footerRow) << "row " << r;
            for (int i = 0; i < 3; ++i) {
                // Slot i of row r holds user 3r + i + 1. For example, row 6 slot 1 is user 20,
                // which stays empty for 19 users.
                const int n = 3 * r + i + 1;
                EXPECT_EQ(slot(cell, i)->userIdStr(), n <= c.users ? std::to_string(3000 + n) : "")
                    << "user " << n;
                // No picture has arrived: a user's slot shows the default head, a slot past
                // the last user stays plain; none takes taps.
                EXPECT_EQ(slot(cell, i)->isShowDefaultImg(), n <= c.users) << "user " << n;
                EXPECT_FALSE(slot(cell, i)->isUserInteractionEnabled());
            }
        }
        list_->view()->removeFromSuperview();
    }
}

TEST_F(FollowFanListTest, PagesAppendUntilAnEmptyPageEndsTheList) {
    serve(25);
    open(FollowFanListData::kFollows);
    // The second window "20,20" adds users 21 to 25. The next window "40,20" answers nothing,
    // which marks the list ended without shrinking it.
    pageDown();
    EXPECT_EQ(list_->reqUserObjArr().size(), 25u);
    EXPECT_EQ(list_->reqUserObjArr().back()->userId(), "3025");
    EXPECT_FALSE(list_->isRequestNull());
    pageDown();
    EXPECT_TRUE(list_->isRequestNull());
    EXPECT_EQ(list_->reqUserObjArr().size(), 25u);
    EXPECT_EQ(windows(kFollowsPath), (std::vector<std::string>{"0,20", "20,20", "40,20"}));
    // The pull-down starts again from the first page and replaces the list.
    list_->scrollToPageUp();
    settle();
    EXPECT_EQ(list_->reqUserObjArr().size(), 20u);
    EXPECT_FALSE(list_->isRequestNull());
    EXPECT_EQ(windows(kFollowsPath).back(), "0,20");
    // After the pull-down, the list holds only the first twenty and asks from "0,20" again.
    EXPECT_EQ(list_->queryLimitStr(), "0,20");
}

TEST_F(FollowFanListTest, AnEmptyNextPageRemovesTheFooterForGood) {
    serve(20);
    open(FollowFanListData::kFans);
    // Drawing row 5 of a full first page creates the footer.
    row(5);
    ASSERT_TRUE(list_->footerView());
    pageDown();
    EXPECT_EQ(list_->reqUserObjArr().size(), 20u);
    EXPECT_TRUE(list_->msgStatusTipView()->isHidden());
    // The row that brought the footer no longer does.
    for (int r : {0, 5, 6}) {
        row(r);
        EXPECT_FALSE(list_->footerView()) << "row " << r;
    }
}

TEST_F(FollowFanListTest, AnEmptyFirstPageShowsTheTipOfTheConnectionAndATapAsksAgain) {
    struct Case {
        net::NetworkState network;
        int tip;
    };
    // The state of the connection picks the tip for the same empty answer: no content when online,
    // no network when offline.
    for (const Case& c :
         std::vector<Case>{{net::NetworkState::Mobile, GRMsgStatusTipView::NoContent},
                           {net::NetworkState::None, GRMsgStatusTipView::NoNetwork}}) {
        SCOPED_TRACE(c.tip);
        net::Reachability::setOverride(c.network);
        stub_->clear();
        serve(0);
        open(FollowFanListData::kFans);
        ASSERT_FALSE(list_->msgStatusTipView()->isHidden());
        EXPECT_EQ(list_->msgStatusTipView()->tipType(), c.tip);
        EXPECT_EQ(rows(), 0);

        net::Reachability::setOverride(net::NetworkState::Mobile);
        // Replacing the answer before the tap makes the retry return four users, shown in 2 rows.
        serve(4);
        ASSERT_TRUE(ui::testing::tap(*list_->msgStatusTipView()));
        settle();
        EXPECT_TRUE(list_->msgStatusTipView()->isHidden());
        EXPECT_EQ(list_->reqUserObjArr().size(), 4u);
        EXPECT_EQ(rows(), 2);
        list_->view()->removeFromSuperview();
    }
    // The tap asks for the first window again, not the next one.
    EXPECT_EQ(windows(kFansPath), (std::vector<std::string>{"0,20", "0,20"}));
}

TEST_F(FollowFanListTest, AFailedFirstPageKeepsWhatIsShown) {
    serve(5);
    open(FollowFanListData::kFans);
    // Only the next call fails. The refresh keeps the five users shown, yet brings up the
    // no-content tip over them.
    stub_->script(kFansPath, {StubAnswer::http(500)});
    list_->scrollToPageUp();
    settle();
    EXPECT_EQ(list_->reqUserObjArr().size(), 5u);
    EXPECT_FALSE(list_->msgStatusTipView()->isHidden());
    EXPECT_EQ(list_->msgStatusTipView()->tipType(), GRMsgStatusTipView::NoContent);
}

TEST_F(FollowFanListTest, AFailedNextPageKeepsTheFooterAndIsAskedAgain) {
    // An HTTP error and a body that is not JSON are expected to be handled alike.
    const std::vector<std::pair<const char*, StubAnswer>> failures = {
        {"HTTP 500", StubAnswer::http(500)},
        {"not JSON", StubAnswer::raw("<html>")},
    };
    for (const auto& [name, failure] : failures) {
        SCOPED_TRACE(name);
        stub_->clear();
        serve(45);
        open(FollowFanListData::kFollows);
        row(5);
        ASSERT_TRUE(list_->footerView());
        // The scripted failure answers only the next call. The later pages are answered by
        // serve()'s handler again.
        stub_->script(kFollowsPath, {failure});
        pageDown();
        EXPECT_FALSE(list_->isRequestNull());
        EXPECT_EQ(list_->reqUserObjArr().size(), 20u);
        row(5);
        EXPECT_TRUE(list_->footerView());
        // The next time the same page is asked, and the list goes on from there.
        pageDown();
        pageDown();
        EXPECT_EQ(list_->reqUserObjArr().size(), 45u);
        EXPECT_EQ(list_->reqUserObjArr().back()->userId(), "3045");
        const auto asked = windows(kFollowsPath);
        ASSERT_GE(asked.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(asked.end() - 2, asked.end()),
                  (std::vector<std::string>{"20,20", "40,20"}));
        list_->view()->removeFromSuperview();
    }
}

TEST_F(FollowFanListTest, AFreshListDropsTheAnswerOfAPageStillRunning) {
    // The window "20,20" is held, so the second page stays in flight while the list starts over.
    serve(40, "20,20");
    open(FollowFanListData::kFans);
    list_->scrollToPageDown();
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return waiting() == 1; }));
    // Tapping the tip starts a fresh first page while the held page is still running.
    list_->tapTipView();
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return list_->requestsInFlight() == 1; }));
    release();
    settle();
    // The held page's answer arrives after the fresh list and is dropped, so the list ends at user
    // 3020.
    EXPECT_EQ(list_->reqUserObjArr().size(), 20u);
    EXPECT_EQ(list_->reqUserObjArr().back()->userId(), "3020");
}

TEST_F(FollowFanListTest, TheBackButtonAndARightSwipeClose) {
    serve(1);
    open(FollowFanListData::kFans);
    ASSERT_TRUE(ui::testing::tap(*list_->backButton()));
    EXPECT_EQ(nav_->closes, 1);
    ASSERT_TRUE(ui::testing::swipe(*list_->view(), ui::SwipeDirection::Right));
    EXPECT_EQ(nav_->closes, 2);
    EXPECT_TRUE(nav_->cards.empty());
}

class FollowFanPicturesTest : public FollowFanListTest {
  protected:
    // Heads point at the stub server under /pics/fN.png, so each picture can be routed or refused
    // one by one.
    std::string picture(int n) override {
        return stub_->server().baseUrl() + "/pics/f" + std::to_string(n) + ".png";
    }
    std::string file(int n) {
        // The local cache file for user n's picture. It exists once the download has been stored.
        return *local_picture::path(local_picture::web_folder(), picture(n));
    }
    std::size_t asked(int n) {
        std::size_t count = 0;
        // Counts the server requests for user n's picture, to check which pictures were asked
        // again.
        for (const auto& request : stub_->server().requests())
            count += request.path == "/pics/f" + std::to_string(n) + ".png";
        return count;
    }
    void servePicture(int n) {
        // A plain 30 by 40 PNG, served as image/png at user n's address.
        gfx::Context c({30, 40}, 1, true);
        c.setFillColor(gfx::Color::rgb255(80, 120, 200));
        c.fillRect({0, 0, 30, 40});
        Reply reply = Reply::text(c.makeImage()->encodePNG());
        reply.contentType = "image/png";
        stub_->server().route("GET", "/pics/f" + std::to_string(n) + ".png", reply);
    }
};

TEST_F(FollowFanPicturesTest, AHeadOpensItsCardOnlyOnceItsPictureArrived) {
    // User 2's picture is held back; the others arrive.
    servePicture(1);
    servePicture(3);
    // User 2's picture answers 404, so only pictures 1 and 3 arrive.
    stub_->server().route("GET", "/pics/f2.png", Reply::text("", 404));
    serve(3);
    open(FollowFanListData::kFans);
    EXPECT_EQ(list_->array().size(), 3u);
    ASSERT_TRUE(fnd::RunLoop::main().runUntil(
        [&] { return fnd::file::exists(file(1)) && fnd::file::exists(file(3)); }));
    // Draining inside the predicate runs the main-loop tasks that hand arrived pictures to the
    // cells.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] {
        fnd::RunLoop::main().drainTasks();
        auto cell = list_->tableView()->cellForRowAtIndexPath(
            ui::IndexPath::indexPathForRow_inSection(0, 0));
        return cell && slot(cell, 0)->headImage() && slot(cell, 2)->headImage();
    }));
    auto cell =
        list_->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow_inSection(0, 0));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(slot(cell, 0)->isShowDefaultImg());
    EXPECT_TRUE(slot(cell, 1)->isShowDefaultImg());

    // Still downloading: the finger lands on the row behind it and nothing opens.
    EXPECT_FALSE(ui::testing::tap(*slot(cell, 1)));
    EXPECT_TRUE(nav_->cards.empty());
    ASSERT_TRUE(ui::testing::tap(*slot(cell, 2)));
    EXPECT_EQ(nav_->cards, (std::vector<std::string>{"3003"}));

    // Every appearance asks again for the pictures still missing, and only those.
    const std::size_t first = asked(1);
    servePicture(2);
    list_->viewDidAppear(false);
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return fnd::file::exists(file(2)); }));
    EXPECT_EQ(asked(1), first);
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] {
        fnd::RunLoop::main().drainTasks();
        return slot(cell, 1)->headImage() != nullptr;
    }));
    ASSERT_TRUE(ui::testing::tap(*slot(cell, 1)));
    EXPECT_EQ(nav_->cards, (std::vector<std::string>{"3003", "3002"}));
}

TEST_F(FollowFanPicturesTest, AHeadWithoutAUserIdOpensNothing) {
    gfx::Context c({30, 40}, 1, true);
    c.setFillColor(gfx::Color::rgb255(80, 120, 200));
    c.fillRect({0, 0, 30, 40});
    // The picture is written to the cache before the list opens, so no download is needed. The
    // record carries no follow_user_id.
    fnd::file::createDirectories(local_picture::web_folder());
    ASSERT_TRUE(fnd::file::writeAtomic(file(1), c.makeImage()->encodePNG()));
    stub_->script(kFansPath,
                  {StubAnswer::code(
                      "200", Json::array({{{"nickname", "无名"}, {"user_icon", picture(1)}}}))});
    open(FollowFanListData::kFans);
    auto cell =
        list_->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow_inSection(0, 0));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(slot(cell, 0)->headImage());
    // The tap is taken, since the head has a picture, but no card is asked for without a user id.
    ASSERT_TRUE(ui::testing::tap(*slot(cell, 0)));
    EXPECT_TRUE(nav_->cards.empty());
}

class FollowFanListLookTest : public FollowFanListTest {
  protected:
    std::string picture(int n) override {
        return stub_->server().baseUrl() + "/pics/head-" + std::to_string(n) + ".jpg";
    }
    // Before the list opens, so no download is asked for the pictures shown.
    void placePictures(int count) {
        // The eight demo pictures repeat in order, so user 9 would show person-1001.jpg again.
        static const char* const demo[] = {"person-1001.jpg", "person-2001.jpg", "person-1002.jpg",
                                           "person-2002.jpg", "person-1003.jpg", "person-2003.jpg",
                                           "person-1004.jpg", "person-2004.jpg"};
        fnd::file::createDirectories(local_picture::web_folder());
        for (int n = 1; n <= count; ++n) {
            auto bytes = fnd::file::read(std::string(ZORVAN_SOURCE_DIR) +
                                         "/resources/demo/pictures/" + demo[(n - 1) % 8]);
            ASSERT_TRUE(bytes);
            ASSERT_TRUE(fnd::file::writeAtomic(file(n), *bytes));
        }
    }
    std::string file(int n) {
        return *local_picture::path(local_picture::web_folder(), picture(n));
    }
    void draw(const std::string& name) {
        window_->layoutIfNeeded();
        auto image = ui::render(*window_);
        ASSERT_TRUE(image);
        EXPECT_TRUE(image->writePNG(screenPath(name)));
    }
    // Held for the whole test, so every drawing measures text with Pango.
    gfx::ScopedTextMeasurer pango_{std::make_shared<gfx::PangoTextMeasurer>()};
};

TEST_F(FollowFanListLookTest, DrawsTheFollowsTheFansAndAnEmptyList) {
    placePictures(8);
    // The same eight users answer both lists. serve(0) then makes the last list empty.
    serve(8);
    open(FollowFanListData::kFollows);
    draw("follow_list.png");
    list_->view()->removeFromSuperview();
    open(FollowFanListData::kFans);
    draw("fan_list.png");
    list_->view()->removeFromSuperview();
    serve(0);
    open(FollowFanListData::kFans);
    draw("fan_list_empty.png");
}

}  // namespace
}  // namespace zorvan::testing
