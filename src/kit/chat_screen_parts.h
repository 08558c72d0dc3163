#pragma once

#include <memory>
#include <optional>
#include <string>

#include "gfx/color.h"
#include "gfx/geometry.h"
#include "gfx/image.h"
#include "gfx/text_measurer.h"

namespace ui {
class Button;
class ScrollView;
class ImageView;
class TextView;
class Label;
class View;
}  // namespace ui

namespace zorvan::chat_parts {

// The status bar height the chat screens add to their top-level y values (0 before 7).
float statusHeight();
// A design-space rectangle (640 wide) in points, all four values scaled.
gfx::Rect units(float x, float y, float w, float h);

// A label with a clear background and the system font at the given design size.
std::shared_ptr<ui::Label> label(const gfx::Rect& frame, float designFont, const gfx::Color& color,
                                 gfx::TextAlignment align);

// The head picture file of a user: Documents/<id>, for ids of digits only and only when the
// file exists. Names taken from messages never reach the file system any other way.
std::optional<std::string> headPictureFile(const std::string& userId);
// The signed-in user's id, "" when signed out.
std::string ownUserId();
// Moves the table's top edge to `top` (a band above it given up to a tag, or taken back), keeping
// its bottom edge and the rows shown at its bottom where they were.
void moveTableTop(ui::ScrollView& table, float top);
// Insets the chat input field so one typed line sits in its middle: the usual insets leave a
// line of the field's font on its bottom border.
void centreOneLine(ui::TextView& field);
// A picture named by a path ("/" inside) or by a bundle name.
gfx::ImagePtr pictureAt(const std::string& pathOrName);

struct title_bar {
    std::shared_ptr<ui::ImageView> bar;
    std::shared_ptr<ui::Button> back;
};
// The status strip and the 88-unit top bar of the pushed chat pages, with the title in the
// middle and the back button on the left, added to the view. The back button's action is set by
// the caller.
title_bar addTitleBar(ui::View& view, const std::string& title);

}  // namespace zorvan::chat_parts
