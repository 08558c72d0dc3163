/*
 * The credit requirement sheet: a bar with back and save, and three grade rows on a white panel. A
 * row tap is broadcast as a notification, and the grade it carries is stored. Save passes that
 * grade to the delegate. The sheet holds itself in self_ from initialisation until close_view,
 * which removes its view and lets go of it later. Selector strings given to the bar and the
 * notification centre resolve through table().
 */
#include "sections/card_editor/CreditReqEditorController.h"

#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "kit/NSColor.h"
#include "kit/create_active_factory.h"
#include "sections/card_editor/CreditReqGradeCell.h"
#include "sections/card_editor/editor_sheet_bar.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

const gfx::Color kSeparator = gfx::Color::rgb255(200, 199, 204);

std::shared_ptr<ui::View> separator(float y, float width) {
    // Each separator is one design unit tall across the full width.
    auto line = fnd::make<ui::View>(gfx::Rect{0, y, width, design_units(1)});
    line->setBackgroundColor(kSeparator);
    return line;
}

}  // namespace

CreditReqEditorController::~CreditReqEditorController() {
    // Removing the observer stops the centre from delivering to a destroyed sheet.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void CreditReqEditorController::initWithCreditReqTextArr_Credit(Texts texts, int grade) {
    view()->setFrame(ui::Screen::main().bounds());
    view()->setBackgroundColor(NSColor::HexadecimalColor("eeeeee"));
    // shared_from_this needs the sheet to be owned by a shared_ptr already, as create ensures.
    // Initialising a sheet not owned that way fails here.
    self_ = std::static_pointer_cast<CreditReqEditorController>(shared_from_this());
    fnd::NotificationCenter::defaultCenter().addObserver(
        self_, CreditReqGradeCell::kTapNotification, "getCreditReqGrade:");
    cqTextArr_ = std::move(texts);
    creditReqGrade_ = grade;
    // The bar is added before the rows, and the panel is placed 30 units below the bar's bottom.
    initTopBar();
    initContentView();
}

std::shared_ptr<CreditReqEditorController> CreditReqEditorController::create(Texts texts,
                                                                             int grade) {
    auto sheet = fnd::make<CreditReqEditorController>();
    sheet->initWithCreditReqTextArr_Credit(std::move(texts), grade);
    return sheet;
}

float CreditReqEditorController::heightForCell() {
    return design_units(130);
}

void CreditReqEditorController::initTopBar() {
    auto bar = add_editor_sheet_bar(*view(), "信用等级要求", shared_from_this(),
                                    "close_view:", "clickToSave:");
    topBarView_ = bar.bar;
    backButton_ = bar.back;
    setBackButton(backButton_);
    saveButton_ = bar.save;
}

void CreditReqEditorController::initContentView() {
    const float width = view()->bounds().width();
    const float row = heightForCell();
    auto panel = fnd::make<ui::View>(
        gfx::Rect{0, editor_sheet_bar_bottom() + design_units(30), width, row * kRows});
    panel->setBackgroundColor(gfx::Color::whiteColor());
    view()->addSubview(panel);
    for (int i = 0; i < kRows; ++i) {
        auto cell = CreditReqGradeCell::create({0, row * float(i), width, row});
        cell->setGrade(i + 1);
        // Only the row matching the given grade starts selected, and grade 0 selects none.
        cell->setIsSelected(i + 1 == creditReqGrade_);
        // Missing or null texts leave that row's title and subtitle unset.
        if (std::size_t(i) < cqTextArr_.size() && cqTextArr_[std::size_t(i)]) {
            cell->setTitleStr(cqTextArr_[std::size_t(i)]->title());
            cell->setSubTitleStr(cqTextArr_[std::size_t(i)]->subTitle());
        }
        panel->addSubview(cell);
        // Each row gets a line at its top edge; the line after the loop closes the bottom of the
        // panel inside its last unit.
        panel->addSubview(separator(row * float(i), width));
        rows_.push_back(cell);
    }
    panel->addSubview(separator(row * kRows - design_units(1), width));
}

void CreditReqEditorController::getCreditReqGrade(const fnd::Notification& notification) {
    // A notification whose value is not an integer is ignored, and an integer value is stored
    // without a range check.
    if (notification.value.is_number_integer()) creditReqGrade_ = notification.value.get<int>();
}

void CreditReqEditorController::clickToSave() {
    // The delegate usually dismisses the sheet from here.
    auto keep = shared_from_this();
    fnd::withDelegate(delegate_, [this](CreditReqEditorDelegate& d) {
        d.creditReqEditor_selectCreditGrade(*this, creditReqGrade_);
    });
}

void CreditReqEditorController::close_view() {
    // The view is removed first. self_ is then moved out and released once the current event has
    // finished, so the sheet is not destroyed in the middle of the tap. A second call finds self_
    // empty.
    view()->removeFromSuperview();
    if (self_) fnd::RunLoop::releaseLater(std::move(self_));
}

const fnd::SelectorTable& CreditReqEditorController::table() {
    // The table is built once, and its strings must match those given to the bar and the observer,
    // or those actions never arrive.
    static const fnd::SelectorTable t =
        fnd::SelectorTable()
            .add("getCreditReqGrade:", &CreditReqEditorController::getCreditReqGrade)
            .add("clickToSave:", &CreditReqEditorController::clickToSave)
            .add("close_view:", &CreditReqEditorController::close_view);
    return t;
}

}  // namespace zorvan
