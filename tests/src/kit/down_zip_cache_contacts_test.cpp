// The chat partners' refresh: names into the peer info cache, head pictures into Documents
// under the bare id, the downloaded-address list, and the notifications the chat screens use.
#include <gtest/gtest.h>

#include <condition_variable>
#include <thread>

#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "gfx/context.h"
#include "kit/down_zip_cache.h"
#include "kit/general_fun.h"
#include "src/service/service_test_fixture.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

// Builds an 8x8 single-colour PNG. The fixture serves it as every head picture, and the tests
// compare stored files with it byte for byte.
std::string headPicture() {
    gfx::Context c({8, 8}, 1, true);
    c.setFillColor(gfx::Color::rgb255(40, 120, 200));
    c.fillRect({0, 0, 8, 8});
    return c.makeImage()->encodePNG();
}

// The ids each kIconDownloaded carried, from any thread.
struct IdRecorder : fnd::Object {
    // A mutex guards the ids because kIconDownloaded may be posted from a background thread while
    // the test reads them.
    std::mutex mutex;
    std::vector<std::string> ids;
};

class ContactRefreshTest : public ServiceTest {
  protected:
    // Signs in as 2001, whose peer info the tests read back, and serves head pictures for 1001 and
    // 1002. It then records every kIconDownloaded value under posted_. The handler holds a raw
    // pointer to the recorder, so posted_ must stay alive until TearDown removes the observer.
    void SetUp() override {
        ServiceTest::SetUp();
        signIn("2001");
        picture_ = headPicture();
        for (const char* id : {"1001", "1002"})
            servePicture(id, picture_);
        fnd::NotificationCenter::defaultCenter().addObserver(
            posted_, down_zip_cache::kIconDownloaded,
            [r = posted_.get()](const fnd::Notification& n) {
                std::lock_guard lock(r->mutex);
                r->ids.push_back(fnd::json::textValue(n.value));
            });
        cache_ = std::make_shared<down_zip_cache>();
    }
    void TearDown() override {
        // Waits for background work to go idle first, so no refresh still running can post to the
        // observer or use the cache after they are removed.
        fnd::dispatch::waitForBackgroundIdle(10);
        fnd::NotificationCenter::defaultCenter().removeObserver(posted_.get());
        cache_.reset();
        ServiceTest::TearDown();
    }

    std::string base() const { return stub_->server().baseUrl(); }
    void servePicture(const std::string& id, std::string body, std::string type = "image/png") {
        Reply reply = Reply::text(std::move(body));
        reply.contentType = std::move(type);
        stub_->server().route("GET", "/pics/h" + id + ".png", reply);
    }
    // Counts the server requests for one id's head picture; each matching path adds the bool true,
    // which counts as 1.
    std::size_t pictureAsks(const std::string& id) const {
        std::size_t n = 0;
        for (const auto& request : stub_->server().requests())
            n += request.path == "/pics/h" + id + ".png";
        return n;
    }
    std::vector<std::string> postedIds() {
        std::lock_guard lock(posted_->mutex);
        return posted_->ids;
    }
    // Reads the downloaded-address list from its plist in Documents. A missing file or a value
    // that is not an array gives an empty list.
    static std::vector<std::string> storedList() {
        auto stored =
            fnd::plist::unarchive(fnd::Sandbox::documentsPath(down_zip_cache::kDownloadedFile));
        return stored && stored->is_array() ? stored->get<std::vector<std::string>>()
                                            : std::vector<std::string>{};
    }
    // The Documents listing serves as a snapshot to compare before and after a refresh.
    static std::vector<std::string> documents() {
        return fnd::file::list(fnd::Sandbox::documentsPath(""));
    }

    std::string picture_;
    std::shared_ptr<IdRecorder> posted_ = std::make_shared<IdRecorder>();
    std::shared_ptr<down_zip_cache> cache_;
};

// Uses the stub's default answer for kIconPath, which the expectations below describe.
TEST_F(ContactRefreshTest, StoresNamesAndHeadPicturesOfTheListedIds) {
    cache_->start_down_icon_info({"1001", "1002"});

    const auto calls = stub_->calls(down_zip_cache::kIconPath);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].request.method, "GET");
    // All ids go into one request, joined by commas.
    EXPECT_EQ(calls[0].request.query, "drosk_id=1001,1002");

    const Json peers = general_fun::return_info_with_send_id("2001");
    EXPECT_EQ(peers["1001"], (Json{{"receivername", "林小雨"},
                                   {"receivericon", base() + "/pics/h1001.png"},
                                   {"receiverid", "1001"},
                                   {"url", base() + "/card?id=1001"},
                                   {"wifi_url", base() + "/wifi/card?id=1001"},
                                   {"level", "3"},
                                   {"city", "广州"}}));
    EXPECT_EQ(peers["1002"]["receivername"], "周晴");
    // 1002's stored entry has no "level" key, so a field the answer lacks stays absent rather than
    // empty.
    EXPECT_FALSE(peers["1002"].contains("level"));

    // Each head picture is stored in Documents under the bare id, with no extension.
    for (const char* id : {"1001", "1002"})
        EXPECT_EQ(fnd::file::read(fnd::Sandbox::documentsPath(id)), picture_) << id;
    const std::vector<std::string> addresses{base() + "/pics/h1001.png",
                                             base() + "/pics/h1002.png"};
    EXPECT_EQ(cache_->downloaded_addresses(), addresses);
    EXPECT_EQ(storedList(), addresses);
    // One notification per id, in the order the ids were listed.
    EXPECT_EQ(postedIds(), (std::vector<std::string>{"1001", "1002"}));

    // The end marker reaches the main thread without the refresh waiting for it.
    EXPECT_EQ(cache_->icon_refreshes(), 0);
    // The count is still 0 when start_down_icon_info returns and becomes 1 only once the main run
    // loop runs.
    EXPECT_TRUE(fnd::RunLoop::main().runUntil([&] { return cache_->icon_refreshes() == 1; }));
}

TEST_F(ContactRefreshTest, IdsAreEscapedInTheQuery) {
    cache_->start_down_icon_info({"1001", "7&x=1 #"});
    const auto calls = stub_->calls(down_zip_cache::kIconPath);
    ASSERT_EQ(calls.size(), 1u);
    // '&', '=', space and '#' are percent-encoded as %26, %3D, %20 and %23, while the comma
    // between ids stays literal.
    EXPECT_EQ(calls[0].request.query, "drosk_id=1001,7%26x%3D1%20%23");
}

// The Wi-Fi API host on Wi-Fi, the API host otherwise, nothing without a network.
TEST_F(ContactRefreshTest, AsksTheHostOfTheNetwork) {
    // A null role means no request may be made at all.
    const std::vector<std::pair<net::NetworkState, const char*>> cases = {
        {net::NetworkState::WiFi, "wifi_api"},
        {net::NetworkState::Mobile, "api"},
        {net::NetworkState::None, nullptr},
    };
    for (const auto& [state, role] : cases) {
        net::Reachability::setOverride(state);
        // Clearing the recorded calls lets each case count only its own request.
        stub_->clear();
        cache_->start_down_icon_info({"1001"});
        const auto calls = stub_->calls(down_zip_cache::kIconPath);
        ASSERT_EQ(calls.size(), role ? 1u : 0u) << static_cast<int>(state);
        if (role) {
            EXPECT_EQ(calls[0].role, role);
        }
    }
}

TEST_F(ContactRefreshTest, AContactStopsAtItsFirstMissingName) {
    // The element has nickname and city_name but no user_icon. The stored entry keeps only
    // receivername, so the city that follows the missing icon is dropped.
    stub_->answer(down_zip_cache::kIconPath,
                  StubAnswer::json({{"code", 0},
                                    {"result", Json::array({{{"drosk_id", "1003"},
                                                             {"nickname", "苏蔓"},
                                                             {"city_name", "北京"}}})}}));
    cache_->start_down_icon_info({"1003"});
    EXPECT_EQ(general_fun::return_info_with_send_id("2001")["1003"],
              (Json{{"receivername", "苏蔓"}}));
    EXPECT_EQ(postedIds(), std::vector<std::string>{"1003"});
    EXPECT_FALSE(fnd::file::exists(fnd::Sandbox::documentsPath("1003")));
}

// Answers that must leave Documents as it was: nothing stored, no picture, no list.
TEST_F(ContactRefreshTest, FailingOrHostileAnswersWriteNothing) {
    // Builds one result element with an id, a nickname and a head address.
    auto contact = [&](const std::string& id, const std::string& icon) {
        return Json{{"drosk_id", id}, {"nickname", "x"}, {"user_icon", icon}};
    };
    const std::string icon = base() + "/pics/h1001.png";
    // Wraps a result with the string code "0". The numeric 0 in the previous test is accepted as
    // well.
    auto ok = [](Json result) { return Json{{"code", "0"}, {"result", std::move(result)}}; };
    struct Case {
        const char* name;
        StubAnswer answer;
    };
    // Each case must be rejected as a whole. The first six break the answer itself. The rest have
    // unusable ids: the id names the head file in Documents, so path parts, letters, an empty id,
    // an over-long id or a name like a stored file must be turned away.
    const std::vector<Case> cases = {
        {"server error", StubAnswer::json(ok(Json::array({contact("1001", icon)})), 500)},
        {"refused",
         StubAnswer::json({{"code", "1"}, {"result", Json::array({contact("1001", icon)})}})},
        {"no code", StubAnswer::json({{"result", Json::array({contact("1001", icon)})}})},
        {"not JSON", StubAnswer::raw("<html>busy</html>")},
        {"cut short",
         StubAnswer::raw(ok(Json::array({contact("1001", icon)})).dump().substr(0, 40))},
        {"result not a list", StubAnswer::json(ok(contact("1001", icon)))},
        {"elements not objects", StubAnswer::json(ok(Json::array({"1001", 5, nullptr})))},
        {"path as id", StubAnswer::json(ok(Json::array({contact("../1001", icon)})))},
        {"folder in id", StubAnswer::json(ok(Json::array({contact("pics/1001", icon)})))},
        {"letters in id", StubAnswer::json(ok(Json::array({contact("1001a", icon)})))},
        {"empty id", StubAnswer::json(ok(Json::array({contact("", icon)})))},
        {"file name as id",
         StubAnswer::json(ok(Json::array({contact("zorvan_info_plist", icon)})))},
        {"over-long id", StubAnswer::json(ok(Json::array({contact(std::string(40, '1'), icon)})))},
    };
    // Every case is compared with this one snapshot, so a file left by any case fails that case
    // and every later one.
    const auto before = documents();
    for (const auto& c : cases) {
        stub_->answer(down_zip_cache::kIconPath, c.answer);
        cache_->start_down_icon_info({"1001"});
        EXPECT_EQ(documents(), before) << c.name;
        EXPECT_TRUE(cache_->downloaded_addresses().empty()) << c.name;
        EXPECT_TRUE(postedIds().empty()) << c.name;
    }
    // A rejected answer must not even lead to a request for the picture.
    EXPECT_EQ(pictureAsks("1001"), 0u);
}

// The contact is stored and announced, but only a whole picture becomes its head file.
TEST_F(ContactRefreshTest, AHeadAddressThatGivesNoPictureWritesNoFile) {
    Reply cut = Reply::text(picture_);
    cut.contentType = "image/png";
    // The reply is cut after half the picture's bytes, so the client gets a truncated PNG.
    cut.cutBodyAfter = picture_.size() / 2;
    struct Case {
        const char* name;
        Reply reply;
    };
    const std::vector<Case> cases = {
        {"a page", Reply::text("<html>not found</html>")},
        {"missing", Reply::text("", 404)},
        {"picture bytes under an error", Reply::text(picture_, 500)},
        {"cut short", cut},
    };
    for (const auto& c : cases) {
        // Only 1001's route is replaced, so 1002 keeps its picture and shows that the rest of the
        // answer still goes through.
        stub_->server().route("GET", "/pics/h1001.png", c.reply);
        cache_->start_down_icon_info({"1001"});
        EXPECT_FALSE(fnd::file::exists(fnd::Sandbox::documentsPath("1001"))) << c.name;
        // 1002 of the same answer has its picture.
        EXPECT_EQ(cache_->downloaded_addresses(),
                  std::vector<std::string>{base() + "/pics/h1002.png"})
            << c.name;
        EXPECT_EQ(general_fun::return_info_with_send_id("2001")["1001"]["receivername"], "林小雨")
            << c.name;
    }
    // With no head file on disk, every refresh asks for 1001's picture again: one request per
    // case.
    EXPECT_EQ(pictureAsks("1001"), cases.size());
    // Both contacts are announced in every case, including 1001 whose picture failed.
    EXPECT_EQ(postedIds().size(), cases.size() * 2);
}

TEST_F(ContactRefreshTest, AListedPictureIsFetchedAgainOnlyWhenItsFileIsGone) {
    cache_->start_down_icon_info({"1001"});
    // The second refresh finds the address in the list and its file present, so it asks for no
    // picture.
    cache_->start_down_icon_info({"1001"});
    EXPECT_EQ(pictureAsks("1001"), 1u);

    // Removing the file alone is enough to trigger a new fetch. The address stays in the list only
    // once, as the size of 2 below shows.
    ASSERT_TRUE(fnd::file::removeAll(fnd::Sandbox::documentsPath("1001")));
    cache_->start_down_icon_info({"1001"});
    EXPECT_EQ(pictureAsks("1001"), 2u);
    EXPECT_EQ(fnd::file::read(fnd::Sandbox::documentsPath("1001")), picture_);
    EXPECT_EQ(cache_->downloaded_addresses().size(), 2u);  // 1001 and 1002, once each
}

// The list outlives the run: a new manager does not fetch a picture already on file, and its
// start refreshes the signed-in user's partners on its own.
TEST_F(ContactRefreshTest, ANewRunKnowsTheDownloadedPictures) {
    cache_->start_down_icon_info({"1001", "1002"});
    ASSERT_EQ(pictureAsks("1001"), 1u);
    stub_->clear();
    stub_->server().clearRequests();

    // A fresh manager reads the list that the first run stored. Its init sends a kIconPath request
    // without asking for any picture, because both files are already on disk.
    auto next = std::make_shared<down_zip_cache>();
    next->init();
    ASSERT_TRUE(fnd::dispatch::waitForBackgroundIdle(10));
    EXPECT_GE(stub_->calls(down_zip_cache::kIconPath).size(), 1u);
    EXPECT_EQ(next->downloaded_addresses(), cache_->downloaded_addresses());
    EXPECT_EQ(pictureAsks("1001") + pictureAsks("1002"), 0u);
    // The fixture's TearDown removes only posted_, so next's observations are removed here.
    fnd::NotificationCenter::defaultCenter().removeObserver(next.get());
}

TEST_F(ContactRefreshTest, TheRequestNotificationStartsARefreshInTheBackground) {
    // The init refresh is allowed to finish before the counters are cleared, so only the posted
    // requests are measured.
    cache_->init();
    ASSERT_TRUE(fnd::dispatch::waitForBackgroundIdle(10));
    stub_->clear();
    stub_->server().clearRequests();
    const std::size_t before = postedIds().size();

    auto& center = fnd::NotificationCenter::defaultCenter();
    // An empty id list must send no request.
    center.postValue(down_zip_cache::kIconRequest, Json::array());  // nothing to ask
    ASSERT_TRUE(fnd::dispatch::waitForBackgroundIdle(10));
    EXPECT_TRUE(stub_->calls(down_zip_cache::kIconPath).empty());

    center.postValue(down_zip_cache::kIconRequest, Json::array({"1002"}));
    ASSERT_TRUE(fnd::dispatch::waitForBackgroundIdle(10));
    const auto calls = stub_->calls(down_zip_cache::kIconPath);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].request.query, "drosk_id=1002");
    EXPECT_GT(postedIds().size(), before);
}

// Two refreshes whose pictures are in flight at once both end up in the list and its file.
TEST_F(ContactRefreshTest, OverlappingRefreshesKeepTheListWhole) {
    // Echoes the requested id back as a one-element answer by taking the query after "drosk_id=".
    stub_->answer(down_zip_cache::kIconPath, [this](const ServiceCall& call) {
        const std::string id = call.request.query.substr(std::string("drosk_id=").size());
        return StubAnswer::json(
            {{"code", "0"},
             {"result", Json::array({{{"drosk_id", id},
                                      {"nickname", "n" + id},
                                      {"user_icon", base() + "/pics/h" + id + ".png"}}})}});
    });
    // Each picture waits until the other has been asked for (bounded), so the two overlap.
    auto state = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
    // The routes keep shared copies of the lock state and the counter, so handlers still running
    // on server threads do not depend on this stack frame.
    auto asked = std::make_shared<int>(0);
    for (const char* id : {"1001", "1002"}) {
        stub_->server().route("GET", std::string("/pics/h") + id + ".png",
                              [this, state, asked](const RecordedRequest&) {
                                  std::unique_lock lock(state->first);
                                  ++*asked;
                                  state->second.notify_all();
                                  // Each handler waits, for at most 5 seconds, until both pictures
                                  // have been requested. This keeps both fetches in flight at the
                                  // same moment.
                                  state->second.wait_for(lock, std::chrono::seconds(5),
                                                         [&] { return *asked == 2; });
                                  Reply reply = Reply::text(picture_);
                                  reply.contentType = "image/png";
                                  return reply;
                              });
    }
    // Two threads refresh through the same cache at once, one id each.
    std::thread a([&] { cache_->start_down_icon_info({"1001"}); });
    std::thread b([&] { cache_->start_down_icon_info({"1002"}); });
    a.join();
    b.join();
    EXPECT_EQ(*asked, 2);
    // The lists are sorted because the order in which the two refreshes finish is not fixed.
    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    const std::vector<std::string> both{base() + "/pics/h1001.png", base() + "/pics/h1002.png"};
    EXPECT_EQ(sorted(cache_->downloaded_addresses()), both);
    EXPECT_EQ(sorted(storedList()), both);
    for (const char* id : {"1001", "1002"})
        EXPECT_TRUE(fnd::file::exists(fnd::Sandbox::documentsPath(id))) << id;
}

}  // namespace
}  // namespace zorvan::testing
