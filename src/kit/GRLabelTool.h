#pragma once

#include <memory>
#include <optional>
#include <string>

#include "fnd/object.h"
#include "gfx/font.h"
#include "gfx/geometry.h"
#include "gfx/text_measurer.h"

namespace ui {
class Label;
}

namespace zorvan {

// The size text needs in a label.
class GRLabelTool : public fnd::Object {
  public:
    // The size of the text wrapped at words in a box of that size (fractions kept); no text
    // gives a zero size. The number of lines is not used.
    static gfx::Size contentSizeWithLabelSize_text_font_numberOfLines_alignment(
        gfx::Size label_size, const std::optional<std::string>& text, const gfx::Font& font,
        int number_of_lines, gfx::TextAlignment alignment);
    // Gives a label with text that line spacing and sizes it to fit.
    static void setLineSpaceWithLabel_lineSpace(const std::shared_ptr<ui::Label>& label,
                                                float line_space);
};

}  // namespace zorvan
