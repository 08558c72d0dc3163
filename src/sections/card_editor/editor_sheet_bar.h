#pragma once

#include <memory>
#include <string>

#include "fnd/object.h"
#include "gfx/geometry.h"

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace ui

namespace zorvan {

// The parts of the top bar of an editor's sheet.
struct editor_sheet_bar {
    std::shared_ptr<ui::ImageView> bar;
    std::shared_ptr<ui::Button> back;
    std::shared_ptr<ui::Button> save;
    std::shared_ptr<ui::Label> title;
};

// Adds the bar the card editors' sheets share to the top of `sheet`: the bar picture 88 design
// units high, below the status bar from system version 7 (with a near-white strip over the
// status bar), a back button on the left sending `backSelector` and a save button on the right
// sending `saveSelector` to `target`, and the centred title.
editor_sheet_bar add_editor_sheet_bar(ui::View& sheet, const std::string& title,
                                      const std::shared_ptr<fnd::Object>& target,
                                      const std::string& backSelector,
                                      const std::string& saveSelector);

// The y below the bar where a sheet's content starts, before any gap.
float editor_sheet_bar_bottom();

}  // namespace zorvan

namespace zorvan {

// Where the model card editor's pages lie: below its top bar, above its 100-unit bottom bar.
gfx::Rect editor_page_frame();

}  // namespace zorvan
