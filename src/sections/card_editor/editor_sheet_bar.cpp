/*
 * Builds the top bar shared by the card editors' sheets and computes the layout that follows from
 * its height. add_editor_sheet_bar places the bar picture, a strip over the status bar, the title
 * and the two buttons, then returns the parts. editor_sheet_bar_bottom and editor_page_frame use
 * the same status height and 88-unit bar height, so content and pages start exactly where the bar
 * ends.
 */
#include "sections/card_editor/editor_sheet_bar.h"

#include <algorithm>

#include "gfx/image.h"
#include "kit/create_active_factory.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

using factory = create_active_factory;

float statusHeight() {
    auto& screen = ui::Screen::main();
    return screen.statusBarOverlap();
}

// The target is held weakly, so the buttons do not keep the sheet's owner alive.
std::shared_ptr<ui::Button> barButton(const gfx::Rect& frame, const char* normal, const char* over,
                                      const std::shared_ptr<fnd::Object>& target,
                                      const std::string& selector) {
    auto button = fnd::make<ui::Button>(frame);
    button->setImage_forState(gfx::Image::named(normal), ui::ControlState::Normal);
    button->setImage_forState(gfx::Image::named(over), ui::ControlState::Highlighted);
    button->addTarget(std::weak_ptr<fnd::Object>(target), selector,
                      ui::ControlEvent::TouchUpInside);
    return button;
}

}  // namespace

editor_sheet_bar add_editor_sheet_bar(ui::View& sheet, const std::string& title,
                                      const std::shared_ptr<fnd::Object>& target,
                                      const std::string& backSelector,
                                      const std::string& saveSelector) {
    editor_sheet_bar parts;
    const float status = statusHeight();
    const float width = sheet.bounds().width();
    // The bar is 640 design units wide regardless of the sheet's width, and it starts below the
    // status overlap.
    parts.bar = fnd::make<ui::ImageView>(gfx::Rect{0, status, design_units(640), design_units(88)});
    parts.bar->setImage(gfx::Image::named("qiv_hot_found_top_bar_bg.png"));
    parts.bar->setUserInteractionEnabled(true);
    sheet.addSubview(parts.bar);

    // The negative y places the strip in the status-bar gap above the bar, inside the bar's own
    // coordinates.
    auto strip = fnd::make<ui::View>(gfx::Rect{0, -status, width, status});
    strip->setBackgroundColor(gfx::Color::white(250.f / 255, 0.97f));
    parts.bar->addSubview(strip);

    // The title lies under the buttons, so its ends never take their touches.
    parts.title = fnd::make<ui::Label>(factory::set_sub_frame({100, 0, 440, 88}));
    parts.title->setText(title);
    parts.title->setTextAlignment(gfx::TextAlignment::Center);
    parts.title->setTextColor(gfx::Color::blackColor());
    parts.title->setBackgroundColor(gfx::Color::clearColor());
    parts.title->setFont(gfx::Font::systemFont(design_units(36)));
    parts.bar->addSubview(parts.title);

    // Back uses a design frame at the left edge, 140 units wide.
    parts.back = barButton(factory::set_sub_frame({0, 0, 140, 88}), "message_back.png",
                           "message_back_over.png", target, backSelector);
    parts.bar->addSubview(parts.back);
    // The save frame is computed in points from the sheet's real width, so the button stays on the
    // right edge at any width.
    parts.save =
        barButton({width - design_units(100), 0, design_units(100), design_units(88)},
                  "InfoEditorSaveNormal.png", "InfoEditorSaveHover.png", target, saveSelector);
    parts.bar->addSubview(parts.save);

    return parts;
}

float editor_sheet_bar_bottom() {
    // This equals the bar's bottom edge: its y of status plus its 88-unit height.
    return statusHeight() + design_units(88);
}

}  // namespace zorvan

namespace zorvan {

gfx::Rect editor_page_frame() {
    // The height is the screen height minus the top and 100 units for the bottom bar, clamped at
    // zero. For example, 667 − 64 − 50 gives 553.
    const gfx::Rect screen = ui::Screen::main().bounds();
    const float top = editor_sheet_bar_bottom();
    return {0, top, screen.width(), std::max(0.f, screen.height() - top - design_units(100))};
}

}  // namespace zorvan
