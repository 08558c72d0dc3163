/*
 * Small builders for the card editor's pages: labels, the disclosure arrow, separator lines, the
 * table and its cells. install_editor_page_table places the page below the bar, adds the table and
 * reloads it each time a downloaded picture is written. Frames given in design units go through
 * set_sub_frame.
 */
#include "sections/card_editor/editor_views.h"

#include "fnd/dispatch.h"
#include "fnd/notification_center.h"
#include "gfx/image.h"
#include "kit/NSColor.h"
#include "kit/create_active_factory.h"
#include "sections/card_editor/editor_sheet_bar.h"
#include "service/picture_download.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/table_view.h"
#include "ui/table_view_cell.h"

namespace zorvan {

using factory = create_active_factory;

std::shared_ptr<ui::Label> editor_label(const gfx::Rect& designFrame, const std::string& text,
                                        float fontSize, const gfx::Color& color,
                                        gfx::TextAlignment alignment) {
    auto label = fnd::make<ui::Label>(factory::set_sub_frame(designFrame));
    label->setText(text);
    label->setFont(gfx::Font::systemFont(design_units(fontSize)));
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    label->setBackgroundColor(gfx::Color::clearColor());
    return label;
}

// The arrow's x is 640 − 30 − 12 = 598, and it is centred vertically. For example, a bar of 88
// gives y = 34.
std::shared_ptr<ui::ImageView> editor_arrow(float barHeight) {
    auto arrow = fnd::make<ui::ImageView>(
        factory::set_sub_frame({640 - 30 - 12, (barHeight - 20) / 2, 12, 20}));
    arrow->setImage(gfx::Image::named("cardArrow.png"));
    return arrow;
}

// The line runs from designX to the 640 right edge. For example, designX 30 gives a width of 610.
std::shared_ptr<ui::View> editor_line(float designY, float designX) {
    auto line = fnd::make<ui::View>(factory::set_sub_frame({designX, designY, 640 - designX, 1}));
    line->setBackgroundColor(gfx::Color::white(0.78f));
    return line;
}

std::shared_ptr<ui::TableView> editor_page_table(const gfx::Rect& bounds) {
    auto table = fnd::make<ui::TableView>(bounds);
    table->setBackgroundColor(NSColor::HexadecimalColor("eeeeee"));
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    return table;
}

std::shared_ptr<ui::TableViewCell> editor_page_cell(ui::TableView& table,
                                                    const std::function<void(ui::View&)>& build) {
    // A reused cell is returned as it is, so build runs only for new cells and must not depend on
    // the row. Every cell shares the "worksCell" identifier.
    auto cell = table.dequeueReusableCellWithIdentifier("worksCell");
    if (cell) return cell;
    cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "worksCell");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(gfx::Color::clearColor());
    cell->contentView()->setBackgroundColor(gfx::Color::clearColor());
    build(*cell->contentView());
    return cell;
}

std::shared_ptr<ui::TableView> install_editor_page_table(
    ui::View& pageView, const std::shared_ptr<fnd::Object>& observer,
    std::weak_ptr<ui::TableViewDataSource> source, std::weak_ptr<ui::TableViewDelegate> delegate) {
    pageView.setFrame(editor_page_frame());
    pageView.setBackgroundColor(gfx::Color::clearColor());
    auto table = editor_page_table(pageView.bounds());
    // The table is captured weakly, so the observer does not keep it alive.
    std::weak_ptr<ui::TableView> weak = table;
    // Whoever posts it, the reload runs on the main queue.
    fnd::NotificationCenter::defaultCenter().addObserver(
        observer, picture_download::kWrittenNotification, [weak](const fnd::Notification&) {
            fnd::dispatch::async_main(fnd::bindWeak(weak, &ui::TableView::reloadData));
        });
    // Data source and delegate are held weakly, so they must be kept alive elsewhere.
    table->setDataSource(std::move(source));
    table->setDelegate(std::move(delegate));
    pageView.addSubview(table);
    return table;
}

}  // namespace zorvan
