// Draws the card editors' plain pictures into resources/images: the credit sheet's check mark,
// the chosen style chip's corner mark, the sheets' save button, the number sheets' input row,
// the info page's head slot and figure buttons, the style-price page's add and delete icons,
// and the model card editor's bottom tabs.
//   draw_editor_images <resources/images folder>
#include <cstdio>
#include <string>

#include "gfx/color.h"
#include "gfx/context.h"
#include "gfx/font.h"
#include "gfx/image.h"
#include "gfx/path.h"
#include "gfx/text_measurer.h"
#include "picture_output.h"

namespace {

const gfx::Color kAccent = gfx::Color::rgb255(255, 73, 120);

// A white tick inside the box.
void tick(gfx::Context& c, const gfx::Rect& box, float width) {
    gfx::Path mark;
    mark.moveTo({box.minX() + box.width() * 0.22f, box.minY() + box.height() * 0.52f});
    mark.lineTo({box.minX() + box.width() * 0.42f, box.minY() + box.height() * 0.72f});
    mark.lineTo({box.minX() + box.width() * 0.78f, box.minY() + box.height() * 0.30f});
    c.setStrokeColor(gfx::Color::whiteColor());
    c.setLineWidth(width);
    c.strokePath(mark);
}

void saveButton(const char* name, float alpha) {
    zorvan::tools::drawPicture(name, {50, 44}, [alpha](gfx::Context& c) {
        c.drawText("保存", gfx::Font::systemFont(16), {0, 12, 50, 20}, kAccent.withAlpha(alpha),
                   gfx::TextAlignment::Center, gfx::LineBreakMode::TruncateTail, 1);
    });
}

// A circle of the colour with a white plus (or, without the upright, a minus).
void signIcon(const char* name, const gfx::Color& color, bool plus) {
    zorvan::tools::drawPicture(name, {20, 20}, [&color, plus](gfx::Context& c) {
        c.setFillColor(color);
        c.fillEllipse({0, 0, 20, 20});
        c.setFillColor(gfx::Color::whiteColor());
        c.fillRect({5, 9, 10, 2});
        if (plus) c.fillRect({9, 5, 2, 10});
    });
}

// The head slot: a grey disc with a plus; pressed, a darker disc.
void headSlot(const char* name, float grey) {
    zorvan::tools::drawPicture(name, {80, 80}, [grey](gfx::Context& c) {
        c.setFillColor(gfx::Color::white(grey));
        c.fillEllipse({0, 0, 80, 80});
        c.setFillColor(gfx::Color::white(0.6f));
        c.fillRect({30, 39, 20, 2});
        c.fillRect({39, 30, 2, 20});
    });
}

// A figure button: its caption in a ring in the upper part, the value label lies below.
void figureButton(const std::string& name, const char* caption, bool pressed) {
    zorvan::tools::drawPicture(name, {80, 95}, [caption, pressed](gfx::Context& c) {
        if (pressed) {
            c.setFillColor(gfx::Color::white(0.9f));
            c.fillRect({0, 0, 80, 95});
        }
        c.setStrokeColor(kAccent);
        c.setLineWidth(1.5f);
        c.strokeEllipse({22, 12, 36, 36});
        c.drawText(caption, gfx::Font::systemFont(11), {22, 23, 36, 14}, kAccent,
                   gfx::TextAlignment::Center, gfx::LineBreakMode::Clip, 1);
        c.setFillColor(gfx::Color::white(0.85f));
        c.fillRect({79, 10, 1, 75});
    });
}

// A tab of the model card editor's bottom bar: its name, grey, or in the accent colour when
// chosen.
void bottomTab(const std::string& name, const char* caption, bool chosen) {
    zorvan::tools::drawPicture(name, {106.5f, 50}, [caption, chosen](gfx::Context& c) {
        c.setFillColor(gfx::Color::whiteColor());
        c.fillRect({0, 0, 106.5f, 50});
        const gfx::Color color = chosen ? kAccent : gfx::Color::white(0.55f);
        c.drawText(caption, gfx::Font::systemFont(15), {0, 15, 106.5f, 20}, color,
                   gfx::TextAlignment::Center, gfx::LineBreakMode::Clip, 1);
        if (chosen) {
            c.setFillColor(kAccent);
            c.fillRect({28, 46, 50.5f, 3});
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_editor_images <resources/images folder>\n");
        return 2;
    }
    zorvan::tools::pictureOutput().folder = argv[1];
    zorvan::tools::drawPicture("CreditSelectImg", {16, 16}, [](gfx::Context& c) {
        c.setFillColor(kAccent);
        c.fillEllipse({0, 0, 16, 16});
        tick(c, {0, 0, 16, 16}, 1.8f);
    });
    // The bottom-right half of the square, with a small tick.
    zorvan::tools::drawPicture("StyleBeSelectIcon", {13, 13}, [](gfx::Context& c) {
        gfx::Path corner;
        corner.moveTo({13, 0});
        corner.lineTo({13, 13});
        corner.lineTo({0, 13});
        corner.close();
        c.setFillColor(kAccent);
        c.fillPath(corner);
        tick(c, {6, 6, 7, 7}, 1.2f);
    });
    saveButton("InfoEditorSaveNormal", 1);
    saveButton("InfoEditorSaveHover", 0.5f);
    zorvan::tools::drawPicture("EditorBgImgNormal", {220, 40}, [](gfx::Context& c) {
        c.setFillColor(gfx::Color::whiteColor());
        c.fillPath(gfx::Path::roundedRect({0.5f, 0.5f, 219, 39}, 5));
        c.setStrokeColor(gfx::Color::white(0.8f));
        c.setLineWidth(1);
        c.strokePath(gfx::Path::roundedRect({0.5f, 0.5f, 219, 39}, 5));
    });
    headSlot("InfoEditorAddHeadNormal", 0.86f);
    headSlot("InfoEditorAddHeadHover", 0.76f);
    zorvan::tools::drawPicture("InfoEditorAddHeadMask", {80, 80}, [](gfx::Context& c) {
        c.setStrokeColor(gfx::Color::whiteColor());
        c.setLineWidth(2);
        c.strokeEllipse({1, 1, 78, 78});
    });
    const char* const figures[][2] = {{"HeightEdit", "身高"},
                                      {"WeightEdit", "体重"},
                                      {"ChestCupEdit", "罩杯"},
                                      {"BWHEdit", "三围"}};
    for (const auto& figure : figures) {
        figureButton(std::string(figure[0]) + "Normal", figure[1], false);
        figureButton(std::string(figure[0]) + "Hover", figure[1], true);
    }
    signIcon("SPAddBtnNormal", kAccent, true);
    signIcon("SPDeleteBtnNormal", gfx::Color::rgb255(230, 60, 60), false);
    const char* const tabs[][2] = {
        {"WorksBottomBtn", "作品"}, {"InfosBottomBtn", "资料"}, {"SPBottomBtn", "价格"}};
    for (const auto& tab : tabs) {
        bottomTab(std::string(tab[0]) + "Normol", tab[1], false);
        bottomTab(std::string(tab[0]) + "Select", tab[1], true);
    }
    return zorvan::tools::pictureExitStatus();
}
