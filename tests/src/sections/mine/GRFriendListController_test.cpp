// The friend list of a group: when it fetches, what a fetch replaces, head pictures, the chat
// permission and the way back.
#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "fnd/file.h"
#include "fnd/user_defaults.h"
#include "friend_screen_fixture.h"
#include "gfx/context.h"
#include "gfx/pango_text_measurer.h"
#include "kit/GRMsgStatusTipView.h"
#include "kit/GRTableCell.h"
#include "kit/progress_slot.h"
#include "sections/mine/GRFriendListController.h"
#include "service/local_picture.h"
#include "support/fixture_people.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/table_view.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

// Counts close requests and records each chat request as a (sender, receiver, name) triple.
struct RecordingNav : nav_request_delegate, fnd::Object {
    void close_view() override { ++closes; }
    void chet_list_with_send_id_with_rec_id_with_name(const std::string& send,
                                                      const std::string& rec,
                                                      const std::string& name) override {
        chats.emplace_back(send, rec, name);
    }
    int closes = 0;
    std::vector<std::tuple<std::string, std::string, std::string>> chats;
};

// A picture of about 60 × 60 whose PNG is well over 1000 bytes.
std::string noisyPicture(unsigned seed) {
    gfx::Context c({60, 60}, 1, false);
    std::mt19937 random(seed);
    // The 15 × 15 grid of 4-point blocks, each a random colour, keeps PNG compression low, and the
    // same seed always gives the same bytes.
    for (int y = 0; y < 60; y += 4)
        for (int x = 0; x < 60; x += 4) {
            c.setFillColor(gfx::Color::rgb255(random() % 256, random() % 256, random() % 256));
            c.fillRect({static_cast<float>(x), static_cast<float>(y), 4, 4});
        }
    return c.makeImage()->encodePNG();
}

class FriendListTest : public FriendScreenTest {
  protected:
    void SetUp() override {
        FriendScreenTest::SetUp();
        // Each test gets a fresh recorder, so counts start at zero.
        nav_ = std::make_shared<RecordingNav>();
    }
    void TearDown() override {
        // Any progress alert a test left open is dismissed before the base fixture tears down.
        general_fun::dismissProgressionAlter();
        FriendScreenTest::TearDown();
    }
    // The record the friend groups would hand over for the cached members.
    static std::shared_ptr<GRFriendListData> record(
        const std::string& type, const std::string& lastTime,
        const std::vector<std::shared_ptr<GRUserObject>>& cached = {}) {
        // Letters and names are derived from the cached members with GRFriendListData's own
        // helpers, so an empty cache gives empty arrays.
        auto data = fnd::make<GRFriendListData>();
        data->setGroupTypeStr(type);
        data->setLastTime(lastTime);
        data->setSortUserObjectArr(cached);
        data->setSortFirstLetterArr(
            GRFriendListData::sortFirstLetterArrayWithDateFriendArr(cached));
        data->setSortNameArr(GRFriendListData::sortNameArrayWithDateFriendArr(cached));
        return data;
    }
    std::shared_ptr<GRFriendListController> open(std::shared_ptr<GRFriendListData> data) {
        auto screen = fnd::make<GRFriendListController>();
        screen->initWithData(std::move(data));
        // One recorder serves as both the navigation delegate and the chat delegate.
        screen->setNav_delegate(nav_);
        screen->setChet_delegate(nav_);
        screen->view()->setFrame(window_->bounds());
        window_->addSubview(screen->view());
        window_->layoutIfNeeded();
        return screen;
    }
    static std::shared_ptr<GRTableCell> cell(GRFriendListController& screen, int section, int row) {
        return std::dynamic_pointer_cast<GRTableCell>(
            screen.tableView()->cellForRowAtIndexPath({section, row}));
    }
    // One size per letter section of the queried users, in section order.
    static std::vector<std::size_t> sectionSizes(const GRFriendListController& screen) {
        std::vector<std::size_t> sizes;
        for (const auto& section : screen.queryUserArr())
            sizes.push_back(section.size());
        return sizes;
    }
    // Stores or removes the signed-in user's stamp under a shared key's name.
    static void storeStamp(const char* key, const std::optional<std::string>& value,
                           const std::string& userId = kOwn) {
        // The key gets the user's id as a suffix, so key "k" for user "1" becomes "k_1". A missing
        // value removes the key instead of storing an empty one.
        storeShared(key + std::string("_") + userId, value);
    }
    static void storeShared(const std::string& key, const std::optional<std::string>& value) {
        auto& defaults = fnd::UserDefaults::standard();
        if (value)
            defaults.set(key, *value);
        else
            defaults.remove(key);
    }

    std::shared_ptr<RecordingNav> nav_;
};

TEST_F(FriendListTest, FetchesOnlyWhenTheGroupStampDiffersFromTheLastFetch) {
    using Stamp = std::optional<std::string>;
    struct Case {
        const char* what;
        std::string type;
        Stamp dateStored, followStored;
        std::string recordStamp;
        std::size_t requests;
    };
    // A fetch happens only when the stored stamp for the record's own type is missing or differs.
    // An empty stored stamp matching an empty record stamp still fetches, so "" never counts as
    // fetched. The stamp of the other type does not count. An unknown type never fetches, even
    // when both stamps match.
    const std::vector<Case> cases = {
        {"never fetched", "date", std::nullopt, std::nullopt, "T1", 1},
        {"same stamp", "date", "T1", std::nullopt, "T1", 0},
        {"new stamp", "date", "T0", std::nullopt, "T1", 1},
        {"followed, same stamp", "follow", std::nullopt, "T1", "T1", 0},
        {"only the other group's stamp", "follow", "T1", std::nullopt, "T1", 1},
        {"totals never arrived", "date", "", std::nullopt, "", 1},
        {"unknown type", "fans", "T1", "T1", "T1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storeStamp(GRFriendListController::kDateLastTimeKey, c.dateStored);
        storeStamp(GRFriendListController::kFollowLastTimeKey, c.followStored);
        // Requests are cleared per case, so counts belong to that case alone.
        stub_->clear();
        auto screen = open(record(c.type, c.recordStamp));
        settle();
        EXPECT_EQ(stub_->count(kListPath), c.requests);
        if (c.requests) {
            // The list request names the group type in its "type" field.
            EXPECT_EQ(stub_->calls(kListPath).at(0).text("type"), c.type);
        }
        screen->view()->removeFromSuperview();
    }
}

TEST_F(FriendListTest, StampsBelongToTheAccountAndAnOldSharedStampIsReadOnce) {
    auto& defaults = fnd::UserDefaults::standard();
    // Before stamps were per account: the shared stamp is the first reader's.
    storeShared("dateLastTime", "T1");
    stub_->script(kListPath, {StubAnswer::code("200", listAnswer({{"11", "张三"}}))});
    auto first = open(record("date", "T1"));
    settle();
    EXPECT_EQ(stub_->count(kListPath), 0u);
    // The signed-in account's id is "1", so its date stamp lives under "dateLastTime_1".
    EXPECT_EQ(defaults.string("dateLastTime_1"), "T1");
    EXPECT_FALSE(defaults.has("dateLastTime"));
    first->view()->removeFromSuperview();

    // A second account with the same group stamp still fetches its own list, and stamps it
    // for itself only.
    signIn("2");
    stub_->script(kListPath, {StubAnswer::code("200", listAnswer({{"21", "周晴"}}))});
    auto second = open(record("date", "T1"));
    settle();
    ASSERT_EQ(stub_->count(kListPath), 1u);
    EXPECT_EQ(second->queryUserArr().size(), 1u);
    EXPECT_EQ(defaults.string("dateLastTime_2"), "T1");
    EXPECT_EQ(defaults.string("dateLastTime_1"), "T1");
    EXPECT_FALSE(defaults.has("dateLastTime"));
    second->view()->removeFromSuperview();

    // Back on the first account nothing is asked.
    signIn(kOwn);
    // Account "1" still has "T1" stored, so nothing is fetched.
    auto again = open(record("date", "T1"));
    settle();
    EXPECT_EQ(stub_->count(kListPath), 0u);
}

TEST_F(FriendListTest, FetchReplacesTheCachedGroupAndSectionsTheAnswer) {
    cacheMembers("date", {member("9", "旧人")});
    stub_->script(kListPath, {StubAnswer::code("200", listAnswer({{"11", "张三"},
                                                                  {"12", "李四"},
                                                                  {"13", "alice"},
                                                                  {"14", "Bob"},
                                                                  {"15", "张三"}}))});
    // Before the answer, the screen shows the cached record's single section.
    auto screen = open(record("date", "T1", {member("9", "旧人")}));
    EXPECT_EQ(screen->sortFirstLetterArray(), (std::vector<std::string>{"J"}));
    settle();
    // The answer replaces the cache. The two entries with the same name are separate members, so
    // "Z" holds 2 rows and the other letters hold 1 each.
    EXPECT_EQ(screen->sortFirstLetterArray(), (std::vector<std::string>{"A", "B", "L", "Z"}));
    EXPECT_EQ(sectionSizes(*screen), (std::vector<std::size_t>{1, 1, 1, 2}));
    auto& table = *screen->tableView();
    EXPECT_EQ(table.numberOfSections(), 4);
    EXPECT_EQ(table.numberOfRowsInSection(3), 2);
    // Section headers and the side index both use the letters array.
    EXPECT_EQ(screen->tableView_titleForHeaderInSection(table, 3), "Z");
    EXPECT_EQ(screen->sectionIndexTitlesForTableView(table),
              (std::vector<std::string>{"A", "B", "L", "Z"}));
    // Within the sorted sections, "alice" comes first at section 0, row 0.
    auto first = cell(*screen, 0, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->titleLabel()->text(), "alice");
    EXPECT_EQ(first->rightTitleLabel()->text(), "模特");
    EXPECT_TRUE(screen->msgStatusTipView()->isHidden());
    // The cache holds the answer only, and the stamp marks it as current.
    EXPECT_EQ(cachedNames("date"),
              (std::vector<std::string>{"张三", "李四", "alice", "Bob", "张三"}));
    // The cached names checked above keep the answer's order rather than the sectioned order.
    EXPECT_EQ(fnd::UserDefaults::standard().string("dateLastTime_1"), "T1");
    screen->view()->removeFromSuperview();

    // Opening again with the same stamp asks nothing; a new stamp asks again.
    stub_->clear();
    auto again = open(record("date", "T1"));
    settle();
    EXPECT_EQ(stub_->count(kListPath), 0u);
    again->view()->removeFromSuperview();
    // A different record stamp, "T2", leads to exactly one new request.
    auto renewed = open(record("date", "T2"));
    settle();
    EXPECT_EQ(stub_->count(kListPath), 1u);
}

TEST_F(FriendListTest, FailedFetchShowsTheTipAndKeepsTheCachedMembers) {
    cacheMembers("follow", {member("21", "周晴")});
    // Both scripted answers fail, so the fetch does not succeed. The cached member stays shown and
    // stored, and no stamp is written, so the next open asks again.
    stub_->script(kListPath, {StubAnswer::http(500), StubAnswer::http(500)});
    auto screen = open(record("follow", "T3", {member("21", "周晴")}));
    settle();
    EXPECT_FALSE(screen->msgStatusTipView()->isHidden());
    EXPECT_EQ(sectionSizes(*screen), (std::vector<std::size_t>{1}));
    EXPECT_EQ(cachedNames("follow"), (std::vector<std::string>{"周晴"}));
    EXPECT_FALSE(fnd::UserDefaults::standard().has("followLastTime_1"));
    EXPECT_FALSE(screen->isLoading());
    // A tap on the tip hides it.
    ASSERT_TRUE(ui::testing::tap(*screen->msgStatusTipView()));
    EXPECT_TRUE(screen->msgStatusTipView()->isHidden());
}

TEST_F(FriendListTest, TappingAMemberOpensTheChatOnlyWhenTheServiceAllows) {
    // The stamp matches the record, so opening asks nothing and the stub sees only permission
    // requests.
    storeStamp(GRFriendListController::kDateLastTimeKey, "T1");
    auto screen = open(record("date", "T1", {member("11", "张三")}));
    settle();
    struct Case {
        const char* what;
        std::vector<StubAnswer> answers;
        bool chats;
        std::string notice;
    };
    // is_pass may come as the number 1 or the string "0". Only a pass opens the chat. A refusal
    // shows the service's tips in an alert, and no answer at all shows an alert with an empty
    // message.
    const std::vector<Case> cases = {
        {"allowed", {StubAnswer::code("200", {{"is_pass", 1}, {"tips", "可以聊天"}})}, true, ""},
        {"refused",
         {StubAnswer::code("200", {{"is_pass", "0"}, {"tips", "对方只接受约拍伙伴的私信"}})},
         false,
         "对方只接受约拍伙伴的私信"},
        {"no answer", {StubAnswer::http(500), StubAnswer::http(500)}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        nav_->chats.clear();
        stub_->clear();
        stub_->script(kPermissionPath, c.answers);
        auto row = cell(*screen, 0, 0);
        ASSERT_TRUE(row);
        ASSERT_TRUE(ui::testing::tap(*row));
        // The overlay is shown at once on the tap and removed after the permission answer is
        // handled.
        ASSERT_TRUE(progress_slot::overlay());
        EXPECT_EQ(progress_slot::overlay()->superview(), screen->view());
        settle();
        EXPECT_EQ(progress_slot::overlay()->superview(), nullptr);
        // The request carries the signed-in user's id "1" and the tapped member's id "11".
        auto call = stub_->calls(kPermissionPath).at(0);
        EXPECT_EQ(call.text("user_id"), "1");
        EXPECT_EQ(call.text("to_user_id"), "11");
        auto alerts = ui::AlertView::visibleAlertViews();
        if (c.chats) {
            ASSERT_EQ(nav_->chats.size(), 1u);
            EXPECT_EQ(nav_->chats[0],
                      std::make_tuple(std::string("1"), std::string("11"), std::string("张三")));
            EXPECT_TRUE(alerts.empty());
        } else {
            EXPECT_TRUE(nav_->chats.empty());
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0]->title(), "提示");
            EXPECT_EQ(alerts[0]->message(), c.notice);
            // The alert is dismissed without animation and the test clock moved on, so the next
            // case starts with no visible alert.
            alerts[0]->dismissWithClickedButtonIndex_animated(0, false);
            clock_->advance(1);
        }
    }
}

TEST_F(FriendListTest, BackButtonAsksTheNavigationAndTheStatusBarShows) {
    // The status bar is hidden before opening, to show that opening the screen brings it back.
    ui::Application::shared().setStatusBarHidden(true);
    // The title depends only on the group type; an empty stamp does not change it.
    auto screen = open(record("follow", ""));
    EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
    EXPECT_EQ(screen->topBarLabel()->text(), "我关注的");
    ASSERT_TRUE(ui::testing::tap(*screen->backButton()));
    EXPECT_EQ(nav_->closes, 1);
}

TEST_F(FriendListTest, HeadPicturesAreFetchedOnceAndOnlyWholePicturesKept) {
    // Together with the small picture, this brackets the 1000-byte line the cases rely on. The
    // small one is not kept, and neither is a large body with the wrong content type or a 404
    // status.
    const std::string big = noisyPicture(1);
    ASSERT_GT(big.size(), 1000u);
    const std::string small = gfx::Context({2, 2}, 1, false).makeImage()->encodePNG();
    ASSERT_LE(small.size(), 1000u);
    auto& server = stub_->server();
    const auto picture = [](int status, std::string body, std::string type) {
        Reply reply;
        reply.status = status;
        reply.body = std::move(body);
        reply.contentType = std::move(type);
        return reply;
    };
    server.route("GET", "/pic/big.png", picture(200, big, "image/png"));
    server.route("GET", "/pic/small.png", picture(200, small, "image/png"));
    server.route("GET", "/pic/page.png", picture(200, std::string(2000, 'x'), "text/html"));
    server.route("GET", "/pic/gone.png", picture(404, big, "image/png"));
    struct Case {
        std::string path;
        bool kept;
    };
    const std::vector<Case> cases = {{"/pic/big.png", true},
                                     {"/pic/small.png", false},
                                     {"/pic/page.png", false},
                                     {"/pic/gone.png", false}};
    std::vector<std::shared_ptr<GRUserObject>> members;
    int id = 30;
    // Ids run from 30 to 33. Every name starts with "A", so all members share section 0 and row i
    // matches case i.
    for (const auto& c : cases)
        members.push_back(
            member(std::to_string(id++), "A" + c.path, "", server.baseUrl() + c.path));
    // The stored stamp keeps the list from being fetched, so only picture requests reach the
    // server.
    storeStamp(GRFriendListController::kDateLastTimeKey, "T1");
    auto screen = open(record("date", "T1", members));
    settle();
    // A reload and a second layout make the cells ask for their pictures again. One request for
    // the big picture shows that the second pass used the stored file.
    screen->tableView()->reloadData();
    window_->layoutIfNeeded();
    settle();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].path);
        const std::string url = server.baseUrl() + cases[i].path;
        // The local file path is derived from the picture URL inside the chat folder.
        auto file = local_picture::path(local_picture::chat_folder(), url);
        ASSERT_TRUE(file);
        EXPECT_EQ(fnd::file::exists(*file), cases[i].kept);
        auto row = cell(*screen, 0, static_cast<int>(i));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->headImageView()->image() != nullptr, cases[i].kept);
    }
    std::size_t bigRequests = 0;
    for (const auto& r : server.requests())
        if (r.path == "/pic/big.png") ++bigRequests;
    EXPECT_EQ(bigRequests, 1u);
}

TEST_F(FriendListTest, AnUnreadableStoredHeadPictureIsFetchedOnceAndTheListSettles) {
    // An empty stored file and one cut to its first 200 bytes both count as unreadable. Each is
    // fetched once and replaced by the whole picture. The 50-byte body is fetched once, and
    // neither it nor the empty file is kept.
    const std::string big = noisyPicture(2);
    auto& server = stub_->server();
    Reply good;
    good.status = 200;
    good.body = big;
    good.contentType = "image/png";
    server.route("GET", "/pic/empty.png", good);
    server.route("GET", "/pic/cut.png", good);
    Reply broken = good;
    broken.body = std::string(50, 'x');
    server.route("GET", "/pic/still-broken.png", broken);
    struct Case {
        std::string path;
        std::string stored;  // what the file held before the list opened
        bool kept;
    };
    const std::vector<Case> cases = {{"/pic/empty.png", "", true},
                                     {"/pic/cut.png", big.substr(0, 200), true},
                                     {"/pic/still-broken.png", "", false}};
    fnd::file::createDirectories(local_picture::chat_folder());
    std::vector<std::shared_ptr<GRUserObject>> members;
    int id = 60;
    for (const auto& c : cases) {
        const std::string url = server.baseUrl() + c.path;
        // Each file is written before the list opens, so the first layout finds it already stored.
        ASSERT_TRUE(fnd::file::writeAtomic(*local_picture::path(local_picture::chat_folder(), url),
                                           c.stored));
        members.push_back(member(std::to_string(id++), "A" + c.path, "", url));
    }
    storeStamp(GRFriendListController::kDateLastTimeKey, "T1");
    auto screen = open(record("date", "T1", members));
    // Three rounds of settling and layout give the list repeated chances to ask again, yet each
    // path must be requested only once.
    for (int i = 0; i < 3; ++i) {
        settle();
        window_->layoutIfNeeded();
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].path);
        std::size_t requests = 0;
        for (const auto& r : server.requests())
            if (r.path == cases[i].path) ++requests;
        EXPECT_EQ(requests, 1u);
        const auto file =
            *local_picture::path(local_picture::chat_folder(), server.baseUrl() + cases[i].path);
        EXPECT_EQ(fnd::file::exists(file), cases[i].kept);
        auto row = cell(*screen, 0, static_cast<int>(i));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->headImageView()->image() != nullptr, cases[i].kept);
    }
}

TEST_F(FriendListTest, FriendListPicture) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    // Shared fixture people: Chinese names under four letters, two under one, and a Latin one.
    std::vector<std::shared_ptr<GRUserObject>> members;
    fnd::file::createDirectories(local_picture::chat_folder());
    // Six fixture people. Their head pictures are written to the local folder first, so rendering
    // needs no network.
    for (const char* id : {"2001", "1004", "1001", "2002", "2003", "1002"}) {
        const auto& person = fixturePerson(id);
        const std::string url = "https://img.zorvan.test/head/" + person.id + ".jpg";
        ASSERT_TRUE(fnd::file::writeAtomic(*local_picture::path(local_picture::chat_folder(), url),
                                           fixturePictureBytes(person.headFile)));
        members.push_back(member(person.id, person.name, person.roleName, url));
    }
    // The stamp matches, so the list is not replaced by a fetch and shows these members.
    storeStamp(GRFriendListController::kDateLastTimeKey, "T1");
    auto screen = open(record("date", "T1", members));
    settle();
    window_->layoutIfNeeded();
    // The six names fall under five letters, sorted, with one letter holding two people.
    EXPECT_EQ(screen->sortFirstLetterArray(), (std::vector<std::string>{"A", "C", "L", "M", "Z"}));
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("friend_list.png")));
}

}  // namespace
}  // namespace zorvan::testing
