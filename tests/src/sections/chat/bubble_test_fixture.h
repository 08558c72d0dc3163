#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fnd/file.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "gfx/context.h"
#include "net/reachability.h"
#include "platform/ui/ui_test.h"
#include "sections/chat/NSBubbleData.h"
#include "sections/chat/NSBubbleDataInternal.h"
#include "sections/chat/Quillan.h"
#include "sections/chat/QuillanCell.h"
#include "service/chat/chet_info_db.h"
#include "service/local_picture.h"
#include "service/net_word_img_down_load.h"
#include "service/net_work_fun.h"
#include "support/fixture_people.h"
#include "ui/image_view.h"
#include "ui/testing.h"

namespace zorvan::testing {

// Bubbles on a 320-point screen (one design unit is half a point) with the fixed text metrics
// (a narrow character is half the font size wide, a wide one the font size; a line is 1.2
// times the size), a fresh chat database and fresh service singletons.
class BubbleTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        net::Reachability::setOverride(net::NetworkState::Mobile);
        net_work_fun::release_instance();
        net_word_img_down_load::release_instance();
        ASSERT_TRUE(chet_info_db::create_chet_db());
        fnd::file::createDirectories(local_picture::chat_folder());
        auto& center = fnd::NotificationCenter::defaultCenter();
        observer_ = fnd::make<fnd::Object>();
        center.addObserver(
            observer_, net_word_img_down_load::kPictureRequestNotification,
            [this](const fnd::Notification& n) { requests.push_back(n.value); }, nullptr);
    }
    void TearDown() override {
        observer_.reset();
        chet_info_db::close_connections();
        net_work_fun::release_instance();
        net_word_img_down_load::release_instance();
        net::Reachability::clearOverride();
        UiTest::TearDown();
    }

    // A bubble record: text, small and big picture, voice, label, side, state, kind.
    static std::shared_ptr<NSBubbleData> bubble(const std::string& text, int side,
                                                const std::string& img = "",
                                                const std::string& mp3 = "",
                                                std::optional<std::string> date = std::nullopt,
                                                int state = 0, const std::string& kind = "normal") {
        return NSBubbleData::dataWithText(text, img, img.empty() ? "" : "big_" + img, mp3, date,
                                          side, state, kind, "http://a.example/u", "key-" + text,
                                          "", 0);
    }
    // A photograph of the fixtures cropped to the size, written into the chat media folder under
    // the name.
    static void writePicture(const std::string& name, gfx::Size size) {
        const auto& p = fixturePeople()[std::hash<std::string>{}(name) % fixturePeople().size()];
        auto photo = fixturePictureCropped("work-" + p.id + "-1.jpg", size);
        ASSERT_TRUE(photo);
        ASSERT_TRUE(photo->writePNG(fnd::file::join(local_picture::chat_folder(), name)));
    }
    // A cell 320 wide in the window, laid out from the record measured as the table does.
    std::shared_ptr<QuillanCell> cellFor(const std::shared_ptr<NSBubbleData>& data) {
        auto record = Quillan::measure(data, 320);
        auto cell = QuillanCell::create(Quillan::kCellIdentifier);
        cell->setFrame({0, 0, 320, record->height});
        cell->setDataInternal(record);
        window().addSubview(cell);
        cell->layoutIfNeeded();
        return cell;
    }
    static void expectNear(const gfx::Rect& actual, const gfx::Rect& expected) {
        EXPECT_NEAR(actual.x(), expected.x(), 0.01) << "x";
        EXPECT_NEAR(actual.y(), expected.y(), 0.01) << "y";
        EXPECT_NEAR(actual.width(), expected.width(), 0.01) << "width";
        EXPECT_NEAR(actual.height(), expected.height(), 0.01) << "height";
    }
    static int overlayCount(ui::View& view) {
        int n = 0;
        for (const auto& sub : view.subviews()) {
            if (sub->tag() == QuillanCell::kOverlayTag) ++n;
            n += overlayCount(*sub);
        }
        return n;
    }

    std::vector<nlohmann::json> requests;

  private:
    std::shared_ptr<fnd::Object> observer_;
};

}  // namespace zorvan::testing
