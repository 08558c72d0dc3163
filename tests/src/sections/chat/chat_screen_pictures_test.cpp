// Pictures of the chat screen as a user sees it, from fixture rows: the conversation with both
// sides and every kind, recording, and the overlay of messages awaiting confirmation.
#include <gtest/gtest.h>

#include <algorithm>

#include "chat_screen_fixture.h"
#include "fnd/date.h"
#include "fnd/file.h"
#include "gfx/pango_text_measurer.h"
#include "net/reachability.h"
#include "sections/chat/GRMsgConfirmView.h"
#include "sections/chat/Quillan.h"
#include "sections/chat/QuillanCell.h"
#include "sections/chat/message_view_ctl_new.h"
#include "service/chat/chet_info_db.h"
#include "service/local_picture.h"
#include "service/net_word_img_down_load.h"
#include "support/fixture_people.h"
#include "support/screens.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/render.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

class ChatScreenPicturesTest : public ChatScreenTest {
  protected:
    void SetUp() override {
        ChatScreenTest::SetUp();
        net::Reachability::setOverride(net::NetworkState::WiFi);
    }
    void TearDown() override {
        screen_.reset();
        net_word_img_down_load::share_instance()->set_wait_for_check_msg_dic(Json::object());
        net::Reachability::clearOverride();
        ChatScreenTest::TearDown();
    }
    // A shared fixture photograph cut to the picture's shape, stored as a chat picture.
    static void picture(const std::string& name, gfx::Size size, const std::string& photo) {
        auto image = fixturePictureCropped(photo, size);
        ASSERT_TRUE(image);
        ASSERT_TRUE(fnd::file::createDirectories(local_picture::chat_folder()));
        ASSERT_TRUE(image->writePNG(fnd::file::join(local_picture::chat_folder(), name)));
    }
    static void row(bool mine, double ago, const std::string& text, int state = 0,
                    const std::string& pic = "", const std::string& mp3 = "",
                    const std::string& type = "normal") {
        chet_message_row r;
        r.send_id = mine ? kOwn : kPartner;
        r.rec_id = mine ? kPartner : kOwn;
        r.content = text;
        r.pic = pic.empty() ? "" : (mine ? "s" + pic : pic);
        r.big_url = pic;
        r.mp3 = mp3;
        r.send_time = fnd::date::format(fnd::Clock::nowSeconds() - ago);
        r.state = state;
        r.type = type;
        r.is_me = mine ? "1" : "0";
        if (type == "card") {
            r.url = "http://a.example/order";
            r.card_style = "1";
            r.card_title = "订单详情";
            r.card_text1 = "外景人像拍摄已确认";
            r.card_text2 = "¥800";
        }
        ASSERT_TRUE(chet_info_db::insert_chet_db_all_info(r));
    }
    static const FixturePerson& partner() { return fixturePeople()[1]; }
    void conversationFixture() {
        // The partner is a model of the fixtures, named and pictured as the demo shows her.
        named(kPartner, partner().name, partner().city);
        headPicture(kPartner, 1);
        headPicture(kOwn, 5);
        picture(local_picture::name("shttp://m.example/beach.jpg"), {160, 120}, "event-502.jpg");
        picture(local_picture::name("http://m.example/beach.jpg"), {160, 120}, "event-502.jpg");
        picture("s20261212100500.jpg", {90, 120}, "work-1002-1.jpg");
        ASSERT_TRUE(chet_info_db::insert_voice_file_name_time(
            local_picture::name("http://m.example/hello.spx"), 3));
        ASSERT_TRUE(chet_info_db::insert_voice_file_name_time("20261212101000.ogg", 12));
        row(false, 3600, "你好 /憨笑 明天下午的拍摄还可以吗?");
        row(true, 3590, "可以的 /强 我两点到");
        row(false, 3000, "", 0, "", "http://m.example/hello.spx");
        row(true, 2990, "", 0, "", "20261212101000.ogg");
        row(true, 2980, "地点发你了", 2);
        row(true, 2970, "收到了吗", 1);
        row(false, 1200, "", 0, "http://m.example/beach.jpg");
        row(true, 1190, "", 0, "20261212100500.jpg");
        row(false, 600, "", 0, "", "", "card");
        row(false, 590, "系统通知: 订单已生成, 点此查看", 0, "", "", "notify");
        net_word_img_down_load::share_instance()->set_wait_for_check_msg_dic(
            {{kPartner, Json::array({{{"str", "5月20日 外景人像拍摄 ¥800"}, {"url", "u1"}},
                                     {{"str", "5月28日 棚拍 ¥1200"}, {"url", "u2"}}})}});
    }
    void open() {
        screen_ = std::make_shared<message_view_ctl_new>();
        screen_->init_with_rec_id_with_send_id_with_name(kPartner, kOwn, partner().name);
        screen_->view()->setFrame(window_->bounds());
        window_->addSubview(screen_->view());
        window_->layoutIfNeeded();
        drain();
        clock_->advance(0.5);
        drain();
        window_->layoutIfNeeded();
    }
    gfx::ImagePtr write(const std::string& name) {
        auto picture = ui::render(*window_);
        EXPECT_TRUE(picture);
        if (picture) {
            EXPECT_TRUE(picture->writePNG(screenPath(name)));
        }
        return picture;
    }

    gfx::ScopedTextMeasurer pango_{std::make_shared<gfx::PangoTextMeasurer>()};
    std::shared_ptr<message_view_ctl_new> screen_;
};

TEST_F(ChatScreenPicturesTest, Conversation) {
    conversationFixture();
    open();
    ASSERT_EQ(screen_->model()->get_bubble_count(), 10);
    EXPECT_FALSE(screen_->confirmBanner()->isHidden());
    auto table = screen_->bubbleTable();
    table->setContentOffset(table->minimumContentOffset());
    table->layoutIfNeeded();
    write("chat_screen.png");
    // Wherever the table is scrolled, the awaiting tag covers neither a time label nor a head.
    const gfx::Rect tag = screen_->confirmBanner()->frame();
    const auto expectClearOfTheTag = [&] {
        for (const auto& shown : table->visibleCells()) {
            auto bubble = std::dynamic_pointer_cast<QuillanCell>(shown);
            if (!bubble) continue;
            for (const std::shared_ptr<ui::View>& part : std::vector<std::shared_ptr<ui::View>>{
                     bubble->headerLabel(), bubble->header_image_view()}) {
                if (part->isHidden()) continue;
                gfx::Rect seen = part->convertRect_toView(part->bounds(), screen_->view().get());
                // What the table clips away is not seen.
                seen = seen.intersection(
                    table->convertRect_toView(table->bounds(), screen_->view().get()));
                EXPECT_FALSE(!seen.isEmpty() && seen.intersects(tag)) << seen.y();
            }
        }
    };
    expectClearOfTheTag();
    // The unplayed mark stands beside received voice only.
    int marks = 0;
    for (const auto& shown : table->visibleCells()) {
        auto bubble = std::dynamic_pointer_cast<QuillanCell>(shown);
        if (!bubble || !bubble->dataInternal() || !bubble->dataInternal()->data) continue;
        const bool theirs = bubble->dataInternal()->data->type == NSBubbleData::kTheirs;
        if (!bubble->round_img_view()->isHidden()) {
            EXPECT_TRUE(theirs);
            ++marks;
        }
    }
    EXPECT_EQ(marks, 1);
    table->setContentOffset(table->maximumContentOffset());
    table->layoutIfNeeded();
    expectClearOfTheTag();
    auto bottom = write("chat_screen-bottom.png");
    ASSERT_TRUE(bottom);
    // The tag sits on a strip of the bar's colour, so a message scrolled up to the table's top
    // is cut by the strip's edge across the screen, not by the tag.
    const float tableTop = table->convertRect_toView(table->bounds(), nullptr).minY();
    EXPECT_EQ(bottom->pixel(40, int(tableTop * 2) - 4), (gfx::Rgba8{250, 250, 250, 255}));
}

TEST_F(ChatScreenPicturesTest, RecordingAndAwaitingOverlay) {
    conversationFixture();
    open();
    screen_->voiceTooltip()->setHidden(false);
    screen_->audioRecordAndUploadServiceChangePeakPower(0.7f);
    auto recording = write("chat_voice_recording.png");
    ASSERT_TRUE(recording);
    // Nothing behind the recording picture reads through it: inside its rounded corners every
    // pixel is a grey of the picture (its ground, microphone, bars and notice), none takes a
    // colour from the bubbles and cards below.
    auto tooltip = screen_->voiceTooltip();
    const gfx::Rect box = tooltip->convertRect_toView(tooltip->bounds(), nullptr).inset(12, 12);
    const float s = float(recording->pixelWidth()) / window_->bounds().width();
    int tinted = 0;
    for (int y = int(box.minY() * s); y < int(box.maxY() * s); ++y)
        for (int x = int(box.minX() * s); x < int(box.maxX() * s); ++x) {
            const gfx::Rgba8 p = recording->pixel(x, y);
            const int high = std::max({p.r, p.g, p.b}), low = std::min({p.r, p.g, p.b});
            if (high - low > 8) ++tinted;
        }
    EXPECT_EQ(tinted, 0);
    screen_->voiceTooltip()->setHidden(true);

    screen_->message_confirm();
    auto overlay = write("chat_confirm_overlay.png");
    ASSERT_TRUE(overlay);
    // The veil dims the status strip as it dims the bar below it.
    for (int y : {10, 30, 100})
        EXPECT_LT(overlay->pixel(20, y).r, 160) << y;
}

}  // namespace
}  // namespace zorvan::testing
