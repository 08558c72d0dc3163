#pragma once

#include <memory>
#include <string>

#include "kit/kitrel_top_bar.h"
#include "ui/text_field.h"

namespace zorvan {

// A top bar whose title area is a search field. The title is the field's placeholder word,
// shown as its text until editing begins and put back when return leaves the field empty.
// The right button reports the typed word to the top delegate's qiv_top_bar_select_right
// as {"search_key_word": word}; the placeholder word or an empty field reports nothing.
class qiv_hot_search_bar : public kitrel_top_bar, public ui::TextFieldDelegate {
  public:
    static constexpr int kFieldTag = 10001;
    static constexpr const char* kKeyWordKey = "search_key_word";

    static std::shared_ptr<qiv_hot_search_bar> create(const gfx::Rect& frame, gfx::ImagePtr left,
                                                      gfx::ImagePtr l_over, gfx::ImagePtr right,
                                                      gfx::ImagePtr r_over,
                                                      const std::string& title);

    const std::shared_ptr<ui::TextField>& field() const { return fd_; }
    const std::string& init_word() const { return init_word_; }

    void ok_btn() override;

    void textFieldDidBeginEditing(ui::TextField& field) override;
    std::optional<bool> textField_shouldChangeCharactersInRange_replacementString(
        ui::TextField& field, ui::TextRange range, const std::string& replacement) override;

  protected:
    void init_view_with_left_l_over_with_right_r_over_with_title(gfx::ImagePtr left,
                                                                 gfx::ImagePtr l_over,
                                                                 gfx::ImagePtr right,
                                                                 gfx::ImagePtr r_over,
                                                                 const std::string& title) override;

  private:
    std::shared_ptr<ui::TextField> fd_;
    std::string init_word_;
};

}  // namespace zorvan
