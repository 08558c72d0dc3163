/*
 * Builds one history row, 120 design units high: a search icon at the left, the word's label, a
 * clear button at the right end and a one-unit separator along the bottom. setHistoryWordStr keeps
 * the stored word and its label in step, and the clear button passes that stored word to the
 * cell's delegate for deletion.
 */
#include "sections/lists/SearchHistoryCell.h"

#include "gfx/image.h"
#include "kit/create_active_factory.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace zorvan {
namespace {}  // namespace

void SearchHistoryCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                                      std::string reuseIdentifier) {
    // Base setup comes first, since the subviews below are added to its content view.
    ui::TableViewCell::initWithStyle_reuseIdentifier(style, std::move(reuseIdentifier));
    searchIconView_ =
        fnd::make<ui::ImageView>(create_active_factory::set_sub_frame({30, 46, 28, 28}));
    searchIconView_->setImage(gfx::Image::named("searchHistroyIcon.png"));
    contentView()->addSubview(searchIconView_);

    clearIconBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    clearIconBtn_->setFrame(create_active_factory::set_sub_frame({520, 0, 120, 120}));
    clearIconBtn_->setImage_forState(gfx::Image::named("searchClearIconNormal.png"),
                                     ui::ControlState::Normal);
    clearIconBtn_->setImage_forState(gfx::Image::named("searchClearIconHover.png"),
                                     ui::ControlState::Highlighted);
    std::weak_ptr<SearchHistoryCell> weak = self<SearchHistoryCell>();
    // Bound weakly, so the cell's own button does not keep the cell alive.
    clearIconBtn_->addTarget(weak, fnd::bindWeak(weak, &SearchHistoryCell::clearHistoryWord),
                             ui::ControlEvent::TouchUpInside);

    historyWordLabel_ =
        fnd::make<ui::Label>(create_active_factory::set_sub_frame({88, 0, 504, 120}));
    historyWordLabel_->setTextAlignment(gfx::TextAlignment::Left);
    historyWordLabel_->setTextColor(gfx::Color::rgb255(51, 51, 51));
    historyWordLabel_->setFont(gfx::Font::systemFont(design_units(28)));
    historyWordLabel_->setBackgroundColor(gfx::Color::clearColor());
    contentView()->addSubview(historyWordLabel_);
    // The button goes over the label's right end so it gets the touch.
    contentView()->addSubview(clearIconBtn_);

    // At y 119 with height 1, the line sits on the last unit of the 120-unit row.
    auto line = fnd::make<ui::View>(create_active_factory::set_sub_frame({0, 119, 640, 1}));
    line->setBackgroundColor(gfx::Color::rgb255(200, 199, 204));
    contentView()->addSubview(line);
}

void SearchHistoryCell::setHistoryWordStr(const std::string& word) {
    historyWordStr_ = word;
    historyWordLabel_->setText(word);
}

void SearchHistoryCell::clearHistoryWord() {
    // Nothing happens when the delegate is gone; the word sent is the stored one, not read back
    // from the label.
    if (auto target = delegate.lock())
        target->searchHistoryCell_deleteCellWordStr(*this, historyWordStr_);
}

}  // namespace zorvan
