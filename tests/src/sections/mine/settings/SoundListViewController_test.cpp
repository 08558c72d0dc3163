// The list of the system's interface sounds: what it finds and what a tap plays.
#include "sections/mine/settings/SoundListViewController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "fnd/file.h"
#include "media/system_sound.h"
#include "settings_fixture.h"
#include "ui/label.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

namespace fs = std::filesystem;

class SoundListTest : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // Clears the log of played sounds so that each test sees only its own plays.
        media::SystemSound::reset();
        // Fourteen files: some at the top level and some in folders up to two levels deep.
        for (const char* name :
             {"Tock.caf", "photoShutter.caf", "nano/Alarm_Nightstand.caf",
              "nano/deep/VoiceOver_Click.caf", "SIMToolkit/SMSReceived.caf", "begin_record.caf",
              "keyboard_press.caf", "lock.caf", "low_power.caf", "mail-sent.caf", "new-mail.caf",
              "payment_success.caf", "ReceivedMessage.caf", "SentMessage.caf"}) {
            fs::create_directories(fs::path(sounds_.file(name)).parent_path());
            // The files only need to exist; their content is a short placeholder.
            fnd::file::writeAtomic(sounds_.file(name), "caff");
        }
        // A link to a folder. The count of 14 below shows that neither the link nor the files
        // reached through it are listed.
        fs::create_directory_symlink(sounds_.file("nano"), sounds_.file("link_to_nano"));
        // Points the list at the temporary folder, replacing any value already set.
        setenv("ZORVAN_SYSTEM_SOUNDS", sounds_.path().c_str(), 1);
    }
    void TearDown() override {
        // Removes the variable so that later tests do not read this folder.
        unsetenv("ZORVAN_SYSTEM_SOUNDS");
        media::SystemSound::reset();
        SettingsTest::TearDown();
    }
    std::shared_ptr<SoundListViewController> open() {
        auto list = fnd::make<SoundListViewController>();
        show(list);
        return list;
    }

    TempDir sounds_;
};

TEST_F(SoundListTest, ListsEveryFileBelowTheFolderAndATapPlaysIt) {
    auto list = open();
    const auto& files = list->audioFileList();
    ASSERT_EQ(files.size(), 14u) << "folders and the link to a folder are not rows";
    // A folder's files come where the folder comes, in name order.
    EXPECT_EQ(files[0], sounds_.file("ReceivedMessage.caf"));
    EXPECT_EQ(files[1], sounds_.file("SIMToolkit/SMSReceived.caf"));
    const auto nano =
        std::find(files.begin(), files.end(), sounds_.file("nano/Alarm_Nightstand.caf"));
    ASSERT_NE(nano, files.end());
    // Inside "nano", the file "Alarm_Nightstand.caf" sorts before the folder "deep", so the file
    // inside "deep" comes right after it.
    EXPECT_EQ(*(nano + 1), sounds_.file("nano/deep/VoiceOver_Click.caf"));
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 14);

    auto cell = list->tableView()->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), SoundListViewController::kCellId);
    // The row shows only the file's name, while the list entry keeps the full path.
    EXPECT_EQ(cell->textLabel()->text(), "SMSReceived.caf");
    ASSERT_TRUE(ui::testing::tap(*cell));
    // A single tap plays the file once as a system sound, using its full path.
    const auto played = media::SystemSound::played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].kind, media::PlayedSound::Kind::SystemSound);
    EXPECT_EQ(played[0].name, sounds_.file("SIMToolkit/SMSReceived.caf"));
}

TEST_F(SoundListTest, AMissingFolderGivesAnEmptyList) {
    // Points the variable at a path that was never created.
    setenv("ZORVAN_SYSTEM_SOUNDS", sounds_.file("gone").c_str(), 1);
    auto list = open();
    EXPECT_TRUE(list->audioFileList().empty());
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0);
}

TEST_F(SoundListTest, SoundListPicture) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    auto list = open();
    settle();
    window_->layoutIfNeeded();
    EXPECT_EQ(list->tableView()->frame(), window_->bounds());
    // At least 12 rows must be visible on the 568-point window for the picture to be useful.
    EXPECT_GE(list->tableView()->indexPathsForVisibleRows().size(), 12u);
    picture("sound_list.png");
}

}  // namespace
}  // namespace zorvan::testing
