/*
 * Builds a top bar whose title is replaced by a text field set on a background image. The field
 * holds the placeholder word until editing begins, and return puts the word back when the field is
 * left empty. ok_btn sends any other non-empty word to the top delegate.
 */
#include "sections/lists/qiv_hot_search_bar.h"

#include "gfx/image.h"
#include "kit/create_active_factory.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace zorvan {

std::shared_ptr<qiv_hot_search_bar> qiv_hot_search_bar::create(
    const gfx::Rect& frame, gfx::ImagePtr left, gfx::ImagePtr l_over, gfx::ImagePtr right,
    gfx::ImagePtr r_over, const std::string& title) {
    auto bar = fnd::make<qiv_hot_search_bar>();
    bar->initWithFrame_with_left_l_over_with_right_r_over_with_title(
        frame, std::move(left), std::move(l_over), std::move(right), std::move(r_over), title);
    return bar;
}

void qiv_hot_search_bar::init_view_with_left_l_over_with_right_r_over_with_title(
    gfx::ImagePtr left, gfx::ImagePtr l_over, gfx::ImagePtr right, gfx::ImagePtr r_over,
    const std::string& title) {
    // The plain bar's band, buttons and status strip; the field takes the title's place.
    kitrel_top_bar::init_view_with_left_l_over_with_right_r_over_with_title(
        std::move(left), std::move(l_over), std::move(right), std::move(r_over), "");
    titleLabel()->removeFromSuperview();

    auto fieldBg =
        fnd::make<ui::ImageView>(create_active_factory::set_sub_frame({100, 8, 420, 64}));
    fieldBg->setImage(gfx::Image::named("search_bg.png"));
    // Lets touches reach the field, which is a subview of this image view.
    fieldBg->setUserInteractionEnabled(true);
    backgroundView()->addSubview(fieldBg);

    init_word_ = title;
    fd_ = fnd::make<ui::TextField>(create_active_factory::set_sub_frame({68, 0, 352, 64}));
    fd_->setBackgroundColor(gfx::Color::clearColor());
    fd_->setTag(kFieldTag);
    fd_->setText(title);
    fd_->setAdjustsFontSizeToFitWidth(true);
    fd_->setFont(gfx::Font::systemFont(design_units(28)));
    fd_->setTextColor(gfx::Color::white(170.f / 255));
    fd_->setReturnKeyType(ui::ReturnKeyType::Done);
    fd_->setDelegate(self<qiv_hot_search_bar>());
    fieldBg->addSubview(fd_);
}

void qiv_hot_search_bar::ok_btn() {
    const std::string word = fd_->text();
    // An empty field or the untouched placeholder sends nothing and leaves the keyboard up.
    if (word.empty() || word == init_word_) return;
    fd_->resignFirstResponder();
    fnd::withDelegate(top_delegate(), [&word](qiv_top_bar_delegate& d) {
        d.qiv_top_bar_select_right({{kKeyWordKey, word}});
    });
}

void qiv_hot_search_bar::textFieldDidBeginEditing(ui::TextField& field) {
    // Clears only the placeholder, so a word the user already typed stays.
    if (field.text() == init_word_) field.setText("");
}

std::optional<bool> qiv_hot_search_bar::textField_shouldChangeCharactersInRange_replacementString(
    ui::TextField& field, ui::TextRange, const std::string& replacement) {
    // Return arrives as "\n"; every other change is accepted as typed.
    if (replacement != "\n") return true;
    field.resignFirstResponder();
    if (field.text().empty()) field.setText(init_word_);
    // False keeps the newline out of the text.
    return false;
}

}  // namespace zorvan
