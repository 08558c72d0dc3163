/*
 * Tests the card editor's picture road against a loopback stub server. It covers the works grid,
 * which stored pictures are shown, camera and crop choices, uploads and failed uploads, route
 * choice by network, picker limits, deletion, and closing the editor during an upload.
 * WorksRoadTest signs in on a fresh iPhone 5 window. open() scripts the card-load answer, builds a
 * ModelCardEditorController and runs the main loop until it is idle. road() then reaches its
 * card_picture_upload. An upload is started with selectHeadImage, uploadCover or uploadPicture and
 * fed pictures through the camera, crop, picker or uploadImageWithImageArray. settleUpload waits
 * for isUploading to clear and drains queued tasks before the record, the stored copies and the
 * notice are checked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor_test_support.h"
#include "fnd/file.h"
#include "fnd/run_loop.h"
#include "fnd/str.h"
#include "gfx/pango_text_measurer.h"
#include "kit/create_active_factory.h"
#include "kit/nav_request_delegate.h"
#include "sections/card_editor/ModelCardEditorController.h"
#include "sections/card_editor/WorksEditorController.h"
#include "sections/card_editor/card_picture_upload.h"
#include "service/local_picture.h"
#include "src/service/service_test_fixture.h"
#include "support/fixture_people.h"
#include "support/screens.h"
#include "ui/action_sheet.h"
#include "ui/alert_view.h"
#include "ui/application.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/testing.h"
#include "ui/testing_alert.h"
#include "ui/window.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;
using Strings = std::vector<std::string>;
using Road = card_picture_upload;

// Routes as the stub server records them. card() puts the upload routes into its answer as post_*
// fields under base(), so the editor posts to these.
const char* const kCardLoad = "/mobile_app/user/edit_user.php";
const char* const kIconUpload = "/mobile_app/upload/upload_icon.php";
const char* const kCoverUpload = "/mobile_app/upload/upload_cover.php";
const char* const kPicUpload = "/mobile_app/upload/upload_pic.php";
const char* const kPicWifiUpload = "/mobile_app/upload/upload_pic_wifi.php";

// A picture of noise, so its JPEG is large enough to be archived.
gfx::ImagePtr noisePicture(int side, unsigned seed) {
    // An opaque white buffer of four bytes per pixel, side × side pixels.
    std::vector<std::uint8_t> pixels(std::size_t(side) * side * 4, 0xff);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // A linear congruential step, so the same seed always gives the same picture.
        seed = seed * 1103515245u + 12345u;
        // Bytes at i % 4 == 3 keep 0xff, and the other three bytes of each pixel take bits 16 to
        // 23 of the seed.
        if (i % 4 != 3) pixels[i] = std::uint8_t(seed >> 16);
    }
    return gfx::Image::fromARGB32(side, side, std::move(pixels), side * 4);
}

class RoadNav : public nav_request_delegate, public login_view_trans_delegate {
  public:
    // Counts close_view calls; login_success does nothing.
    void close_view() override { ++closes; }
    void login_success() override {}
    int closes = 0;
};

class WorksRoadTest : public ServiceTest {
  protected:
    // The application and screen profile are reset before the window is built, and signIn runs
    // last, so every editor opens for a signed-in user on a key window.
    void SetUp() override {
        ServiceTest::SetUp();
        ui::Application::resetShared();
        ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window_->makeKeyAndVisible();
        signIn();
    }
    void TearDown() override {
        // Any alert or sheet left open is dismissed with button 0, so none carries over into the
        // next test.
        for (auto& alert : ui::AlertView::visibleAlertViews())
            alert->dismissWithClickedButtonIndex_animated(0, false);
        for (auto& sheet : ui::ActionSheet::visibleActionSheets())
            sheet->dismissWithClickedButtonIndex_animated(0, false);
        // Three seconds passes the notice's fade, so its timers fire while the editor still
        // exists. Dropping the editor and window, and then draining, runs any tasks still queued
        // for them.
        clock_->advance(3);
        editor_.reset();
        window_.reset();
        fnd::RunLoop::main().drainTasks();
        ui::Application::resetShared();
        ServiceTest::TearDown();
    }

    std::string base() const { return stub_->server().baseUrl(); }
    // A work's address on the loopback server, longer than 20 characters.
    std::string work(int i) const {
        return base() + "/pictures/work-" + std::to_string(i) + ".jpg";
    }

    // Builds the card-load answer: works images at work(1) to work(works), pic_num as a string,
    // head and cover on the loopback server, and post_<kind> plus post_<kind>_wifi for icon, cover
    // and pic. For example, "pic" gives base() + "/mobile_app/upload/upload_pic.php", which is
    // kPicUpload on the server.
    Json card(int works, int pictureNum = 15) {
        Json list = Json::array();
        for (int i = 1; i <= works; ++i)
            list.push_back({{"img", work(i)}});
        Json out = {{"user_id", "1001"},
                    {"nickname", "小美"},
                    {"height", 168},
                    {"weight", "50"},
                    {"pic_num", std::to_string(pictureNum)},
                    {"icon", base() + "/pictures/head.jpg"},
                    {"cover_img", base() + "/pictures/cover.jpg"},
                    {"pic_arr", list}};
        for (const char* kind : {"icon", "cover", "pic"}) {
            const std::string route = base() + "/mobile_app/upload/upload_" + kind;
            out[std::string("post_") + kind] = route + ".php";
            out[std::string("post_") + kind + "_wifi"] = route + "_wifi.php";
        }
        return out;
    }

    // The answer is scripted before the editor exists, so its load request finds it. The loop then
    // runs until the editor is no longer busy, and the draining applies the answer to the view.
    // editor_ owns the editor; the caller gets only a reference.
    ModelCardEditorController& open(const Json& answer) {
        stub_->script(kCardLoad, {StubAnswer::code("200", answer)});
        editor_ = fnd::make<ModelCardEditorController>();
        editor_->setNav_delegate(nav_);
        editor_->initWithData(fnd::make<ModelCardEditorData>());
        window_->addSubview(editor_->view());
        EXPECT_TRUE(
            fnd::RunLoop::main().runUntil([this] { return !editor_->isBusy(); }, kStubAnswerWait));
        fnd::RunLoop::main().drainTasks();
        return *editor_;
    }
    Road& road() { return *editor_->pictureUpload(); }
    // Waits until the upload's answer is applied.
    void settleUpload() {
        // Runs until the upload's answer is in, then drains so the record and page updates queued
        // on the main loop are applied.
        ASSERT_TRUE(fnd::RunLoop::main().runUntil([this] { return !road().isUploading(); }));
        fnd::RunLoop::main().drainTasks();
    }
    std::string shownNotice() {
        // Once the notice has faded the label is gone, and this returns "".
        auto label = road().noticeLabel();
        return label ? label->text() : "";
    }
    // Stores the n-th work of the shared fixtures for an address, to be looked at.
    static void storeWork(const std::string& url, int n) {
        ASSERT_TRUE(Road::generateLocalUrlAndArchiveWithUrl_image(url, fixtureWork(n, 1)));
    }
    static bool stored(const std::string& url) {
        // The local copy's path is derived from the address inside the web folder; no path, or no
        // regular file there, means not stored.
        auto path = local_picture::path(local_picture::web_folder(), url);
        return path && std::filesystem::is_regular_file(*path);
    }
    // Stores a picture for an address as the downloader would.
    static void store(const std::string& url) {
        ASSERT_TRUE(Road::generateLocalUrlAndArchiveWithUrl_image(url, noisePicture(8, 3)));
    }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ModelCardEditorController> editor_;
    std::shared_ptr<RoadNav> nav_ = std::make_shared<RoadNav>();
};

TEST_F(WorksRoadTest, WorksGridFollowsTheNumberOfWorks) {
    struct Case {
        int works;
        std::size_t tiles;
        bool addTileFirst;
        int rows;
        bool firstDeletes;
    };
    // Below 15 works, an add tile comes first, followed by one tile per work. At 15 there is no
    // add tile. Rows hold three tiles each: 2 works give 3 tiles and 1 row, 3 works give 4 tiles
    // and 2 rows, 14 or 15 give 5 rows.
    const std::vector<Case> cases = {
        {0, 1, true, 1, false},   {2, 3, true, 1, false},   {3, 4, true, 2, false},
        {14, 15, true, 5, false}, {15, 15, false, 5, true},
    };
    auto page = fnd::make<WorksEditorController>();
    window_->addSubview(page->view());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.works);
        auto record = ModelCardEditorObject::fromAnswer(card(c.works));
        ASSERT_TRUE(record);
        page->reloadWorksDataWithObject(record);
        window_->layoutIfNeeded();
        auto tiles = page->tiles();
        ASSERT_EQ(tiles.size(), c.tiles);
        EXPECT_EQ(tiles[0]->imageStr().empty(), c.addTileFirst);
        EXPECT_EQ(WorksEditorController::gridRows(std::size_t(c.works)), c.rows);
        // 30 plus 210 per row, for example 30 + 210 × 5 = 1080 for five rows.
        EXPECT_EQ(WorksEditorController::worksBlockHeight(std::size_t(c.works)),
                  30 + 210.0f * float(c.rows));
        // The last tile sits in the last row.
        EXPECT_FLOAT_EQ(tiles.back()->frame().minY(),
                        design_units(50 + 210.0f * float(c.rows - 1)));
        // Nothing is stored yet, so even a first work shows the add button beneath.
        EXPECT_FALSE(tiles[0]->addBtn()->isHidden());
        // Only at 15 works does tile 0 hold a work, so only then does it have a delete button.
        EXPECT_EQ(tiles[0]->deleteBtn()->isHidden(), !c.firstDeletes);
        EXPECT_TRUE(tiles[0]->defaultImgView()->isHidden());
        for (std::size_t i = 1; i < tiles.size(); ++i) {
            EXPECT_FALSE(tiles[i]->defaultImgView()->isHidden());
            EXPECT_FALSE(tiles[i]->deleteBtn()->isHidden());
        }
        // The first entry of worksIconArray is the heading, which counts the works out of 15.
        auto heading = std::dynamic_pointer_cast<ui::Label>(page->worksIconArray().at(0));
        ASSERT_TRUE(heading);
        EXPECT_EQ(heading->text(), "要求上传本人作品(" + std::to_string(c.works) + "/15)");
    }
}

TEST_F(WorksRoadTest, OnlyStoredPicturesOfRealAddressesShow) {
    // Addresses of 20 characters or fewer are never shown even when stored; work(i) is longer, so
    // it qualifies.
    const std::string shortAddress = "http://a.b/c/d.jpg";  // 18 characters
    const std::string twenty = "http://a.b/cc/dd.jpg";
    ASSERT_EQ(twenty.size(), 20u);
    for (const auto& address : {shortAddress, twenty, work(1)})
        store(address);
    EXPECT_FALSE(WorksEditorIcon::localImage(shortAddress));
    EXPECT_FALSE(WorksEditorIcon::localImage(twenty));
    EXPECT_TRUE(WorksEditorIcon::localImage(work(1)));
    EXPECT_FALSE(WorksEditorIcon::localImage(work(2)));  // not stored yet

    auto page = fnd::make<WorksEditorController>();
    window_->addSubview(page->view());
    auto record = ModelCardEditorObject::fromAnswer(card(2));
    // The cover is a 20-character address that was stored, yet the cover view stays empty.
    record->setCoverImgStr(twenty);
    page->reloadWorksDataWithObject(record);
    window_->layoutIfNeeded();
    ASSERT_TRUE(page->coverImgView());
    EXPECT_FALSE(page->coverImgView()->image());
    auto tiles = page->tiles();
    ASSERT_EQ(tiles.size(), 3u);
    // work(1) was stored, so its tile shows the picture and hides the add button.
    EXPECT_TRUE(tiles[1]->image());
    EXPECT_TRUE(tiles[1]->addBtn()->isHidden());
    // Still downloading: a placeholder over the add button, and a delete button.
    EXPECT_FALSE(tiles[2]->image());
    EXPECT_FALSE(tiles[2]->addBtn()->isHidden());
    EXPECT_FALSE(tiles[2]->defaultImgView()->isHidden());
}

TEST_F(WorksRoadTest, CameraAndCropFollowThePicture) {
    // Head uses camera device 1 and crop shape 0, and cover uses device 0 and shape 1. Works skip
    // the crop and upload at once.
    media::Camera::reset();
    struct Case {
        const char* what;
        std::function<void(Road&)> start;
        int device;
        int cropShape;  // -1: no crop, straight to the upload
    };
    const std::vector<Case> cases = {
        {"head", [](Road& r) { r.selectHeadImage(); }, 1, 0},
        {"cover", [](Road& r) { r.uploadCover(); }, 0, 1},
        {"works", [](Road& r) { r.uploadPicture(); }, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The stub is cleared so upload counts are per case.
        stub_->clear();
        open(card(3));
        c.start(road());
        ASSERT_EQ(ui::ActionSheet::visibleActionSheets().size(), 1u);
        ASSERT_TRUE(ui::testing::pressActionSheetButton("拍照"));
        clock_->advance(1);
        ASSERT_TRUE(road().camera());
        EXPECT_EQ(road().camera()->cameraSetData()->cameraDeviceType, c.device);
        // Hands over a 64 × 64 picture as if taken, after which the camera is released.
        road().cameraController_didFinishWithImage(*road().camera(), noisePicture(64, 1));
        clock_->advance(1);
        EXPECT_FALSE(road().camera());
        if (c.cropShape < 0) {
            EXPECT_FALSE(road().crop());
            EXPECT_TRUE(road().isUploading());
            settleUpload();
            EXPECT_EQ(stub_->count(kPicUpload), 1u);
            continue;
        }
        ASSERT_TRUE(road().crop());
        EXPECT_EQ(road().crop()->chooseShape(), c.cropShape);
        EXPECT_FALSE(road().isUploading());
        // A cancelled crop leaves the record alone.
        road().cropControllerDidCancel(*road().crop());
        EXPECT_FALSE(road().crop());
        EXPECT_FALSE(road().isUploading());
    }
    // Both head and cover crops were cancelled, so neither of their routes was called.
    EXPECT_EQ(stub_->count(kIconUpload) + stub_->count(kCoverUpload), 0u);
}

TEST_F(WorksRoadTest, UploadWritesTheAnswerAndStoresLocalCopies) {
    auto& editor = open(card(3));
    // Head: cropped picture to the picture route, written into the record and stored.
    road().selectHeadImage();
    ASSERT_TRUE(ui::testing::pressActionSheetButton("拍照"));
    road().cameraController_didFinishWithImage(*road().camera(), noisePicture(64, 2));
    road().cropController_didFinishWithImage(*road().crop(), noisePicture(64, 2));
    settleUpload();
    // The head went once to the icon route as a JPEG part named opus, with drosk_id set to the
    // card's user_id "1001".
    const auto icon = stub_->calls(kIconUpload);
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_EQ(icon[0].request.part("drosk_id")->data, "1001");
    EXPECT_EQ(icon[0].request.part("opus")->contentType, "image/jpeg");
    // The record's head address is now the one the server answered, and a local copy exists for
    // it.
    EXPECT_TRUE(fnd::str::contains(editor.editorObj()->headImgStr(), "/pictures/upload/icon-"));
    EXPECT_TRUE(stored(editor.editorObj()->headImgStr()));
    EXPECT_EQ(shownNotice(), Road::kUploaded);
    // The notice fades out over two seconds.
    clock_->advance(Road::kNoticeSeconds + 0.1);
    fnd::RunLoop::main().drainTasks();
    EXPECT_FALSE(road().noticeLabel());

    // Works: two new pictures in one zip, placed before the works held, in the order sent.
    road().uploadPicture();
    ASSERT_TRUE(ui::testing::pressActionSheetButton("相册"));
    auto picker = road().multiPicker();
    ASSERT_TRUE(picker);
    // 12 is pic_num 15 less the 3 works held.
    EXPECT_EQ(picker->max_count(), 12);
    // As the picker does when the user is done: hand over the pictures, then close.
    road().pin_jie_view_did_select_image_array({noisePicture(64, 5), noisePicture(64, 6)});
    picker->pick_cancel_trans();
    picker.reset();
    settleUpload();
    // Both pictures travelled in one request, as a zip part.
    const auto zip = stub_->calls(kPicUpload);
    ASSERT_EQ(zip.size(), 1u);
    EXPECT_EQ(zip[0].request.part("opus")->contentType, "application/zip");
    const auto& works = editor.editorObj()->worksArray();
    // 5 = the 2 new pictures + the 3 works held.
    ASSERT_EQ(works.size(), 5u);
    // The stand-in numbers what it stores: the first picture sent got the lower number.
    auto number = [](const std::string& url) {
        // Reads the number after the last dash, or gives -1 when there is no dash.
        const auto dash = url.rfind('-');
        return dash == std::string::npos ? -1 : fnd::str::intValue(url.substr(dash + 1));
    };
    EXPECT_TRUE(fnd::str::contains(works[0], "/pictures/upload/pic-"));
    EXPECT_EQ(number(works[0]) + 1, number(works[1]));
    EXPECT_EQ(Strings(works.begin() + 2, works.end()), (Strings{work(1), work(2), work(3)}));
    EXPECT_TRUE(stored(works[0]) && stored(works[1]));
    // The works page shows them at once, from the local copies, after the add tile.
    window_->layoutIfNeeded();
    auto tiles = editor.worksEditor()->tiles();
    // 6 tiles = the add tile + 5 works.
    ASSERT_EQ(tiles.size(), 6u);
    EXPECT_EQ(tiles[1]->imageStr(), works[0]);
    EXPECT_TRUE(tiles[1]->image());
}

TEST_F(WorksRoadTest, FailedUploadKeepsTheRecord) {
    struct Case {
        const char* what;
        StubAnswer answer;
    };
    // Four failures: code "1", code "0" with no address, HTTP 500, and a body that is not JSON.
    const std::vector<Case> cases = {
        {"refused", StubAnswer::json({{"code", "1"}})},
        {"no address", StubAnswer::json({{"code", "0"}})},
        {"server error", StubAnswer::http(500)},
        {"unreadable", StubAnswer::raw("<html>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& editor = open(card(3));
        // A copy of the record is kept so it can be compared after both failures.
        const auto before = editor.editorObj()->copy();
        for (const char* route : {kIconUpload, kPicUpload})
            stub_->script(route, {c.answer});
        road().selectHeadImage();
        // The picture is fed straight in after the sheet opens, without going through the camera
        // or crop.
        road().uploadImageWithImageArray({noisePicture(64, 7)});
        settleUpload();
        EXPECT_EQ(shownNotice(), Road::kUploadFailed);
        road().uploadPicture();
        road().uploadImageWithImageArray({noisePicture(64, 8)});
        settleUpload();
        EXPECT_EQ(shownNotice(), Road::kUploadFailed);
        EXPECT_FALSE(ModelCardEditorObject::isChangeEditWithOriginalEditorObject_lastEditorObject(
            before, editor.editorObj()));
        EXPECT_EQ(editor.editorObj()->worksArray().size(), 3u);
        // Passes the notice and closes the leftover sheet before the next case opens a new editor.
        clock_->advance(3);
        for (auto& sheet : ui::ActionSheet::visibleActionSheets())
            sheet->dismissWithClickedButtonIndex_animated(0, false);
    }
}

TEST_F(WorksRoadTest, UploadAddressByNetwork) {
    struct Case {
        net::NetworkState network;
        const char* wifiAddress;  // nullptr: the answer has none
        const char* route;
    };
    // The wifi route is used only on WiFi and only when post_pic_wifi is non-empty. An empty or
    // missing field falls back to the plain route.
    const std::vector<Case> cases = {
        {net::NetworkState::Mobile, "twin", kPicUpload},
        {net::NetworkState::WiFi, "twin", kPicWifiUpload},
        {net::NetworkState::WiFi, "", kPicUpload},
        {net::NetworkState::WiFi, nullptr, kPicUpload},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.route) + " " + (c.wifiAddress ? c.wifiAddress : "none"));
        Json answer = card(3);
        // nullptr removes the field, and "" keeps it but empty.
        if (!c.wifiAddress)
            answer.erase("post_pic_wifi");
        else if (!*c.wifiAddress)
            answer["post_pic_wifi"] = "";
        open(answer);
        // Cleared after opening, so the counts cover the upload alone.
        stub_->clear();
        net::Reachability::setOverride(c.network);
        road().uploadPicture();
        road().uploadImageWithImageArray({noisePicture(64, 9)});
        settleUpload();
        EXPECT_EQ(stub_->count(c.route), 1u);
        // Exactly one upload is sent, to one route or the other.
        EXPECT_EQ(stub_->count(kPicUpload) + stub_->count(kPicWifiUpload), 1u);
        for (auto& sheet : ui::ActionSheet::visibleActionSheets())
            sheet->dismissWithClickedButtonIndex_animated(0, false);
    }
}

TEST_F(WorksRoadTest, MultiPickerAllowsWhatIsLeftAndAtLeastOne) {
    struct Case {
        int pictureNum;
        std::size_t works;
        int maximum;
    };
    // The cases fit the limit held to 15, less the works held, and never below 1. For example, 20
    // with 3 works gives 15 − 3 = 12, and 10 with 14 gives 1.
    const std::vector<Case> cases = {
        {15, 12, 3}, {12, 12, 1}, {15, 0, 15}, {20, 3, 12}, {10, 14, 1}, {0, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Road::multiPickerMaximum(c.pictureNum, c.works), c.maximum)
            << c.pictureNum << " " << c.works;
}

TEST_F(WorksRoadTest, FifteenWorksRefuseAnotherAndOpenNothing) {
    // At 15 works, uploadPicture shows kTooManyWorks and opens neither a sheet nor a picker.
    open(card(15));
    road().uploadPicture();
    EXPECT_EQ(takeNotice(*clock_), Road::kTooManyWorks);
    EXPECT_TRUE(ui::ActionSheet::visibleActionSheets().empty());
    EXPECT_FALSE(road().multiPicker());
}

TEST_F(WorksRoadTest, DeletingAWorkIsConfirmedAndRemovesEveryCopy) {
    auto& editor = open(card(3));
    // A second entry for work(2) is added, so the address appears twice.
    editor.editorObj()->worksArray().push_back(work(2));
    // "取消" keeps it.
    road().deletePicture(work(2));
    // The address is remembered while the confirmation alert is up.
    EXPECT_EQ(road().deleteImgStr(), work(2));
    ASSERT_EQ(ui::AlertView::visibleAlertViews().size(), 1u);
    EXPECT_EQ(ui::AlertView::visibleAlertViews().back()->message(), "是否确认删除？");
    ASSERT_TRUE(ui::testing::pressAlertButton("取消"));
    clock_->advance(1);
    EXPECT_EQ(editor.editorObj()->worksArray().size(), 4u);
    // "确认" removes both entries and the page follows.
    road().deletePicture(work(2));
    ASSERT_TRUE(ui::testing::pressAlertButton("确认"));
    clock_->advance(1);
    EXPECT_EQ(editor.editorObj()->worksArray(), (Strings{work(1), work(3)}));
    window_->layoutIfNeeded();
    // 3 tiles = the add tile + the 2 works left.
    EXPECT_EQ(editor.worksEditor()->tiles().size(), 3u);
    // A request with no real address forgets the remembered one and asks nothing.
    road().deletePicture("short.jpg");
    EXPECT_EQ(road().deleteImgStr(), "");
    EXPECT_TRUE(ui::AlertView::visibleAlertViews().empty());
    EXPECT_EQ(editor.editorObj()->worksArray().size(), 2u);
}

TEST_F(WorksRoadTest, EditorClosedDuringAnUploadIsLeftAlone) {
    auto& editor = open(card(3));
    auto record = editor.editorObj();
    // The upload's answer is held back until released.
    stub_->hold(kPicUpload);
    road().uploadPicture();
    // Cancelling the sheet picks nothing; the picture is fed in directly below.
    ASSERT_TRUE(ui::testing::pressActionSheetButton("取消"));
    clock_->advance(1);
    road().uploadImageWithImageArray({noisePicture(64, 11)});
    EXPECT_TRUE(road().isUploading());
    // A weak_ptr watches the editor once its last owner is dropped.
    std::weak_ptr<ModelCardEditorController> gone = editor_;
    editor_->view()->removeFromSuperview();
    editor_.reset();
    // Tasks already queued for the editor may hold it for a moment.
    EXPECT_TRUE(fnd::RunLoop::main().runUntil([&] { return gone.expired(); }));
    // The answer is released only after the editor is gone. The test then waits for background
    // work and drains the main loop, so any late handling has run.
    stub_->release(kPicUpload);
    ASSERT_TRUE(fnd::dispatch::waitForBackgroundIdle(10));
    fnd::RunLoop::main().drainTasks();
    // The record held from before still has its 3 works; the answer was not applied to it.
    EXPECT_EQ(record->worksArray().size(), 3u);
    clock_->advance(3);
}

TEST_F(WorksRoadTest, DrawsTheWorksPageAndTheNotice) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    // Works 1 to 5 and the cover are stored from the fixtures, so the page draws pictures instead
    // of placeholders.
    for (int i = 1; i <= 5; ++i)
        storeWork(work(i), i);
    storeWork(base() + "/pictures/cover.jpg", 0);
    auto& editor = open(card(5));
    editor.showWhichEditor(ModelCardEditorController::kWorksPage);
    window_->layoutIfNeeded();
    auto page = ui::render(*window_);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->writePNG(screenPath("editor_works.png")));

    road().uploadPicture();
    // One fixture picture is uploaded, so the notice is showing when the window is drawn.
    road().uploadImageWithImageArray({fixtureWork(9, 1)});
    settleUpload();
    window_->layoutIfNeeded();
    auto notice = ui::render(*window_);
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->writePNG(screenPath("editor_upload_notice.png")));
    // Nothing under the notice shows through it, not even faintly (a pink delete badge lies there).
    auto label = road().noticeLabel();
    ASSERT_TRUE(label);
    // A null target view converts the label's box into window coordinates.
    const gfx::Rect box = label->convertRect_toView(label->bounds(), nullptr);
    // Points to pixels, for example 640 pixels over a 320-point window gives 2.
    const float s = float(notice->pixelWidth()) / window_->bounds().width();
    int coloured = 0;
    for (int y = int(box.minY() * s); y < int(box.maxY() * s); ++y)
        for (int x = int(box.minX() * s); x < int(box.maxX() * s); ++x) {
            const gfx::Rgba8 p = notice->pixel(x, y);
            // Red above green by more than 8 counts as tinted, while white and grey have red about
            // equal to green.
            if (p.r > p.g + 8) ++coloured;  // even a faint pink tint
        }
    EXPECT_EQ(coloured, 0);
}

}  // namespace
}  // namespace zorvan::testing
