#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gfx/color.h"
#include "gfx/geometry.h"
#include "gfx/text_measurer.h"

namespace ui {
class ImageView;
class Label;
class TableView;
class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;
class View;
}  // namespace ui

namespace fnd {
class Object;
}

namespace zorvan {

// Small pieces the card editor's pages and blocks share. Frames are in the 640-wide design
// space, inside their parent.

// A clear label with the system font of the design size.
std::shared_ptr<ui::Label> editor_label(const gfx::Rect& designFrame, const std::string& text,
                                        float fontSize, const gfx::Color& color,
                                        gfx::TextAlignment alignment = gfx::TextAlignment::Left);

// The "cardArrow.png" arrow near the right edge, centred in a bar of the design height.
std::shared_ptr<ui::ImageView> editor_arrow(float barHeight);

// A full-width one-unit line in grey 0.78 at design y (from x, to the right edge).
std::shared_ptr<ui::View> editor_line(float designY, float designX = 0);

// A page's table: the page's bounds, background "eeeeee", no separators.
std::shared_ptr<ui::TableView> editor_page_table(const gfx::Rect& bounds);

// Sets a page's view up (editor frame, clear background) with its table, the page its source and
// delegate, reloaded on the main queue whenever a downloaded picture is written. The observer is
// `page`, which removes it when it goes.
template <class Page>
std::shared_ptr<ui::TableView> install_editor_page_table(const std::shared_ptr<Page>& page);
std::shared_ptr<ui::TableView> install_editor_page_table(
    ui::View& pageView, const std::shared_ptr<fnd::Object>& observer,
    std::weak_ptr<ui::TableViewDataSource> source, std::weak_ptr<ui::TableViewDelegate> delegate);

template <class Page>
std::shared_ptr<ui::TableView> install_editor_page_table(const std::shared_ptr<Page>& page) {
    return install_editor_page_table(*page->view(), page, page, page);
}

// The page's one cell, reused under "worksCell"; `build` fills a new cell's content once.
std::shared_ptr<ui::TableViewCell> editor_page_cell(ui::TableView& table,
                                                    const std::function<void(ui::View&)>& build);

}  // namespace zorvan
