/*
 * Builds the sheet on which one price item's styles are picked, and reports the picked names back
 * to the opener. initWithData sets up the sheet in a fixed order: it keeps itself alive, reads the
 * input, then builds the top bar and the chip panel. Each chip's look comes from typeWithText, and
 * every chip tap comes back through selectorIcon_tapText_iconType, which edits myStyleArr_ and
 * restyles that chip. Save sends myStyleArr_ joined by spaces to the delegate, and close_view lets
 * go of the sheet.
 */
#include "sections/card_editor/StyleSelectorController.h"

#include <algorithm>

#include "base/GRStringTool.h"
#include "fnd/run_loop.h"
#include "kit/create_active_factory.h"
#include "sections/card_editor/editor_sheet_bar.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/screen.h"
#include "ui/scroll_view.h"

namespace zorvan {

namespace {

bool contains(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

}  // namespace

void StyleSelectorController::initWithData(std::shared_ptr<StyleSelectorData> data) {
    view()->setFrame(ui::Screen::main().bounds());
    view()->setBackgroundColor(gfx::Color::whiteColor());
    // This strong self-reference keeps the sheet alive while it is on screen; close_view is what
    // drops it.
    self_ = std::static_pointer_cast<StyleSelectorController>(shared_from_this());
    // A null input becomes an empty data object, so later reads of data_ need no null checks.
    data_ = data ? std::move(data) : fnd::make<StyleSelectorData>();
    // initData must run before initContentView, because typeWithText reads myStyleArr_ to style
    // each chip.
    initData();
    initTopBar();
    initContentView();
}

std::shared_ptr<StyleSelectorController> StyleSelectorController::create(
    std::shared_ptr<StyleSelectorData> data) {
    auto sheet = fnd::make<StyleSelectorController>();
    sheet->initWithData(std::move(data));
    return sheet;
}

void StyleSelectorController::initData() {
    myStyleArr_ = GRStringTool::arrayByCutSpaceWithString(data_->myStyle());
}

void StyleSelectorController::initTopBar() {
    auto bar = add_editor_sheet_bar(*view(), "选择风格", shared_from_this(),
                                    "close_view:", "clickToSave:");
    topBarView_ = bar.bar;
    backButton_ = bar.back;
    setBackButton(backButton_);
    saveButton_ = bar.save;
}

void StyleSelectorController::initContentView() {
    // The panel reaches the bottom of the screen and scrolls, so rows past it stay reachable.
    const float top = editor_sheet_bar_bottom() + design_units(30);
    panel_ = fnd::make<ui::ScrollView>(gfx::Rect{design_units(30), top, design_units(580),
                                                 std::max(0.f, view()->bounds().height() - top)});
    panel_->setBackgroundColor(gfx::Color::clearColor());
    view()->addSubview(panel_);

    const auto& styles = data_->styleForSelectArr();
    if (styles.empty()) return;
    // Rows are rounded up: 7 styles give (7 − 1) / 3 + 1 = 3 rows, and 3 styles give 1.
    const int rows = (int(styles.size()) - 1) / 3 + 1;
    auto me = std::static_pointer_cast<StyleSelectorController>(shared_from_this());
    for (std::size_t j = 0; j < styles.size(); ++j) {
        const float column = float(j % 3), row = float(j / 3);
        // Chip j sits in column j % 3 and row j / 3 on a 200 × 88 unit pitch. For example, j = 4
        // lands at (200, 88) units, and each chip is 180 × 68.
        auto icon = StyleSelectorIcon::create({design_units(200 * column), design_units(88 * row),
                                               design_units(180), design_units(68)});
        // The chip holds the sheet only weakly, so the chips do not keep the sheet alive.
        icon->setDelegate(std::weak_ptr<StyleSelectorIconDelegate>(me));
        icon->setIconText(styles[j]);
        icon->setType(typeWithText(styles[j]));
        panel_->addSubview(icon);
        icons_.push_back(icon);
    }
    // The content height is 88 units per row plus 10, so 3 rows give 274 units and the last row
    // can be scrolled into view.
    panel_->setContentSize({design_units(580), design_units(88 * float(rows) + 10)});
}

int StyleSelectorController::typeWithText(const std::string& style) const {
    // Chosen is checked first, so a style the item already has stays selectable even if another
    // item lists it too.
    if (isIncludeWithText(style)) return StyleSelectorIcon::Chosen;
    if (contains(data_->styleBeSelectedArr(), style)) return StyleSelectorIcon::NotAllowed;
    return StyleSelectorIcon::Free;
}

bool StyleSelectorController::isIncludeWithText(const std::string& style) const {
    return contains(myStyleArr_, style);
}

void StyleSelectorController::selectorIcon_tapText_iconType(StyleSelectorIcon& icon,
                                                            const std::string& text, int type) {
    // The cap only stops adding a free style to the main item once it holds three; deselecting one
    // is still allowed.
    if (data_->isMainStyle() && int(myStyleArr_.size()) >= kMainStyleLimit &&
        type == StyleSelectorIcon::Free) {
        create_active_factory::showAlterWithTitle(kLimitNotice);
        return;
    }
    if (type == StyleSelectorIcon::Free) {
        // The membership check keeps a style from being listed twice.
        if (!isIncludeWithText(text)) myStyleArr_.push_back(text);
        icon.setType(StyleSelectorIcon::Chosen);
    } else if (type == StyleSelectorIcon::Chosen) {
        // Every copy of the name is removed; a tap reporting NotAllowed changes nothing.
        myStyleArr_.erase(std::remove(myStyleArr_.begin(), myStyleArr_.end(), text),
                          myStyleArr_.end());
        icon.setType(StyleSelectorIcon::Free);
    }
}

void StyleSelectorController::clickToSave() {
    // Holds the sheet during the delegate call, since the delegate may call close_view, which
    // releases self_.
    auto keep = shared_from_this();
    const std::string styles = GRStringTool::stringByAppendSpaceWithArray(myStyleArr_);
    fnd::withDelegate(delegate_, [this, &styles](StyleSelectorDelegate& d) {
        d.styleSelector_selectStyle(*this, styles);
    });
}

void StyleSelectorController::close_view() {
    view()->removeFromSuperview();
    // The release is deferred because close_view runs inside this sheet's own button action.
    if (self_) fnd::RunLoop::releaseLater(std::move(self_));
}

const fnd::SelectorTable& StyleSelectorController::table() {
    // These names are the actions that initTopBar handed to the bar's back and save buttons.
    static const fnd::SelectorTable t =
        fnd::SelectorTable()
            .add("clickToSave:", &StyleSelectorController::clickToSave)
            .add("close_view:", &StyleSelectorController::close_view);
    return t;
}

}  // namespace zorvan
