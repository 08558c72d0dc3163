/*
 * Builds one style-price block and keeps it in step with its item. create stores the data and
 * calls build. When no data is given, create makes a fresh default whose type 0 selects the main
 * layout. build lays out the title bar and three caption/value rows, and tags them so that
 * valueLabel and titleLabel can find them later. refreshDataWithObject_titleBarText fills in
 * missing prices and the unit inside the item itself, writes the value texts and the title, and
 * retags the block from the number at the end of the title. A tap on the title bar reaches
 * clickTitle through the selector table and is passed to the delegate together with the current
 * item.
 */
#include "sections/card_editor/StylePriceCell.h"

#include "sections/card_editor/editor_views.h"

#include "fnd/format.h"
#include "fnd/str.h"
#include "gfx/image.h"
#include "kit/NSColor.h"
#include "kit/create_active_factory.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace zorvan {

namespace {

using factory = create_active_factory;

// A blank text counts as missing.
bool isBlank(const std::string& text) {
    // The text is trimmed before the check, so "  " counts as blank just as "" does.
    return fnd::str::trim(text).empty();
}

}  // namespace

std::shared_ptr<StylePriceCell> StylePriceCell::create(const gfx::Rect& frame,
                                                       std::shared_ptr<StylePriceCellData> data) {
    auto cell = fnd::make<StylePriceCell>();
    cell->setFrame(frame);
    cell->setBackgroundColor(gfx::Color::whiteColor());
    cell->data_ = data ? std::move(data) : fnd::make<StylePriceCellData>();
    cell->build();
    return cell;
}

void StylePriceCell::build() {
    const bool main = data_->spCellType() == 0;
    // An other block starts with a grey band; its title bar follows.
    const float barTop = main ? 0 : 30, barHeight = main ? 135 : 90;
    if (!main) {
        auto band = fnd::make<ui::View>(factory::set_sub_frame({0, 0, 640, 30}));
        band->setBackgroundColor(NSColor::HexadecimalColor("EEEEEE"));
        addSubview(band);
    }
    titleBtn_ = fnd::make<ui::Button>(factory::set_sub_frame({0, barTop, 640, barHeight}));
    titleBtn_->setBackgroundColor(gfx::Color::whiteColor());
    // The target is held weakly, so the button does not keep the block alive; the selector name
    // must match the entry in table().
    titleBtn_->addTarget(std::weak_ptr<fnd::Object>(shared_from_this()),
                         "clickTitle:", ui::ControlEvent::TouchUpInside);
    addSubview(titleBtn_);
    auto title =
        main ? editor_label({30, 30, 500, 40}, kMainTitle, 32, gfx::Color::blackColor())
             : editor_label({30, 0, 500, 90}, "其它价格及风格1", 32, gfx::Color::blackColor());
    title->setTag(kTitleTag);
    titleBtn_->addSubview(title);
    if (main)
        titleBtn_->addSubview(editor_label({30, 75, 580, 30},
                                           "必选，最多3个。主价格及风格会优先展示在模特卡", 24,
                                           gfx::Color::white(0.6f)));
    titleBtn_->addSubview(editor_arrow(barHeight));
    titleBtn_->addSubview(editor_line(0));
    titleBtn_->addSubview(editor_line(barHeight - 1));

    const char* const captions[] = {"价格", "续拍", "风格"};
    const float rowsTop = barTop + barHeight;
    for (int i = 0; i < 3; ++i) {
        auto row =
            fnd::make<ui::View>(factory::set_sub_frame({0, rowsTop + 90 * float(i), 640, 90}));
        row->setBackgroundColor(gfx::Color::whiteColor());
        row->setTag(kRowTags[i]);
        // Rows take no touches, so the title bar is the only part of the block that reacts to
        // taps.
        row->setUserInteractionEnabled(false);
        row->addSubview(editor_label({30, 0, 100, 90}, captions[i], 28, gfx::Color::blackColor()));
        auto value = editor_label({110, 0, 500, 90}, "", 28, gfx::Color::white(0.6f),
                                  gfx::TextAlignment::Right);
        value->setTag(kValueTag);
        row->addSubview(value);
        if (i > 0) row->addSubview(editor_line(0, 30));
        addSubview(row);
    }
    if (!main) addSubview(editor_line(400 - 1));
}

std::shared_ptr<ui::Label> StylePriceCell::valueLabel(int row) {
    // Rows outside 0..2 give null instead of reading past the end of kRowTags.
    if (row < 0 || row > 2) return nullptr;
    auto rowView = viewWithTag(kRowTags[row]);
    return rowView ? std::dynamic_pointer_cast<ui::Label>(rowView->viewWithTag(kValueTag))
                   : nullptr;
}

std::shared_ptr<ui::Label> StylePriceCell::titleLabel() {
    return std::dynamic_pointer_cast<ui::Label>(titleBtn_->viewWithTag(kTitleTag));
}

int StylePriceCell::itemNumberFromTitle(const std::string& title) {
    std::size_t start = title.size();
    // Walks back over trailing ASCII digits. For a title ending in "12", start stops before the
    // "1" and 12 is read; a title with no trailing digit leaves start at its end and gives 0.
    while (start > 0 && title[start - 1] >= '0' && title[start - 1] <= '9')
        --start;
    if (start == title.size()) return 0;
    // Saturates rather than wrapping on an absurdly long run of digits.
    return fnd::str::intValue(std::string_view(title).substr(start));
}

void StylePriceCell::refreshDataWithObject_titleBarText(
    const std::shared_ptr<StylePriceEditorObject>& item, const std::string& title) {
    if (!item) return;
    // The defaults are written into the shared item itself, so the card record sees them too.
    // Example: an empty price and hour with continuePrice "30" give "10元/2小时" and "30元/小时".
    if (isBlank(item->price())) item->setPrice("10");
    if (isBlank(item->continuePrice())) item->setContinuePrice("10");
    if (isBlank(item->hour())) item->setHour("2");
    data_->setSpEditorObj(item);

    valueLabel(0)->setText(fnd::format("%@元/%@小时", item->price(), item->hour()));
    valueLabel(1)->setText(fnd::format("%@元/小时", item->continuePrice()));
    valueLabel(2)->setText(item->style());
    titleLabel()->setText(title);
    // The main title has no trailing digits, so the main block's tag becomes 0.
    setTag(itemNumberFromTitle(title));
}

void StylePriceCell::clickTitle() {
    // Holds the block for the whole call, since the delegate may rebuild the page and drop it.
    auto keep = shared_from_this();
    auto item = data_->spEditorObj();
    fnd::withDelegate(delegate_, [this, &item](StylePriceCellDelegate& d) {
        d.stylePriceCell_editStylePriceObj(*this, item);
    });
}

const fnd::SelectorTable& StylePriceCell::table() {
    // Maps the selector name used in build() to clickTitle.
    static const fnd::SelectorTable t =
        fnd::SelectorTable().add("clickTitle:", &StylePriceCell::clickTitle);
    return t;
}

}  // namespace zorvan
