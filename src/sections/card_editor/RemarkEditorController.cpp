/*
 * Edits a remark on a text page with a counter "n/140" measured by GRStringTool.convertToInt.
 * initWithRemark_role builds the page and the counter, and every change recounts and cuts the text
 * on a later main-queue turn. A save passes through isPermitSave and then hands the text to the
 * delegate, which closes the editor.
 */
#include "sections/card_editor/RemarkEditorController.h"

#include <algorithm>

#include "base/GRStringTool.h"
#include "fnd/dispatch.h"
#include "fnd/format.h"
#include "fnd/str.h"
#include "kit/create_active_factory.h"
#include "ui/label.h"

namespace zorvan {

std::string RemarkEditorController::hintForRole(int role) {
    switch (role) {
        case 0:
            return "备注可以让你更好地个性化表达自己，另外还可以在这里写上你一般空档时间。";
        case 1:
            return "备注是用于展示人品体现实力的地方，写上你的心情或经历，让模特看到更真实的你。";
        default:
            return "";
    }
}

void RemarkEditorController::initWithRemark_role(const std::string& remark, int role) {
    role_ = role;
    buildPage("备注", 400, remark, hintForRole(role));
    numLabel_ = fnd::make<ui::Label>(
        create_active_factory::set_sub_frame({640 - 30 - 200, 400 - 30 - 30, 200, 30}));
    numLabel_->setFont(gfx::Font::systemFont(design_units(28)));
    numLabel_->setTextColor(gfx::Color::white(0.6f));
    numLabel_->setTextAlignment(gfx::TextAlignment::Right);
    numLabel_->setBackgroundColor(gfx::Color::clearColor());
    panel()->addSubview(numLabel_);
    // The starting count is not capped, so a remark that is already too long can show more than
    // 140.
    showCount(GRStringTool::convertToInt(remark));
}

std::shared_ptr<RemarkEditorController> RemarkEditorController::create(const std::string& remark,
                                                                       int role) {
    auto editor = fnd::make<RemarkEditorController>();
    editor->initWithRemark_role(remark, role);
    return editor;
}

void RemarkEditorController::showCount(int width) {
    numLabel_->setText(fnd::format("%d/%d", width, kMaxWidth));
}

void RemarkEditorController::textViewDidChange(ui::TextView&) {
    std::weak_ptr<RemarkEditorController> weak =
        std::static_pointer_cast<RemarkEditorController>(shared_from_this());
    // Deferred and held weakly, so a change that lands after the editor is gone does nothing.
    fnd::dispatch::async_main([weak] {
        auto editor = weak.lock();
        if (!editor) return;
        const std::string& text = editor->textView()->text();
        const int width = GRStringTool::convertToInt(text);
        // The counter never shows more than 140; an over-long text is cut back to 140 units.
        editor->showCount(std::min(width, kMaxWidth));
        if (width > kMaxWidth)
            editor->textView()->setText(GRStringTool::subStringForString_charLen(text, kMaxWidth));
    });
}

bool RemarkEditorController::isPermitSave() {
    std::string text = textView()->text();
    if (GRStringTool::convertToInt(text) > kMaxWidth)
        text = GRStringTool::subStringForString_charLen(text, kMaxWidth);
    text = removeSixPerEmSpaces(text);
    textView()->setText(text);
    // Counted again, so the counter says what is saved.
    const int width = GRStringTool::convertToInt(text);
    showCount(width);
    // Refuses with the too-long notice if the count after removing spaces is still above 140.
    if (width > kMaxWidth) {
        create_active_factory::showAlterWithTitle(kTooLongNotice);
        return false;
    }
    return true;
}

void RemarkEditorController::clickToSave() {
    // keep holds the editor alive while the delegate closes it in the middle of this call.
    auto keep = shared_from_this();
    if (!isPermitSave()) return;
    const std::string remark = textView()->text();
    fnd::withDelegate(delegate_, [this, &remark](RemarkEditorDelegate& d) {
        d.remarkEditor_editorRemark(*this, remark);
    });
}

}  // namespace zorvan
