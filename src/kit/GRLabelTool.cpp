#include "kit/GRLabelTool.h"

#include "ui/label.h"

namespace zorvan {

gfx::Size GRLabelTool::contentSizeWithLabelSize_text_font_numberOfLines_alignment(
    gfx::Size label_size, const std::optional<std::string>& text, const gfx::Font& font,
    int /*number_of_lines*/, gfx::TextAlignment alignment) {
    if (!text) return {};
    // Wrapped at words within the box, however many lines it takes; the size is not rounded.
    gfx::TextOptions options;
    options.lineBreakMode = gfx::LineBreakMode::WordWrap;
    options.numberOfLines = 0;
    options.alignment = alignment;
    return gfx::TextMeasurer::current()->measure(*text, font, label_size, options);
}

void GRLabelTool::setLineSpaceWithLabel_lineSpace(const std::shared_ptr<ui::Label>& label,
                                                  float line_space) {
    if (!label || label->text().empty()) return;
    label->setLineSpacing(line_space);
    label->sizeToFit();
}

}  // namespace zorvan
