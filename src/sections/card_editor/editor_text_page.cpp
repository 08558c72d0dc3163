/*
 * Builds the text-editing page that subclasses customise. buildPage adds the shared top bar, with
 * back wired to close_view and save to clickToSave. It then adds a white panel with hairlines at
 * top and bottom holding the text view, and a grey hint sized to its text below the panel. From
 * buildPage until close_view the page holds a strong reference to itself in self_, so it lives
 * while shown even if nothing else owns it.
 */
#include "sections/card_editor/editor_text_page.h"

#include "fnd/run_loop.h"
#include "fnd/str.h"
#include "kit/create_active_factory.h"
#include "sections/card_editor/editor_sheet_bar.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

// Hairlines are a 78 % white level.
const gfx::Color kPanelLine = gfx::Color::white(0.78f);

std::shared_ptr<ui::View> panelLine(float y, float width) {
    auto line = fnd::make<ui::View>(gfx::Rect{0, y, width, design_units(1)});
    line->setBackgroundColor(kPanelLine);
    return line;
}

}  // namespace

// Removes every U+2006 and leaves all other spaces in place.
std::string removeSixPerEmSpaces(const std::string& text) {
    return fnd::str::replace(text, "\u2006", "");
}

void editor_text_page::buildPage(const std::string& title, float panelHeight,
                                 const std::string& text, const std::string& hint) {
    view()->setFrame(ui::Screen::main().bounds());
    view()->setBackgroundColor(gfx::Color::white(0.933f));
    // This self-reference is cleared only in close_view, so a page that is never closed is never
    // freed.
    self_ = std::static_pointer_cast<editor_text_page>(shared_from_this());

    auto bar =
        add_editor_sheet_bar(*view(), title, shared_from_this(), "close_view:", "clickToSave:");
    topBarView_ = bar.bar;
    backButton_ = bar.back;
    saveButton_ = bar.save;

    const float width = view()->bounds().width();
    // The panel begins 30 units below the bar's bottom edge.
    const float top = editor_sheet_bar_bottom() + design_units(30);
    panel_ = fnd::make<ui::View>(gfx::Rect{0, top, width, design_units(panelHeight)});
    panel_->setBackgroundColor(gfx::Color::whiteColor());
    view()->addSubview(panel_);

    // The text view is as high as the panel, inset 30 units from the left.
    textView_ =
        fnd::make<ui::TextView>(create_active_factory::set_sub_frame({30, 0, 600, panelHeight}));
    textView_->setFont(gfx::Font::systemFont(design_units(32)));
    textView_->setTextColor(gfx::Color::blackColor());
    textView_->setBackgroundColor(gfx::Color::clearColor());
    textView_->setText(text);
    textView_->setDelegate(std::weak_ptr<ui::TextViewDelegate>(self_));
    panel_->addSubview(textView_);
    panel_->addSubview(panelLine(0, width));
    // The bottom line sits one unit above the panel's lower edge. For a panel of 300, its y is
    // design_units(300) − design_units(1).
    panel_->addSubview(panelLine(design_units(panelHeight) - design_units(1), width));

    // As many lines as the hint needs.
    const float hintWidth = design_units(600);
    hintLabel_ = fnd::make<ui::Label>();
    hintLabel_->setFont(gfx::Font::systemFont(design_units(24)));
    hintLabel_->setTextColor(gfx::Color::white(0.6f));
    hintLabel_->setBackgroundColor(gfx::Color::clearColor());
    hintLabel_->setNumberOfLines(0);
    hintLabel_->setText(hint);
    // An empty hint gets zero height. Otherwise the label is measured at a width of 600 units with
    // a 10000-high bound, so every wrapped line fits.
    const float hintHeight =
        hint.empty() ? 0.f : hintLabel_->sizeThatFits({hintWidth, 10000}).height;
    hintLabel_->setFrame(
        {design_units(30), panel_->frame().maxY() + design_units(20), hintWidth, hintHeight});
    view()->addSubview(hintLabel_);
}

std::optional<bool> editor_text_page::textView_shouldChangeTextInRange_replacementText(
    ui::TextView& view, ui::TextRange, const std::string& text) {
    if (text == "\n") view.resignFirstResponder();
    return true;
}

void editor_text_page::close_view() {
    view()->removeFromSuperview();
    // The release is deferred until the current event ends, so the page is not destroyed inside
    // its own button callback. The check makes a second close do nothing.
    if (self_) fnd::RunLoop::releaseLater(std::move(self_));
}

const fnd::SelectorTable& editor_text_page::table() {
    static const fnd::SelectorTable t = fnd::SelectorTable()
                                            .add("clickToSave:", &editor_text_page::clickToSave)
                                            .add("close_view:", &editor_text_page::close_view);
    return t;
}

}  // namespace zorvan
