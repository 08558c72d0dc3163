/*
 * Tests the user header block, built at 640 by 328 design units in the fixture window either as a
 * model card or as the other kind. The fake delegate records each callback as its kind plus the id
 * it received, so one comparison checks both the order of the calls and the ids. The tests cover
 * the id passed on taps, where the id and city sit under the name, the badge beside the name by
 * card kind and grade, the follow button's pictures per state, head redraws after announcements
 * from another thread, the rendered default head, and a released header that gets an announcement.
 * Bottom columns are found by tags counted up from kBottomTag.
 */
#include "sections/card/UserInfoView.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "card_block_test.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "service/net_word_img_down_load.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

// Each callback appends its label and id, so all four taps can be compared in one expectation.
struct HeaderTaps : UserInfoViewDelegate, fnd::Object {
    std::vector<std::string> taps;
    void setFollowWithUserInfoView_userId(UserInfoView&, const std::string& id) override {
        taps.push_back("follow " + id);
    }
    void tapBottomIconLeftWithView_userId(UserInfoView&, const std::string& id) override {
        taps.push_back("left " + id);
    }
    void tapBottomIconCenterWithView_userId(UserInfoView&, const std::string& id) override {
        taps.push_back("centre " + id);
    }
    void tapBottomIconRightWithView_userId(UserInfoView&, const std::string& id) override {
        taps.push_back("right " + id);
    }
};

class UserInfoViewTest : public CardBlockTest {
  protected:
    std::shared_ptr<UserInfoView> make(bool modelCard) {
        auto data = fnd::make<UserInfoData>();
        data->setIsModelCard(modelCard);
        auto view = fnd::make<UserInfoView>();
        view->initWithFrame_data({0, 0, 640 * unit_, 328 * unit_}, data);
        window_->addSubview(view);
        return view;
    }
    std::shared_ptr<ui::Button> column(UserInfoView& view, int c) {
        return std::dynamic_pointer_cast<ui::Button>(
            view.viewWithTag(UserInfoView::kBottomTag + c));
    }
};

TEST_F(UserInfoViewTest, TapsPassThePlainIdAfterTheLastColon) {
    struct Case {
        const char* id;
        const char* shown;
        const char* passed;
    };
    // The id passed is the text after the last colon, so "zv:user:777" gives "777", and an id with
    // no colon is passed whole.
    const std::vector<Case> cases = {
        {"abc:12345", "abc:12345", "12345"},
        {"zv:user:777", "zv:user:777", "777"},
        {"12345", "12345", "12345"},
        {"", "88", "88"},  // an empty text keeps the id shown and passed before
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto view = make(true);
        auto taps = fnd::make<HeaderTaps>();
        view->setDelegate(taps);
        view->setNameStr("Lina");
        // "88" is set first so the empty case has an earlier id to keep.
        view->setIdStr("88");
        view->setIdStr(c.id);
        EXPECT_EQ(view->idLabel()->text(), c.shown);
        // The follow button is tapped first and then the columns 0, 1 and 2, so the expected order
        // is follow, left, centre, right.
        ui::testing::sendControlEvent(*view->followBtn(), ui::ControlEvent::TouchUpInside);
        for (int col = 0; col < 3; ++col)
            ui::testing::sendControlEvent(*column(*view, col), ui::ControlEvent::TouchUpInside);
        const std::string p = c.passed;
        EXPECT_EQ(taps->taps, (std::vector<std::string>{"follow " + p, "left " + p, "centre " + p,
                                                        "right " + p}));
        view->removeFromSuperview();
    }
}

TEST_F(UserInfoViewTest, IdSitsUnderTheNameAndTheCityFollowsIt) {
    auto view = make(true);
    view->setNameStr("Lina");
    view->setIdStr("ID:1001");
    view->setCityStr("广州");
    const auto name = view->nameLabel()->frame();
    const auto id = view->idLabel()->frame();
    // The id starts 36 design units plus the name's height plus 10 units from the top; with unit_
    // 0.5 that is 18 + name height + 5 points.
    EXPECT_FLOAT_EQ(id.y(), 36 * unit_ + name.height() + 10 * unit_);
    EXPECT_FLOAT_EQ(id.x(), 250 * unit_);
    EXPECT_GT(id.width(), 0);
    // The city starts 41 units right of the id's right edge and the divider 20 units right of it,
    // level with the city's middle.
    EXPECT_FLOAT_EQ(view->cityLabel()->frame().x(), id.maxX() + 41 * unit_);
    EXPECT_FLOAT_EQ(view->idCityLineImgView()->frame().x(), id.maxX() + 20 * unit_);
    EXPECT_FLOAT_EQ(view->idCityLineImgView()->frame().midY(), view->cityLabel()->frame().midY());
}

TEST_F(UserInfoViewTest, BadgeBesideTheNameByCardKind) {
    struct Case {
        bool modelCard;
        bool isMan;
        const char* grade;    // nullptr: not set
        const char* picture;  // nullptr: none
    };
    // Model cards show the sex badge; other cards show a grade badge only for a known grade, here
    // 2, and nothing for 4 or for an empty grade.
    const std::vector<Case> cases = {
        {true, true, nullptr, "IsMan.png"},
        {true, false, nullptr, "IsWomen.png"},
        {false, true, nullptr, nullptr},  // the sex badge belongs to model cards
        {false, false, "2", "UserinfoGradeV2.png"},
        {false, false, "4", nullptr},
        {false, false, "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.modelCard << c.isMan << (c.grade ? c.grade : "-"));
        auto view = make(c.modelCard);
        view->setNameStr("Lina");
        view->setIsMan(c.isMan);
        if (c.grade) view->setCreditGradeStr(c.grade);
        EXPECT_EQ(view->gradeImgView()->image(),
                  c.picture ? gfx::Image::named(c.picture) : nullptr);
        // The position is checked also when a grade is set but has no picture, so the badge frame
        // follows the name even when it is empty.
        if (c.picture || c.grade) {
            const auto name = view->nameLabel()->frame();
            const auto badge = view->gradeImgView()->frame();
            EXPECT_FLOAT_EQ(badge.x(), name.maxX() + 10 * unit_);
            EXPECT_FLOAT_EQ(badge.midY(), name.midY());
        }
    }
}

// An unknown grade "9" set after "3" leaves the V3 picture in place.
TEST_F(UserInfoViewTest, UnknownGradeKeepsTheBadgeShown) {
    auto view = make(false);
    view->setNameStr("Lina");
    view->setCreditGradeStr("3");
    view->setCreditGradeStr("9");
    EXPECT_EQ(view->gradeImgView()->image(), gfx::Image::named("UserinfoGradeV3.png"));
}

TEST_F(UserInfoViewTest, FollowStatesShowTheirPictures) {
    struct Case {
        int state;
        const char* normal;
        const char* pressed;
    };
    // States 0 to 2 each have a normal and a pressed picture; 3 and -1 leave both unset.
    const std::vector<Case> cases = {
        {0, "NoFollowNormal.png", "NoFollowHover.png"},
        {1, "BeFollowNormal.png", "BeFollowHover.png"},
        {2, "EachOtherFollowNormal.png", "EachOtherFollowHover.png"},
        {3, nullptr, nullptr},
        {-1, nullptr, nullptr},
    };
    auto view = make(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // Each case starts from state 1, so the unknown states are checked to clear the pictures
        // shown before.
        view->setFollowType(1);
        view->setFollowType(c.state);
        const auto picture = [](const char* name) {
            return name ? gfx::Image::named(name) : nullptr;
        };
        EXPECT_EQ(view->followBtn()->imageForState(ui::ControlState::Normal), picture(c.normal));
        EXPECT_EQ(view->followBtn()->imageForState(ui::ControlState::Highlighted),
                  picture(c.pressed));
        if (c.normal) {
            EXPECT_TRUE(view->followBtn()->imageForState(ui::ControlState::Normal));
        }
    }
}

TEST_F(UserInfoViewTest, HeadIsRedrawnOnAnyAnnouncementFromAnyThread) {
    const std::string head = "https://img.zorvan.example/head/1001.jpg";
    auto view = make(true);
    view->setHeadImgStr(head);
    // The announcement names another picture: any announcement redraws the head.
    const auto announce = [] {
        std::thread worker([] {
            fnd::NotificationCenter::defaultCenter().post(
                net_word_img_down_load::kPictureWrittenNotification);
        });
        worker.join();
        fnd::RunLoop::main().drainTasks();
    };
    // The head's file has not been written yet, so the first announcement leaves the head without
    // an image.
    announce();
    EXPECT_FALSE(view->headImgView()->image());  // the default head shows through

    // Once the file exists, the same announcement with no address in it loads the picture.
    writePicture(head, gfx::Color::rgb255(200, 120, 90));
    announce();
    EXPECT_TRUE(view->headImgView()->image());
}

// Without a picture the head shows the grey person on the light disc of every round head; with
// one, the picture fills the circle. Outside the circle the head's frame stays white.
TEST_F(UserInfoViewTest, DefaultHeadIsAPersonOnARoundGround) {
    struct Case {
        bool picture;
        gfx::Rgba8 inside;  // near the top of the circle, above the person's head
    };
    // Without a picture the point should be the light grey of the disc; with one, the colour
    // written into the file.
    const std::vector<Case> cases = {{false, {225, 225, 228, 255}}, {true, {200, 120, 90, 255}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        const std::string head = "https://img.zorvan.example/head/look.jpg";
        if (c.picture) writePicture(head, gfx::Color::rgb255(200, 120, 90));
        auto view = make(true);
        view->setHeadImgStr(head);
        view->reloadHeadImage();
        // Rendered at scale 2, so one point is two pixels.
        auto shot = ui::render(*view, 2);
        ASSERT_TRUE(shot);
        // Head frame at (30, 30) units, 160 wide; points in units, pixels at scale 2.
        const auto at = [&](float x, float y) {
            return shot->pixel(int((30 + x) * unit_ * 2), int((30 + y) * unit_ * 2));
        };
        // (80, 12) is the middle of the 160-wide head near its top, and (4, 4) is a corner outside
        // the circle; with unit_ 0.5 the first is pixel (110, 42). The limit of 3 per channel
        // allows small colour differences.
        const gfx::Rgba8 top = at(80, 12), corner = at(4, 4);
        EXPECT_NEAR(top.r, c.inside.r, 3);
        EXPECT_NEAR(top.g, c.inside.g, 3);
        EXPECT_NEAR(top.b, c.inside.b, 3);
        EXPECT_EQ(corner, (gfx::Rgba8{255, 255, 255, 255}));
        view->removeFromSuperview();
    }
}

// The view is destroyed before the post; the test only needs the post and the drain to finish with
// no header alive.
TEST_F(UserInfoViewTest, ReleasedHeaderIgnoresLaterAnnouncements) {
    auto view = make(true);
    std::weak_ptr<UserInfoView> weak = view;
    view->removeFromSuperview();
    view.reset();
    EXPECT_TRUE(weak.expired());
    fnd::NotificationCenter::defaultCenter().post(
        net_word_img_down_load::kPictureWrittenNotification);
    fnd::RunLoop::main().drainTasks();
}

}  // namespace
}  // namespace zorvan::testing
