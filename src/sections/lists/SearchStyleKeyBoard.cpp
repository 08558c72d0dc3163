/*
 * Draws a grid of tappable style tags from a list of names, plus a full-width button row
 * underneath. Rebuilding clears every subview and lays out labels, the button, the frame lines and
 * the row and column separator images again. A tap on a tag sends that tag's text to the weakly
 * held delegate, and the button asks the delegate for another batch. Nothing is sent once the
 * delegate is gone.
 */
#include "sections/lists/SearchStyleKeyBoard.h"

#include "gfx/image.h"
#include "kit/create_active_factory.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {
namespace {

// The level is on a 0–255 scale and is applied to all three channels. For example, 210 gives about
// 0.82 for each.
gfx::Color keyBoardGrey(float level) {
    return gfx::Color::rgba(level / 255.f, level / 255.f, level / 255.f, 1);
}

std::shared_ptr<ui::View> keyBoardLine(const gfx::Rect& frame) {
    auto line = fnd::make<ui::View>(frame);
    line->setBackgroundColor(keyBoardGrey(210));
    return line;
}

std::shared_ptr<ui::ImageView> keyBoardPiece(const char* picture, float x, float y, float w,
                                             float h) {
    // The piece's frame is given in the same units as the cell constants and is passed through
    // set_sub_frame, as the tag labels are.
    auto piece = fnd::make<ui::ImageView>(create_active_factory::set_sub_frame({x, y, w, h}));
    piece->setImage(gfx::Image::named(picture));
    return piece;
}

}  // namespace

std::shared_ptr<SearchStyleKeyBoard> SearchStyleKeyBoard::create(const gfx::Rect& frame) {
    auto board = fnd::make<SearchStyleKeyBoard>();
    board->setFrame(frame);
    return board;
}

void SearchStyleKeyBoard::setStyleNameArray(const std::vector<std::string>& names) {
    // An empty list leaves both the stored names and the drawn tags as they were.
    if (names.empty()) return;
    styleNameArray_ = names;
    setContentWithStyleNameArray(names);
}

void SearchStyleKeyBoard::setContentWithStyleNameArray(const std::vector<std::string>& names) {
    // Every subview is removed, lines and button included, so repeated calls never stack old tags
    // under new ones.
    while (!subviews().empty())
        subviews().back()->removeFromSuperview();
    const int n = static_cast<int>(names.size());
    const int columns = numberOfColumns_;
    // This is a ceiling division. For example, 7 names in 3 columns give (7−1)/3+1 = 3 rows.
    numberOfRows_ = (n - 1) / columns + 1;
    const float width = frame().size.width;

    for (int index = 0; index < n; ++index) {
        // Tags fill the grid row by row. For example, index 4 falls in row 1, column 1.
        const int row = index / columns, column = index % columns;
        auto tag = fnd::make<ui::Label>(create_active_factory::set_sub_frame(
            {kCellWidth * column, kCellHeight * row, kCellWidth, kCellHeight}));
        tag->setTag(kTagBase + index);
        tag->setText(names[index]);
        tag->setTextAlignment(gfx::TextAlignment::Center);
        tag->setTextColor(keyBoardGrey(51));
        tag->setFont(gfx::Font::systemFont(design_units(28)));
        tag->setBackgroundColor(gfx::Color::whiteColor());
        tag->setUserInteractionEnabled(true);
        auto tap = fnd::make<ui::TapGestureRecognizer>();
        tap->addTarget(self<SearchStyleKeyBoard>(), &SearchStyleKeyBoard::tapStyleIcon);
        tag->addGestureRecognizer(tap);
        addSubview(tag);
    }

    const float rows = static_cast<float>(numberOfRows_);
    auto change = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // The button sits directly under the last tag row and is as tall as one cell.
    change->setFrame({0, design_units(kCellHeight * rows), width, design_units(kCellHeight)});
    change->setTag(kChangeTag);
    change->setBackgroundColor(gfx::Color::whiteColor());
    std::weak_ptr<SearchStyleKeyBoard> weak = self<SearchStyleKeyBoard>();
    change->addTarget(weak, fnd::bindWeak(weak, &SearchStyleKeyBoard::clickChangeRecommendTag),
                      ui::ControlEvent::TouchUpInside);
    change->addSubview(keyBoardPiece("changeRecommendIcon.png", 240, 30, 30, 30));
    auto label = fnd::make<ui::Label>(create_active_factory::set_sub_frame({280, 0, 200, 90}));
    label->setText("换一批");
    label->setTextColor(keyBoardGrey(153));
    label->setFont(gfx::Font::systemFont(design_units(28)));
    label->setBackgroundColor(gfx::Color::clearColor());
    change->addSubview(label);
    addSubview(change);

    // Frame lines.
    const float one = design_units(1);
    // The horizontal frame lines run along the top, under the grid and under the button. The
    // vertical ones at 0 and 599 span the grid and the button.
    for (float y : {0.f, kCellHeight * rows, kCellHeight * (rows + 1)})
        addSubview(keyBoardLine({0, design_units(y), width, one}));
    for (float x : {0.f, 599.f})
        addSubview(keyBoardLine(
            create_active_factory::set_sub_frame({x, 0, 1, kCellHeight * (rows + 1)})));

    // Row separators leave gaps around the column boundaries; column lines stand in every row.
    for (int k = 1; k < numberOfRows_; ++k) {
        const float y = kCellHeight * static_cast<float>(k);
        // The three pieces span 0–179, 223–377 and 421–600, leaving gaps around the column
        // boundaries at 200 and 400.
        addSubview(keyBoardPiece("searchTagHorizontalLine.png", 0, y, 179, 1));
        addSubview(keyBoardPiece("searchTagHorizontalCenter.png", 223, y, 154, 1));
        addSubview(keyBoardPiece("searchTagHorizontalLine.png", 421, y, 179, 1));
    }
    for (int c = 1; c < columns; ++c) {
        for (int i = 0; i < numberOfRows_; ++i) {
            // Each column line starts 22 down in its row and is 46 tall, which leaves 22 free at
            // the bottom of a 90-high cell.
            addSubview(keyBoardPiece("searchTagVerticalLine.png",
                                     kCellWidth * static_cast<float>(c),
                                     22 + kCellHeight * static_cast<float>(i), 1, 46));
        }
    }
}

void SearchStyleKeyBoard::tapStyleIcon(ui::GestureRecognizer& tap) {
    // The tag's own text is sent, not its index, so the delegate gets the name that is shown.
    auto* tag = dynamic_cast<ui::Label*>(tap.view());
    if (!tag) return;
    auto target = delegate.lock();
    if (target) target->tapSearchStyleKeyIcon(tag->text());
}

void SearchStyleKeyBoard::clickChangeRecommendTag() {
    if (auto target = delegate.lock()) target->changeRecommendTag();
}

}  // namespace zorvan
