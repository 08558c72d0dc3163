// The notification page: the push state and the two switches of the new-message signal.
#include "sections/mine/settings/notify_set_view_ctl.h"

#include <gtest/gtest.h>

#include "fnd/user_defaults.h"
#include "settings_fixture.h"
#include "ui/label.h"
#include "ui/switch.h"
#include "ui/table_view.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

class NotifyPageTest : public SettingsTest {
  protected:
    // Any earlier page's view is taken off the window before a fresh controller is built, so only
    // one page's rows are ever on screen. The back delegate is the fixture's recording navigation.
    std::shared_ptr<notify_set_view_ctl> open() {
        if (page_) page_->view()->removeFromSuperview();
        page_ = fnd::make<notify_set_view_ctl>();
        page_->setBack_delegate(nav_);
        show(page_);
        return page_;
    }
    // All rows are in section 0. The cell can be null, and the callers below check for that before
    // looking up tags.
    std::shared_ptr<ui::TableViewCell> row(int r) {
        return page_->tbl_view()->cellForRowAtIndexPath({0, r});
    }
    std::shared_ptr<ui::Switch> toggle(int r) {
        auto cell = row(r);
        // Row 4 is looked up by the sound tag and every other row by the vibrate tag. Rows without
        // a visible switch therefore return the vibrate switch, which the rows test expects to be
        // hidden.
        int tag =
            r == 4 ? notify_set_view_ctl::kSoundSwitchTag : notify_set_view_ctl::kVibrateSwitchTag;
        return cell ? std::dynamic_pointer_cast<ui::Switch>(cell->viewWithTag(tag)) : nullptr;
    }
    // The push status label is read only from row 1.
    std::shared_ptr<ui::Label> status() {
        auto cell = row(1);
        return cell ? std::dynamic_pointer_cast<ui::Label>(
                          cell->viewWithTag(notify_set_view_ctl::kStatusTag))
                    : nullptr;
    }
    // Writes both stored values directly. A test can then set what the page reads when it opens,
    // or change them behind the page's back.
    static void store(int shake, int sound) {
        auto& d = fnd::UserDefaults::standard();
        d.set("shake_setting", shake);
        d.set("sound_setting", sound);
    }

    std::shared_ptr<notify_set_view_ctl> page_;
};

TEST_F(NotifyPageTest, PushStateIsShownReadOnly) {
    struct Case {
        const char* name;
        nlohmann::json token;  // "kitrel_token_key_static"; null: never received
        const char* shown;
    };
    // A missing token and a false token show the same off text. Only true shows the on text.
    const std::vector<Case> cases = {{"never received", nullptr, "未开启"},
                                     {"received", true, "已开启"},
                                     {"off", false, "未开启"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fnd::UserDefaults::standard().set("kitrel_token_key_static", c.token);
        open();
        ASSERT_TRUE(status());
        EXPECT_FALSE(status()->isHidden());
        EXPECT_EQ(status()->text(), c.shown);
        // The page only reads the token key: the stored value is unchanged after it opens.
        EXPECT_EQ(fnd::UserDefaults::standard().object("kitrel_token_key_static"), c.token);
    }
}

TEST_F(NotifyPageTest, RowsShowOnlyTheirOwnParts) {
    store(1, 0);
    open();
    ASSERT_EQ(page_->tbl_view()->numberOfRowsInSection(0), 6);
    for (int r = 0; r < 6; ++r) {
        SCOPED_TRACE(r);
        auto cell = row(r);
        ASSERT_TRUE(cell);
        // Every row carries all the tagged parts, and only their visibility differs. The status
        // shows only in row 1, the text in every row but row 0, and a switch only in rows 3 and 4.
        EXPECT_EQ(cell->viewWithTag(notify_set_view_ctl::kStatusTag)->isHidden(), r != 1);
        EXPECT_EQ(cell->viewWithTag(notify_set_view_ctl::kTextTag)->isHidden(), r == 0);
        const bool hasSwitch = r == 3 || r == 4;
        auto s = toggle(r);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->isHidden(), !hasSwitch);
    }
    // With store(1, 0), row 3 (shake) is on and row 4 (sound) is off.
    EXPECT_TRUE(toggle(3)->isOn());
    EXPECT_FALSE(toggle(4)->isOn());
    EXPECT_EQ(page_->topBar()->titleLabel()->text(), "系统设置");
}

TEST_F(NotifyPageTest, EachChangeWritesBothSettingsAtOnce) {
    store(1, 1);
    open();
    struct Case {
        int row;
        int shake, sound;
    };
    // Starting from 1,1: tapping row 4 gives 1,0, then row 3 gives 0,0, then row 4 again gives
    // 0,1. Each write must take both values from the switches, not from the 7s written just
    // before.
    const std::vector<Case> cases = {{4, 1, 0}, {3, 0, 0}, {4, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Another writer changed a setting meanwhile: the page writes what it shows.
        store(7, 7);
        ASSERT_TRUE(ui::testing::tap(*toggle(c.row)));
        // The virtual clock is advanced so any deferred write can run. The checks then read
        // through a fresh standard defaults instead of the one the page wrote to.
        clock_->advance(1);
        fnd::UserDefaults::resetStandard();
        EXPECT_EQ(fnd::UserDefaults::standard().integer("shake_setting"), c.shake);
        EXPECT_EQ(fnd::UserDefaults::standard().integer("sound_setting"), c.sound);
    }
    // Reopened, the page shows what was stored.
    open();
    EXPECT_FALSE(toggle(3)->isOn());
    EXPECT_TRUE(toggle(4)->isOn());
}

TEST_F(NotifyPageTest, NotificationSettingsPicture) {
    // The real text metrics are used for the picture, with sound off and the push token present.
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    store(1, 0);
    fnd::UserDefaults::standard().set("kitrel_token_key_static", true);
    open();
    picture("notification_settings.png");
}

}  // namespace
}  // namespace zorvan::testing
