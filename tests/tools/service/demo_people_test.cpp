// People, cards, follows and uploads as the demo service keeps them.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "base/upload/uploadlib/drosk/MerroMD5Util.h"
#include "demo/demo_people.h"
#include "demo/demo_uploads.h"
#include "demo/demo_web_pages.h"
#include "demo_service_fixture.h"
#include "fnd/file.h"
#include "fnd/str.h"
#include "gfx/image.h"
#include "kit/general_fun.h"

namespace zorvan::testing {
namespace {

// Builds the query object the search page expects. Hour is always left empty, and each case below
// sets only the field it tests and leaves the others empty.
Json searchQuery(const std::string& key, const std::string& tag = "", const std::string& price = "",
                 const std::string& order = "") {
    return {{"tag", tag}, {"order", order}, {"key", key}, {"price", price}, {"hour", ""}};
}

// The card editor's save of a whole card: a name, a head picture ("" keeps the one there) and one
// style at 350 for 2 hours.
Json cardSave(const std::string& userId, const std::string& token, const std::string& nickname,
              const std::string& icon, const std::string& base) {
    // Posted to edit_user_post.php by the card tests. The single work picture is later expected
    // back as the card's img_arr entry under the current base. The one main style, 清新 at 350 for 2
    // hours, is what the editor, the tile lists and the price ordering read back afterwards.
    return {{"user_id", userId},
            {"access_token", token},
            {"nickname", nickname},
            {"sex", "女"},
            {"intro", "周末可拍"},
            {"location_id", "101020100"},
            {"height", "165"},
            {"weight", "47"},
            {"chest_inch", "33"},
            {"cup", "B"},
            {"chest", "84"},
            {"waist", "60"},
            {"hip", "88"},
            {"limit_num", "2"},
            {"level_require", "1"},
            {"pic_arr", {{{"img", base + "/demo/pictures/work-1001-1.jpg"}}}},
            {"cover_img", ""},
            {"icon", icon},
            {"new_model_style_arr",
             {{"main",
               {{{"price", "350"}, {"hour", "2"}, {"continue_price", "100"}, {"style", "清新"}}}},
              {"other", Json::array()}}}};
}

// Keeps the order of the list, so comparing against an expected vector checks ranking and paging
// as well as membership.
std::vector<std::string> ids(const Json& list) {
    std::vector<std::string> out;
    for (const auto& p : list)
        out.push_back(fnd::json::text(p, "user_id"));
    return out;
}

// Each case's count is the total number of matches, while people holds only the window that limit
// selects as "offset,size". For example, eight people match an empty key. With 0,3 the window is
// the first three; with 6,3 it is the seventh and eighth, since only two remain; with 40,20 it is
// empty while count still says 8.
TEST_F(DemoServiceTest, SearchesThePeopleOfTheStoreAndEachResultOpensThatPersonsCard) {
    start();
    struct Case {
        const char* name;
        Json query;
        std::string limit;
        std::string count;
        std::vector<std::string> people;
    };
    const std::vector<Case> cases = {
        {"a name", searchQuery("%E6%9E%97"), "0,20", "1", {"1001"}},  // 林
        {"a city", searchQuery("北京"), "0,20", "2", {"1003", "2002"}},
        {"a style", searchQuery("", "古风"), "0,20", "1", {"1002"}},
        {"a price range", searchQuery("", "", "301-500"), "0,20", "3", {"1002", "1003", "2003"}},
        {"everybody, first page", searchQuery(""), "0,3", "8", {"1001", "1002", "2001"}},
        {"everybody, last page", searchQuery(""), "6,3", "8", {"2002", "2003"}},
        {"past the end", searchQuery(""), "40,20", "8", {}},
        {"wildcards are letters", searchQuery("%25"), "0,20", "0", {}},
        {"a malformed window", searchQuery("北京"), "x", "2", {"1003", "2002"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json d = data("/mobile_app/event/search.php",
                      {{"location_id", "101029001"}, {"query", c.query}, {"limit", c.limit}});
        EXPECT_EQ(fnd::json::text(d, "count"), c.count);
        EXPECT_EQ(ids(d["list"]), c.people);
        // Ties each search result to its card: the url must be the card link for that id, and
        // opening the card by the id must show the same nickname and report the same u_id.
        for (const auto& person : d["list"]) {
            const std::string id = fnd::json::text(person, "user_id");
            EXPECT_EQ(fnd::json::text(person, "url"), demo::DemoPeople::cardLink(id));
            Json card = data("/mobile_app/event/get_detail_info.php", {{"v_id", id}});
            EXPECT_EQ(fnd::json::text(card, "nickname"), fnd::json::text(person, "nickname"));
            EXPECT_EQ(fnd::json::text(card["user_info"], "u_id"), id);
        }
        // Nobody found: the most followed are recommended, real people too.
        if (c.count == "0") {
            // An empty result comes with exactly four recommended people in user_list.
            EXPECT_EQ(d["user_list"].size(), 4u);
        }
    }
}

// The ranking sits in user_list of the first element of the hot-list answer. Expected vectors are
// in the service's order, and a window starting past the last person yields an empty list.
TEST_F(DemoServiceTest, RanksByFollowersPerSideAndStyle) {
    start();
    auto rank = [&](const std::string& query, const std::string& limit) {
        Json d = data("/mobile_app/event/get_hot_list.php",
                      {{"location_id", "101029001"}, {"query", query}, {"limit", limit}});
        return ids(d[0]["user_list"]);
    };
    EXPECT_EQ(rank("00", "0,3"), (std::vector<std::string>{"2002", "2001", "1003"}));
    EXPECT_EQ(rank("model", "0,2"), (std::vector<std::string>{"1003", "1001"}));
    EXPECT_EQ(rank("古风", "0,20"), (std::vector<std::string>{"1002"}));
    EXPECT_TRUE(rank("00", "20,20").empty());
}

// follow toggles the state. A second follow of the same card answers NO FOLLOW, and following
// someone who already follows you answers MUTUAL FOLLOW. is_follow reads "0" for none, "1" when
// the asker follows the card, and "2" when both follow each other.
TEST_F(DemoServiceTest, KeepsFollowStatePerUserAndShowsNoneWhenSignedOut) {
    start();
    Session a = signUp("13900000011", "pass-a");
    Session b = signUp("13900000012", "pass-b", "cameraman");
    ASSERT_FALSE(a.token.empty());
    ASSERT_FALSE(b.token.empty());
    auto follow = [&](const Session& s, const std::string& other) {
        Json d = data("/mobile_app/user/set_user_follow.php",
                      {{"user_id", s.userId}, {"access_token", s.token}, {"v_id", other}});
        return fnd::json::text(d, "result");
    };
    auto state = [&](const std::string& asker, const std::string& card) {
        Json param = {{"v_id", card}};
        // Leaving user_id out is how the signed-out case asks, and it must read "0".
        if (!asker.empty()) param["user_id"] = asker;
        return fnd::json::text(data("/mobile_app/event/get_detail_info.php", param)["user_info"],
                               "is_follow");
    };
    // Read before any follow, so the later check is relative to whatever follower count the seed
    // gives 1001.
    const std::string fansBefore = fnd::json::text(
        data("/mobile_app/event/get_detail_info.php", {{"v_id", "1001"}})["user_info"], "dec_num1");
    EXPECT_EQ(follow(a, "1001"), "FOLLOW");
    EXPECT_EQ(follow(a, b.userId), "FOLLOW");
    EXPECT_EQ(follow(b, a.userId), "MUTUAL FOLLOW");
    struct Case {
        const char* name;
        std::string asker, card, expected;
    };
    for (const auto& c : std::vector<Case>{{"signed out", "", "1001", "0"},
                                           {"the follower", a.userId, "1001", "1"},
                                           {"another user", b.userId, "1001", "0"},
                                           {"mutual", a.userId, b.userId, "2"},
                                           {"mutual, other side", b.userId, a.userId, "2"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(state(c.asker, c.card), c.expected);
    }
    EXPECT_EQ(std::stoi(fnd::json::text(
                  data("/mobile_app/event/get_detail_info.php", {{"v_id", "1001"}})["user_info"],
                  "dec_num1")),
              std::stoi(fansBefore) + 1);
    // get_user_by_follow for a lists who follows a, which is only b; a's own follows of 1001 and b
    // do not appear here.
    Json fans =
        data("/mobile_app/user/get_user_by_follow.php", {{"v_id", a.userId}, {"limit", "0,20"}});
    ASSERT_EQ(fans.size(), 1u);
    EXPECT_EQ(fnd::json::text(fans[0], "follow_user_id"), b.userId);
    // The date partners of a are the people a follows mutually; b is the only one.
    Json partners = data("/web-host/mobile_app/user/get_fiend_list.php",
                         {{"user_id", a.userId}, {"access_token", a.token}, {"type", "date"}});
    ASSERT_EQ(partners.size(), 1u);
    EXPECT_EQ(fnd::json::text(partners[0], "id"), b.userId);

    // Unfollowing ends it, and the state lasts across a restart.
    EXPECT_EQ(follow(a, "1001"), "NO FOLLOW");
    // Restarting makes the follow state come from the store, not from memory. a's unfollow of 1001
    // and the mutual follow with b must both survive.
    restart();
    EXPECT_EQ(state(a.userId, "1001"), "0");
    EXPECT_EQ(state(a.userId, b.userId), "2");
    // Someone else's token cannot follow for a.
    Json forged = answer("/mobile_app/user/set_user_follow.php",
                         {{"user_id", a.userId}, {"access_token", b.token}, {"v_id", "1002"}});
    // A valid token that belongs to another user is refused with code 205, and the follow is not
    // made.
    EXPECT_EQ(fnd::json::text(forged, "code"), "205");
}

// Every card's header has its three columns, a new person's too; the third counts the
// evaluations the store holds of the person.
TEST_F(DemoServiceTest, CardHeadersHaveThreeColumnsCountingTheEvaluations) {
    start();
    Session s = signUp("13900000022", "pass-g");
    ASSERT_FALSE(s.userId.empty());
    // Covers two seeded people from different ranges and a freshly signed-up user, who has no
    // evaluations yet.
    for (const std::string& id : {std::string("1001"), std::string("2002"), s.userId}) {
        SCOPED_TRACE(id);
        Json info = data("/mobile_app/event/get_detail_info.php", {{"v_id", id}})["user_info"];
        for (const char* key :
             {"dec_name1", "dec_num1", "dec_name2", "dec_num2", "dec_name3", "dec_num3"})
            EXPECT_FALSE(fnd::json::text(info, key).empty()) << key;
        // The list of evaluations is a form post.
        net::Response listed = request_envelope::post(
            base_ + "/mobile_app/event/get_comment_list.php",
            *request_envelope::build({{"v_id", id}, {"limit", "0,50"}}), Posting::Form, 10);
        // The list arrives as data.data inside the envelope. The window of 50 must hold all of a
        // person's evaluations for the count comparison to match.
        Json evaluations = fnd::json::member(
            fnd::json::member(fnd::json::parse(listed.body).value_or(Json()), "data"), "data");
        ASSERT_TRUE(evaluations.is_array()) << listed.body;
        EXPECT_EQ(fnd::json::text(info, "dec_num3"), std::to_string(evaluations.size()));
    }
}

TEST_F(DemoServiceTest, ServesTheOwnCardSavedByTheEditorBack) {
    start();
    Session s = signUp("13900000021", "pass-c");
    ASSERT_FALSE(s.token.empty());
    Json editor =
        data("/mobile_app/user/edit_user.php", {{"user_id", s.userId}, {"access_token", s.token}});
    EXPECT_EQ(fnd::json::text(editor, "user_id"), s.userId);
    // A new user's editor starts with no pictures, so the one that appears later comes only from
    // the save.
    EXPECT_TRUE(editor["pic_arr"].empty());
    // An empty icon keeps whatever head picture the user already has.
    Json save = cardSave(s.userId, s.token, "小青", "", base_);
    Json saved = answer("/mobile_app/user/edit_user_post.php", save);
    EXPECT_EQ(fnd::json::text(saved["data"], "code"), "1") << saved.dump();

    // After the restart, everything read below must have been written to the store by the save.
    restart();
    Json card = data("/mobile_app/event/get_detail_info.php", {{"v_id", s.userId}});
    EXPECT_EQ(fnd::json::text(card, "nickname"), "小青");
    EXPECT_EQ(fnd::json::text(card["user_info"], "u_location"), "上海");
    ASSERT_EQ(card["img_arr"].size(), 1u);
    // The address follows the service to its new port.
    EXPECT_EQ(fnd::json::text(card["img_arr"][0], "url"), base_ + "/demo/pictures/work-1001-1.jpg");
    Json again =
        data("/mobile_app/user/edit_user.php", {{"user_id", s.userId}, {"access_token", s.token}});
    // The intro sent in the save comes back in the editor as remark, and the main style's price as
    // 350.
    EXPECT_EQ(fnd::json::text(again, "remark"), "周末可拍");
    EXPECT_EQ(fnd::json::text(again["main_style"], "price"), "350");
    // Searching by the saved nickname finds only this user, so the new name is searchable after
    // the restart.
    Json found =
        data("/mobile_app/event/search.php", {{"query", searchQuery("小青")}, {"limit", "0,20"}});
    EXPECT_EQ(ids(found["list"]), std::vector<std::string>{s.userId});
}

// Each tile orders the same seeded people differently. An empty tile answers exactly as tile0
// does, and a tile name carrying quote and SQL text also answers exactly as tile0 does.
TEST_F(DemoServiceTest, ListsEachTilesPeopleFromTheStoreWithANewPersonsSavedCard) {
    start();
    auto people = [&](const std::string& tile) {
        auto response = net::HttpClient::shared().send(net::Request::get(
            base_ + demo::kWebPeoplePath + "?s=" + fnd::str::percentEscape(tile)));
        EXPECT_EQ(response.status, 200);
        return fnd::json::parse(response.body).value_or(Json());
    };
    auto listed = [](const Json& list) {
        std::vector<std::string> out;
        for (const auto& p : list)
            out.push_back(fnd::json::text(p, "id"));
        return out;
    };
    using Ids = std::vector<std::string>;
    // Each tile answers its own question of the same people.
    struct Case {
        std::string tile;
        Ids seeded;
    };
    const std::vector<Case> tiles = {
        {"tile0", {"1001", "1002", "1003", "1004"}},
        {"", {"1001", "1002", "1003", "1004"}},
        {"tile1", {"2004", "1004", "1001", "1002", "2003", "1003", "2001", "2002"}},
        {"tile2", {"1003", "1001", "1002", "1004"}},
        {"tile3", {"2002", "2001", "2003", "2004"}},
        {"tile4", {"1003", "1001", "1002", "1004"}},
        {"tile5", {"2004", "2003", "2002", "2001", "1004", "1003", "1002", "1001"}},
        {"tile0' or 1=1 --", {"1001", "1002", "1003", "1004"}},
    };
    for (const auto& c : tiles) {
        SCOPED_TRACE(c.tile);
        EXPECT_EQ(listed(people(c.tile)), c.seeded);
    }
    // tile5 lists all eight seeded people. Each must have a name and a relative icon under
    // /demo/pictures/, and the running server must serve that icon with status 200.
    for (const auto& p : people("tile5")) {
        SCOPED_TRACE(p.dump());
        EXPECT_FALSE(fnd::json::text(p, "name").empty());
        // The pages load pictures from their own server, whatever its port.
        const std::string icon = fnd::json::text(p, "icon");
        ASSERT_TRUE(fnd::str::hasPrefix(icon, "/demo/pictures/"));
        EXPECT_EQ(net::HttpClient::shared().send(net::Request::get(base_ + icon)).status, 200);
    }

    // A photographer who has entered no price does not change tile1's list.
    Session s = signUp("13900000061", "pass-p", "photographer");
    ASSERT_FALSE(s.token.empty());
    EXPECT_EQ(listed(people("tile1")), tiles[2].seeded) << "no price entered, none listed";
    Json saved = answer(
        "/mobile_app/user/edit_user_post.php",
        cardSave(s.userId, s.token, "小青", base_ + "/demo/pictures/person-2003.jpg", base_));
    ASSERT_EQ(fnd::json::text(saved["data"], "code"), "1") << saved.dump();
    restart();
    const Json now = people("tile5");
    // One more than the eight seeded people. The new person comes first in tile5, ahead of all
    // seeded ids.
    ASSERT_EQ(now.size(), tiles[6].seeded.size() + 1);
    EXPECT_EQ(fnd::json::text(now[0], "id"), s.userId);
    EXPECT_EQ(fnd::json::text(now[0], "name"), "小青");
    EXPECT_EQ(fnd::json::text(now[0], "role"), "photographer");
    EXPECT_EQ(fnd::json::text(now[0], "style"), "清新");
    EXPECT_EQ(fnd::json::text(now[0], "icon"), "/demo/pictures/person-2003.jpg");
    // With the saved price of 350, the new person is placed between 1001 and 1002 in tile1. In
    // tile3 the new person is appended after the four seeded people.
    EXPECT_EQ(listed(people("tile1")),
              (Ids{"2004", "1004", "1001", s.userId, "1002", "2003", "1003", "2001", "2002"}))
        << "the price the card saved";
    EXPECT_EQ(listed(people("tile3")), (Ids{"2002", "2001", "2003", "2004", s.userId}));
    // After restart(true), tile5 must again list exactly the seeded people, without the new
    // person.
    restart(true);
    EXPECT_EQ(listed(people("tile5")), tiles[6].seeded);
}

class DemoUploadTest : public DemoServiceTest {
  protected:
    // Sends the multipart form the upload pages take. By default the hash is the MD5 of the user
    // id followed by the suffix from the settings, and a non-empty hash replaces it for the
    // refusal cases. The file name with parent-directory steps lets the test check that the stored
    // address is not built from the client's file name.
    Json upload(const std::string& kind, const std::string& userId, const std::string& bytes,
                const std::string& hash = "") {
        const std::string suffix = fnd::Bundle::main().setting("protocol/upload_hash_suffix");
        std::vector<net::MultipartPart> form = {
            net::MultipartPart::text("os", "iphone"), net::MultipartPart::text("drosk_id", userId),
            net::MultipartPart::text(
                "hash", hash.empty() ? MerroMD5Util::getmd5WithString(userId + suffix) : hash),
            net::MultipartPart::file("opus", bytes, "../../etc/passwd", "image/jpeg")};
        net::Response response = net::HttpClient::shared().send(net::Request::postMultipart(
            base_ + "/mobile_app/upload/upload_" + kind + ".php", std::move(form)));
        EXPECT_EQ(response.status, 200);
        return fnd::json::parse(response.body).value_or(Json());
    }
    static std::string jpeg() {
        // Dereferences the result of the read, so the bundled picture must be present for any
        // upload test to run.
        return *fnd::file::read(fnd::Bundle::main().path() + "/demo/pictures/person-1001.jpg");
    }
};

TEST_F(DemoUploadTest, KeepsPicturesAcrossARestartAndRefusesWhatIsNoPicture) {
    start();
    Session s = signUp("13900000031", "pass-d");
    Json stored = upload("icon", s.userId, jpeg());
    // Code "0" means the upload was stored. Each refused case below must answer code "1".
    ASSERT_EQ(fnd::json::text(stored, "code"), "0") << stored.dump();
    const std::string address = fnd::json::text(stored, "url");
    EXPECT_TRUE(fnd::str::hasPrefix(address, base_ + "/demo/uploads/")) << address;
    EXPECT_EQ(address.find("passwd"), std::string::npos);

    struct Case {
        const char* name;
        std::string kind, userId, bytes, hash;
    };
    const std::string text(2000, 'a');
    // Covers a body that is not an image, a JPEG cut to 300 bytes, a hash of zeros, an id nobody
    // has, an id containing a path, and a JPEG sent where the works upload expects a zip.
    const std::vector<Case> refused = {
        {"not a picture", "icon", s.userId, text, ""},
        {"a truncated picture", "cover", s.userId, jpeg().substr(0, 300), ""},
        {"a wrong hash", "icon", s.userId, jpeg(), std::string(32, '0')},
        {"an unknown user", "icon", "99999", jpeg(), ""},
        {"a user id with a path", "icon", "../1", jpeg(), ""},
        {"works that are no zip", "pic", s.userId, jpeg(), ""},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fnd::json::text(upload(c.kind, c.userId, c.bytes, c.hash), "code"), "1");
    }
    // Too large for the service at all.
    net::Response huge = net::HttpClient::shared().send(net::Request::postMultipart(
        base_ + "/mobile_app/upload/upload_icon.php",
        {net::MultipartPart::file("opus", std::string(DemoService::kPayloadLimit + 1, 'x'), "a.jpg",
                                  "image/jpeg")}));
    EXPECT_EQ(huge.status, 413);

    restart();
    // The service listens on a new port after the restart. Swapping everything before /demo/ for
    // the new base_ addresses the same stored file.
    const std::string moved =
        fnd::str::replace(address, address.substr(0, address.find("/demo/")), base_);
    net::Response picture = net::HttpClient::shared().send(net::Request::get(moved));
    EXPECT_EQ(picture.status, 200);
    // The stored picture must come back byte for byte, and a name that was never uploaded answers
    // 404.
    EXPECT_EQ(picture.body, jpeg());
    EXPECT_EQ(
        net::HttpClient::shared().send(net::Request::get(base_ + "/demo/uploads/x.jpg")).status,
        404);
}

TEST_F(DemoUploadTest, TakesACoverAsOnePictureOrAsTheEditorsZipOfOne) {
    start();
    Session s = signUp("13900000032", "pass-e");
    auto picture =
        gfx::Image::fromFile(fnd::Bundle::main().path() + "/demo/pictures/person-1003.jpg");
    ASSERT_TRUE(picture);
    // Builds the editor's zip of exactly one picture. The temporary file is removed right after
    // its bytes are read.
    const std::string zipPath = general_fun::zip_img_file_with_image({picture}, nullptr);
    ASSERT_FALSE(zipPath.empty());
    const std::string zip = *fnd::file::read(zipPath);
    fnd::file::removeAll(zipPath);

    // A single picture answers with a string url, while a zip answers with an array holding one
    // url per picture it contains.
    Json single = upload("cover", s.userId, jpeg());
    ASSERT_EQ(fnd::json::text(single, "code"), "0") << single.dump();
    EXPECT_TRUE(single["url"].is_string());
    Json zipped = upload("cover", s.userId, zip);
    ASSERT_EQ(fnd::json::text(zipped, "code"), "0") << zipped.dump();
    ASSERT_TRUE(zipped["url"].is_array() && zipped["url"].size() == 1) << zipped.dump();
    net::Response served =
        net::HttpClient::shared().send(net::Request::get(zipped["url"][0].get<std::string>()));
    EXPECT_EQ(served.status, 200);
    // The served bytes must decode as an image.
    EXPECT_TRUE(gfx::Image::decode(served.body));
}

// The Mine page's record is the signed-in person's own: a photographer gets the photographer's
// page, without the model card to share; a model's share names the model.
TEST_F(DemoServiceTest, AnswersTheMinePageWithTheSignedInPersonsRoleAndName) {
    start();
    struct Case {
        const char* phone;
        const char* role;
        bool share;
    };
    // Signing up as cameraman must come back as role photographer with no share entry. Signing up
    // as a model must carry a share entry.
    for (const Case& c :
         {Case{"13900000041", "model", true}, Case{"13900000042", "cameraman", false}}) {
        SCOPED_TRACE(c.role);
        Session s = signUp(c.phone, "pass-m", c.role);
        ASSERT_FALSE(s.token.empty());
        Json mine =
            data("/mobile_app/user/my.php", {{"user_id", s.userId}, {"access_token", s.token}});
        EXPECT_EQ(fnd::json::text(mine, "role"), c.share ? "model" : "photographer");
        EXPECT_FALSE(fnd::json::text(mine, "nickname").empty());
        // The nickname must be the person's own, not the 演示用户 placeholder.
        EXPECT_NE(fnd::json::text(mine, "nickname"), "演示用户");
        EXPECT_NE(fnd::json::text(mine, "home_url").find("user_id=" + s.userId), std::string::npos);
        EXPECT_EQ(mine.contains("share"), c.share);
        if (c.share) {
            // A code the scanners turn into this person's card.
            EXPECT_EQ(fnd::json::text(mine["share"], "qrcodeurl"),
                      base_ + "/web-host/share_card/" + s.userId);
        }
    }
    // A request with no user or token must not get code 200.
    Json signedOut = answer("/mobile_app/user/my.php", Json::object());
    EXPECT_NE(fnd::json::text(signedOut, "code"), "200");
}

TEST_F(DemoServiceTest, NamesChatPartnersAsTheStoreHasThem) {
    start();
    Session s = signUp("13900000033", "pass-f");
    // The drosk_id query is a comma-separated list of ids, with each comma sent as %2C.
    auto contacts = [&](const std::string& query) {
        net::Response r = net::HttpClient::shared().send(
            net::Request::get(base_ + "/mobile_app/user/app_get_user_icon.php?drosk_id=" + query));
        EXPECT_EQ(r.status, 200);
        return fnd::json::parse(r.body).value_or(Json());
    };
    // The unknown 99999 is dropped rather than refused. The two known ids come back in the order
    // they were asked.
    Json named = contacts("1001%2C" + s.userId + "%2C99999");
    ASSERT_EQ(fnd::json::text(named, "code"), "0") << named.dump();
    ASSERT_EQ(named["result"].size(), 2u) << named.dump();
    EXPECT_EQ(fnd::json::text(named["result"][0], "drosk_id"), "1001");
    EXPECT_EQ(fnd::json::text(named["result"][0], "nickname"), "林小雨");
    EXPECT_EQ(fnd::json::text(named["result"][0], "user_icon"),
              base_ + "/demo/pictures/person-1001.jpg");
    EXPECT_EQ(fnd::json::text(named["result"][1], "drosk_id"), s.userId);
    EXPECT_FALSE(fnd::json::text(named["result"][1], "nickname").empty());
    // The sender of the welcome message has a name too.
    Json assistant = contacts("10002");
    ASSERT_EQ(assistant["result"].size(), 1u) << assistant.dump();
    EXPECT_EQ(fnd::json::text(assistant["result"][0], "nickname"), "Zorvan小助手");

    struct Case {
        const char* name;
        std::string query;
    };
    const std::vector<Case> refused = {
        {"none", ""},
        {"a path", "..%2F1001"},
        {"too many",
         [] {
             // Builds "1" followed by 101 more ",1", which makes 102 ids. The service must refuse
             // a list that long.
             std::string many = "1";
             for (int i = 0; i < 101; ++i)
                 many += "%2C1";
             return many;
         }()},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // Each refused query answers with any code other than "0".
        EXPECT_NE(fnd::json::text(contacts(c.query), "code"), "0");
    }
}

}  // namespace
}  // namespace zorvan::testing
