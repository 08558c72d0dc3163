/*
 * Builds a scrolling table scene and moves it on one frame at a time. People acts as both data
 * source and delegate: it gives the row count and each row's height, and fills reusable cells with
 * text and one of twenty pictures made in its constructor. makeScene binds the main run loop, sets
 * the iPhone5 screen profile, puts a 320 by 568 table fed by People into a visible window and lays
 * it out. The returned Scene keeps the window, the table and People alive together, and
 * scrollOneFrame is called on that scene's table.
 */
#pragma once

// The plain table bench/table scrolls: 1,000 rows of text and picture cells in a 320 by 568
// window. Other benches scroll it beside their own screens as an anchor.
#include <memory>
#include <string>
#include <vector>

#include "fnd/object.h"
#include "fnd/run_loop.h"
#include "gfx/context.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"
#include "ui/table_view.h"
#include "ui/window.h"

namespace plain_table {

constexpr int kRows = 1000;
constexpr float kStep = 7;

// Hue steps through twenty values, i % 20 / 20, so picture(25) gets hue 0.25 just like picture(5);
// a translucent white circle sits inside the 40-point square.
inline gfx::ImagePtr picture(int i) {
    gfx::Context c({40, 40}, 2);
    c.setFillColor(gfx::Color::hsb(float(i % 20) / 20, 0.6f, 0.9f));
    c.fillRect({0, 0, 40, 40});
    c.setFillColor(gfx::Color::white(1, 0.6f));
    c.fillEllipse({8, 8, 24, 24});
    return c.makeImage();
}

class People : public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    People() {
        for (int i = 0; i < 20; ++i)
            pictures_.push_back(picture(i));
    }
    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return kRows; }
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath& p) override {
        // Rows 0, 5, 10 and so on are 72 points tall and the rest 56, giving 200 × 72 + 800 × 56 =
        // 59,200 points of content.
        return p.row % 5 == 0 ? 72.0f : 56.0f;
    }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& p) override {
        auto cell = table.dequeueReusableCellWithIdentifier("person");
        // Only a newly made cell gets its style, accessory and grey detail colour; a dequeued cell
        // keeps them, while its text and picture below are set again on every call.
        if (!cell) {
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, "person");
            cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
            cell->detailTextLabel()->setTextColor(gfx::Color::grayColor());
        }
        cell->textLabel()->setText("模特 第" + std::to_string(p.row + 1) + "位 · 广州");
        cell->detailTextLabel()->setText(
            "Portraits from ¥" + std::to_string(300 + p.row % 40 * 20) + " per hour, 4.9 ★");
        cell->imageView()->setImage(pictures_[std::size_t(p.row % 20)]);
        return cell;
    }

  private:
    std::vector<gfx::ImagePtr> pictures_;
};

struct Scene {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<People> people;
};

inline Scene makeScene() {
    fnd::RunLoop::main().bindToCurrentThread();
    ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
    Scene scene;
    scene.window = fnd::make<ui::Window>();
    scene.window->makeKeyAndVisible();
    scene.people = std::make_shared<People>();
    scene.table = std::make_shared<ui::TableView>(gfx::Rect{0, 0, 320, 568});
    scene.table->setDataSource(scene.people);
    scene.table->setDelegate(scene.people);
    scene.window->addSubview(scene.table);
    scene.table->layoutIfNeeded();
    return scene;
}

// Moves on one frame, wrapping round at the end of the content.
inline void scrollOneFrame(ui::TableView& table) {
    float y = table.contentOffset().y + kStep;
    // Past the maximum offset, the offset jumps back to 0 instead of carrying the overshoot over.
    if (y > table.maximumContentOffset().y) y = 0;
    table.setContentOffset({0, y});
    table.layoutIfNeeded();
}

}  // namespace plain_table
