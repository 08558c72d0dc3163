/*
 * Tests for the hot-tag model, which asks two services on each refresh, one for the six tile
 * layout and one for advertisements, and keeps both in archive files. Each test builds the model
 * with makeModel, scripts the stub's answers with answerWith, and lets refresh run the main loop
 * until both answers have reached the recorder. The checks follow the data from the answer into
 * get_info_dic, the ad list and the archives, and how a later model starts from those archives
 * before any request. Failed answers, broken archives and a login notification are covered too.
 */
#include "sections/lists/qiv_hot_tag_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fnd/file.h"
#include "fnd/plist.h"
#include "fnd/user_defaults.h"
#include "net/http_client.h"
#include "src/service/service_test_fixture.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;
using Model = qiv_hot_tag_model;

// Counts the model's change and failure reports; a refresh gives one report per answer, so two in
// all.
struct HotModelRecorder : qiv_hot_data_change_delegate {
    int changes = 0;
    int failures = 0;
    void qiv_hot_data_change() override { ++changes; }
    void qiv_hot_data_fail() override { ++failures; }
};

class HotTagModelTest : public ServiceTest {
  protected:
    // init runs before the delegate is attached, so any loading done in init reaches no recorder.
    std::shared_ptr<Model> makeModel() {
        auto model = fnd::make<Model>();
        model->init();
        model->setData_delegate(recorder_);
        return model;
    }
    // Runs one refresh and waits for both answers.
    void refresh(Model& model) {
        // Counting from the current total lets refresh be called again on the same model and
        // recorder.
        const int before = recorder_->changes + recorder_->failures;
        model.refresh_data();
        ASSERT_TRUE(fnd::RunLoop::main().runUntil(
            [&] { return recorder_->changes + recorder_->failures >= before + 2; }, 10));
        // Waiting for no request in flight keeps a late answer from meeting the stub answers set
        // for the next step.
        fnd::RunLoop::main().runUntil([] { return net::HttpClient::shared().inFlight() == 0; }, 10);
    }
    // Sets one fixture file for the tile path and one for the ad path; both are read on every
    // refresh.
    void answerWith(const std::string& tiles, const std::string& ads) {
        stub_->answer(Model::kTopPath, StubAnswer::fixture(tiles));
        stub_->answer(Model::kAdPath, StubAnswer::fixture(ads));
    }

    std::shared_ptr<HotModelRecorder> recorder_ = std::make_shared<HotModelRecorder>();
};

// The archive folder must not exist before the model is made; building it creates the folder.
TEST_F(HotTagModelTest, FirstStartIsEmptyAndMakesTheFolder) {
    ASSERT_FALSE(fnd::file::exists(Model::archiveFolder()));
    auto model = makeModel();
    EXPECT_TRUE(model->get_ad_array().empty());
    EXPECT_TRUE(model->get_info_dic().empty());
    EXPECT_EQ(model->get_mid(), "");
    EXPECT_FALSE(model->isModel());
    // With no city saved in user defaults the model answers 广州.
    EXPECT_EQ(model->get_city(), "广州");
    EXPECT_FALSE(model->get_event_url_by_idx(0));
    EXPECT_FALSE(model->get_url_by_key(1000));
    EXPECT_TRUE(fnd::file::isDirectory(Model::archiveFolder()));
    EXPECT_EQ(stub_->count(Model::kTopPath), 0u);  // nothing is asked before the first load

    // The city is read again on each call, so a new default shows up without a reload.
    fnd::UserDefaults::standard().set(Model::kCityKey, "杭州");
    EXPECT_EQ(model->get_city(), "杭州");
}

// Each fixture fills keys 1000 to 1005 and no further: the model fixture has a seventh item, and
// key 1006 stays absent.
TEST_F(HotTagModelTest, TileAnswersFillTheSixKeys) {
    struct Case {
        const char* fixture;
        bool isModel;
        const char* mid;
        const char* word1005;
    };
    const std::vector<Case> cases = {
        {"home_top_photographer.json", false, "122PT02001", "发现"},
        {"home_top_model.json", true, "122PT02002", "招聘"},  // the seventh item is dropped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        auto model = makeModel();
        answerWith(c.fixture, "home_ad_one.json");
        refresh(*model);
        const auto& info = model->get_info_dic();
        EXPECT_EQ(model->isModel(), c.isModel);
        EXPECT_EQ(info[Model::kRole], c.isModel ? 1 : 0);
        EXPECT_EQ(model->get_mid(), c.mid);
        EXPECT_EQ(info["1005"][Model::kWord], c.word1005);
        EXPECT_FALSE(info.contains("1006"));
        // Eight entries: the six tile keys plus the role and the mid.
        EXPECT_EQ(info.size(), 8u);  // six tiles, the role and the mid
        EXPECT_EQ(model->get_dmid_by_key(1001),
                  std::string(c.isModel ? "zorvan-model" : "zorvan") + "-d1");
    }
}

TEST_F(HotTagModelTest, TileTextForms) {
    auto model = makeModel();
    answerWith("home_top_photographer.json", "home_ad_one.json");
    refresh(*model);
    const auto& info = model->get_info_dic();
    EXPECT_EQ(info["1002"][Model::kRecomNum], "3");
    // A null recom_num in the answer becomes an empty string, not a missing entry.
    EXPECT_EQ(info["1005"][Model::kRecomNum], "");  // a JSON null
    EXPECT_EQ(info["1000"][Model::kBgColor], "FF3A8EE6");
    EXPECT_EQ(info["1000"][Model::kIcon], "hot/icon-0.png");
    EXPECT_EQ(model->get_url_by_key(1000), "zorvan://tile/0");
    // A tile with no url entry gives no url from get_url_by_key, and so does a key outside the
    // six.
    EXPECT_FALSE(info["1004"].contains(Model::kUrl));
    EXPECT_FALSE(model->get_url_by_key(1004));  // a tile that opens nothing
    EXPECT_FALSE(model->get_url_by_key(999));

    // A numeric member becomes its decimal text; missing members give no entry.
    stub_->answer(
        Model::kTopPath,
        StubAnswer::code("200", {{"layout", Json::array({{{"text", 7}, {"recom_num", 2}}})}}));
    refresh(*model);
    EXPECT_EQ(model->get_info_dic()["1000"], (Json{{Model::kWord, "7"}, {Model::kRecomNum, "2"}}));
}

// A layout of four items overwrites keys 1000 to 1003 and leaves 1004 and 1005 from the earlier
// model answer.
TEST_F(HotTagModelTest, AShortLayoutKeepsTheLaterTiles) {
    auto model = makeModel();
    answerWith("home_top_model.json", "home_ad_one.json");
    refresh(*model);
    auto four = Json::array();
    for (int i = 0; i < 4; ++i)
        four.push_back({{"text", "new-" + std::to_string(i)}});
    stub_->answer(Model::kTopPath, StubAnswer::code("200", {{"layout", four}}));  // no mid
    refresh(*model);
    const auto& info = model->get_info_dic();
    EXPECT_EQ(info["1003"][Model::kWord], "new-3");
    EXPECT_EQ(info["1004"][Model::kWord], "攻略");
    EXPECT_EQ(info["1005"][Model::kWord], "招聘");
    EXPECT_FALSE(model->isModel());             // an absent mid counts as photographer
    EXPECT_EQ(model->get_mid(), "122PT02002");  // but the previous mid stays

    // "data" that is not a dictionary: no tiles, role 0.
    stub_->answer(Model::kTopPath, StubAnswer::json({{"code", "200"}, {"data", "x"}}));
    refresh(*model);
    EXPECT_EQ(model->get_info_dic()["1003"][Model::kWord], "new-3");
    EXPECT_EQ(model->get_info_dic()[Model::kRole], 0);
}

// One model is reused across the cases, so each answer replaces the list from the case before.
TEST_F(HotTagModelTest, AdvertisementAnswers) {
    struct Case {
        const char* fixture;
        std::size_t count;
    };
    const std::vector<Case> cases = {
        {"home_ad_three.json", 3}, {"home_ad_one.json", 1}, {"home_ad_none.json", 0}};
    auto model = makeModel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        answerWith("home_top_photographer.json", c.fixture);
        refresh(*model);
        ASSERT_EQ(model->get_ad_array().size(), c.count);
        if (c.count > 0) {
            EXPECT_EQ(model->get_ad_array()[0]->adImageStr(),
                      "https://img.zorvan.example/home-ad-0.jpg");
            // The last index names the last event URL; the index equal to the count is past the
            // end and gives none.
            EXPECT_EQ(model->get_event_url_by_idx(c.count - 1),
                      "https://m.zorvan.example/event/" + std::to_string(c.count - 1));
        }
        EXPECT_FALSE(model->get_event_url_by_idx(static_cast<long>(c.count)));
        // The archive holds what the carousel shows, an empty list included.
        auto archived = fnd::plist::unarchive(Model::archiveFolder() + "/AD_FILE_PATH");
        ASSERT_TRUE(archived);
        EXPECT_EQ(archived->size(), c.count);
    }
}

TEST_F(HotTagModelTest, ANewModelShowsTheArchiveBeforeAnyRequest) {
    {
        auto first = makeModel();
        answerWith("home_top_model.json", "home_ad_three.json");
        refresh(*first);
    }
    // With the stub cleared, a request from the second model would show up in the count checked at
    // the end.
    stub_->clear();
    auto second = makeModel();
    EXPECT_TRUE(second->isModel());
    EXPECT_EQ(second->get_mid(), "122PT02002");
    EXPECT_EQ(second->get_info_dic()["1000"][Model::kWord], "我的作品");
    EXPECT_EQ(second->get_ad_array().size(), 3u);
    EXPECT_EQ(second->get_event_url_by_idx(2), "https://m.zorvan.example/event/2");
    EXPECT_EQ(stub_->count(Model::kTopPath), 0u);
}

// One archive holds text that is not a list and the other is empty; the model then starts with
// nothing rather than failing.
TEST_F(HotTagModelTest, UnreadableArchivesStartEmpty) {
    fnd::file::createDirectories(Model::archiveFolder());
    fnd::file::writeAtomic(Model::archiveFolder() + "/HOT_FILE_PATH", "not a list");
    fnd::file::writeAtomic(Model::archiveFolder() + "/AD_FILE_PATH", "");
    auto model = makeModel();
    EXPECT_TRUE(model->get_info_dic().empty());
    EXPECT_TRUE(model->get_ad_array().empty());
}

TEST_F(HotTagModelTest, FailuresChangeNothing) {
    auto model = makeModel();
    answerWith("home_top_photographer.json", "home_ad_three.json");
    refresh(*model);
    // The first refresh succeeds with one change per answer, so later failures can be counted from
    // zero.
    ASSERT_EQ(recorder_->changes, 2);  // one call per answer
    const auto info = model->get_info_dic();
    // A service code of "500" in the tile answer and an HTTP 404 on the ad path each count as a
    // failure.
    stub_->answer(Model::kTopPath, StubAnswer::code("500"));
    stub_->answer(Model::kAdPath, StubAnswer::http(404));
    refresh(*model);
    EXPECT_EQ(recorder_->failures, 2);
    EXPECT_EQ(recorder_->changes, 2);
    // Neither failure changes the tiles, the ads or the ad archive.
    EXPECT_EQ(model->get_info_dic(), info);
    EXPECT_EQ(model->get_ad_array().size(), 3u);
    EXPECT_EQ(fnd::plist::unarchive(Model::archiveFolder() + "/AD_FILE_PATH")->size(), 3u);
}

// After the first refresh, a sign-in and the login notification make the model ask again.
TEST_F(HotTagModelTest, SignInAsksAgainWithTheNewUser) {
    auto model = makeModel();
    answerWith("home_top_photographer.json", "home_ad_one.json");
    refresh(*model);
    signIn("1001");
    fnd::NotificationCenter::defaultCenter().post(Model::kLoginNotification);
    // Four changes: two from the first refresh and two from the one the notification starts.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return recorder_->changes >= 4; }, 10));
    ASSERT_EQ(stub_->count(Model::kTopPath), 1u);
    EXPECT_EQ(stub_->calls(Model::kAdPath).at(0).envelopeError, "");
    EXPECT_EQ(stub_->calls(Model::kTopPath).at(0).text("user_id"), "1001");
}

}  // namespace
}  // namespace zorvan::testing
