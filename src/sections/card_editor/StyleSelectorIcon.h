#pragma once

#include <memory>
#include <string>

#include "fnd/selector_table.h"
#include "ui/view.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

class StyleSelectorIcon;

// Hears the taps of the style chips.
class StyleSelectorIconDelegate {
  public:
    virtual ~StyleSelectorIconDelegate() = default;
    virtual void selectorIcon_tapText_iconType(StyleSelectorIcon& icon, const std::string& text,
                                               int type) = 0;
};

// One style chip of the style chooser: free, chosen (accent border and a corner mark) or not
// allowed (greyed, takes no taps).
class StyleSelectorIcon : public ui::View {
  public:
    enum Type { Free = 0, Chosen = 1, NotAllowed = 2 };

    StyleSelectorIcon() = default;
    void initWithFrame(const gfx::Rect& frame);
    static std::shared_ptr<StyleSelectorIcon> create(const gfx::Rect& frame);

    const std::weak_ptr<StyleSelectorIconDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<StyleSelectorIconDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    int type() const { return type_; }
    // Applies the look of 0, 1 or 2; any other value is kept and changes nothing else.
    void setType(int type);
    void setIconText(const std::string& text);

    const std::shared_ptr<ui::Button>& tapBtn() const { return tapBtn_; }
    const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }
    const std::shared_ptr<ui::ImageView>& beSelectedIconView() const { return beSelectedIconView_; }

    void selectStyle();

    static const fnd::SelectorTable& table();
    const fnd::SelectorTable* selectors() const override { return &table(); }

  private:
    void setNotSelected();
    void setBeSelected();
    void setNotAllowSelected();

    std::weak_ptr<StyleSelectorIconDelegate> delegate_;
    int type_ = Free;
    std::shared_ptr<ui::Button> tapBtn_;
    std::shared_ptr<ui::Label> textLabel_;
    std::shared_ptr<ui::ImageView> beSelectedIconView_;
};

}  // namespace zorvan
