// The chat picker's preview: page counter, marks taken off and put back, the send label, and
// the marks handed back or sent.
#include "sections/chat/scan_pick_img_ctl.h"

#include <gtest/gtest.h>

#include "chat_screen_fixture.h"
#include "gfx/pango_text_measurer.h"
#include "support/screens.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/render.h"
#include "ui/table_view.h"
#include "ui/testing.h"

namespace zorvan::testing {
namespace {

// Stands in for the preview's delegate and keeps every mark vector it is given, in call order:
// `back` gets the vectors handed back through the left bar button and `sent` gets the ones passed
// on by the send button.
class Picker : public scan_picker_delegate, public fnd::Object {
  public:
    void scan_picker_with_pick_array(const std::vector<bool>& marks) override {
        back.push_back(marks);
    }
    void scan_picker_send_with_array(const std::vector<bool>& marks) override {
        sent.push_back(marks);
    }
    std::vector<std::vector<bool>> back, sent;
};

class PicturePreviewTest : public ChatScreenTest {
  protected:
    // Builds a fresh preview showing `count` cropped work pictures, one from each of the first
    // `count` fixture people, so `count` must not exceed that list's size. The picker is set as
    // delegate before `show_picker`, and the preview is laid out in the window before any test
    // reads its header or labels.
    void open(int count) {
        picker_ = fnd::make<Picker>();
        preview_ = fnd::make<scan_pick_img_ctl>();
        preview_->pick_delegate = picker_;
        preview_->view()->setFrame(window_->bounds());
        std::vector<gfx::ImagePtr> pictures;
        for (int i = 0; i < count; ++i)
            pictures.push_back(fixturePictureCropped(
                "work-" + fixturePeople()[std::size_t(i)].id + "-1.jpg", {300, 200}));
        preview_->show_picker(pictures);
        window_->addSubview(preview_->view());
        window_->layoutIfNeeded();
    }
    std::string title() const { return preview_->header()->titleLabel()->text(); }
    // Flips the mark on the page now showing, through the right bar button; the sender is null.
    void toggle() { preview_->qiv_scan_pick_bar_select_right(nullptr); }
    // Moves one page right, then advances the test clock half a second before the counter is read.
    void next() {
        preview_->table()->scroll_to_right();
        ui::testing::advance(0.5);
    }

    std::shared_ptr<Picker> picker_;
    std::shared_ptr<scan_pick_img_ctl> preview_;
};

// All three pictures start marked, so the label reads "发送(3)". Each toggle unmarks the page
// showing: 3 → 2 → 1, and at zero the label drops its count and send is disabled. A hand-back then
// passes all three marks as false.
TEST_F(PicturePreviewTest, UnmarkingAllDisablesSendAndBackHandsNoPicture) {
    open(3);
    EXPECT_EQ(title(), "1/3");
    EXPECT_EQ(preview_->sendLabel()->text(), "发送(3)");
    const std::vector<std::string> labels = {"发送(2)", "发送(1)", "发送"};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) next();
        EXPECT_EQ(title(), std::to_string(i + 1) + "/3");
        toggle();
        EXPECT_EQ(preview_->sendLabel()->text(), labels[i]);
    }
    EXPECT_FALSE(preview_->sendButton()->isEnabled());
    // Past the last page nothing moves.
    next();
    EXPECT_EQ(title(), "3/3");
    preview_->qiv_scan_pick_bar_select_left();
    EXPECT_EQ(picker_->back, (std::vector<std::vector<bool>>{{false, false, false}}));
}

// Unmarking page 2 gives {true, false, true}. Handing back does not close the preview, since two
// more toggles on the same page cancel out. So the one hand-back and the one send carry the same
// marks.
TEST_F(PicturePreviewTest, MarksPutBackAndSentInOrder) {
    open(3);
    next();
    toggle();
    EXPECT_EQ(preview_->sendLabel()->text(), "发送(2)");
    preview_->qiv_scan_pick_bar_select_left();
    toggle();
    toggle();
    ASSERT_TRUE(ui::testing::tap(*preview_->sendButton()));
    EXPECT_EQ(picker_->back, (std::vector<std::vector<bool>>{{true, false, true}}));
    EXPECT_EQ(picker_->sent, (std::vector<std::vector<bool>>{{true, false, true}}));
}

// The page is the offset divided by the page width, rounded down and capped at the last page.
// Width−1 stays on page 1 and width+1 is page 2. Five widths still reads 3/3, and zero returns to
// 1/3.
TEST_F(PicturePreviewTest, CounterFollowsTheDragByWholePageWidths) {
    open(3);
    auto table = preview_->table()->tableView();
    const float width = preview_->table()->bounds().width();
    struct Case {
        float offset;
        std::string title;
    };
    const std::vector<Case> cases = {
        {width - 1, "1/3"}, {width + 1, "2/3"}, {2 * width + 10, "3/3"},
        {5 * width, "3/3"}, {0, "1/3"},
    };
    for (const auto& c : cases) {
        table->setContentOffset({0, c.offset});
        EXPECT_EQ(title(), c.title) << c.offset;
    }
}

// Renders with Pango text measurement so the Chinese labels are drawn, and stores the screen's
// picture.
TEST_F(PicturePreviewTest, PreviewPicture) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    open(3);
    next();
    toggle();
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("chat_picture_preview.png")));
}

}  // namespace
}  // namespace zorvan::testing
