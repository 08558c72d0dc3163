/*
 * Runs a card editor's load and save on the main thread. loadCard fetches the card on a global
 * queue, and applyLoadedCard then sets the record and a copy to compare edits against.
 * comitAllInfo checks the card and posts it through card_editor_save; finishSave then either
 * completes a sign-in or leaves. close_view and the alert callback choose between leaving, saving
 * and staying. The loading_ and saving_ flags make a second save a no-op while either task runs.
 */
#include "sections/card_editor/card_editor_base.h"

#include "fnd/dispatch.h"
#include "fnd/thread_check.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "service/GRRequestUtility.h"

namespace zorvan {

void card_editor_base::loadCard() {
    // The flag is set before the fetch is dispatched, so isBusy refuses a save for the whole load.
    loading_ = true;
    general_fun::showProgressView_in_view(view());
    auto self = std::static_pointer_cast<card_editor_base>(shared_from_this());
    // The reference moves on to the main queue, so the editor is never released on this thread.
    fnd::dispatch::async_global([self]() mutable {
        auto card = GRRequestUtility::requestModelCardEditor();
        // The record is only ever touched on the main queue.
        fnd::dispatch::async_main([self = std::move(self), card] { self->applyLoadedCard(card); });
    });
}

void card_editor_base::applyLoadedCard(std::shared_ptr<ModelCardEditorObject> card) {
    FND_ASSERT_MAIN_THREAD();
    loading_ = false;
    if (card) {
        prepareLoadedCard(*card);
        editorObj_ = card;
        // The comparison copy is separate from the record, so edits to editorObj_ leave it as
        // loaded; close_view compares the two.
        originalEditorObj_ = card->copy();
        // The picture road gets the same shared record, so uploaded addresses land in the card
        // that will be saved.
        if (pictureUpload_) pictureUpload_->setRecord(card);
    }
    general_fun::dismissProgressionAlter();
    // cardLoaded also runs on a failed load, with a null card, after the progress view is gone.
    cardLoaded(card);
}

bool card_editor_base::isLegalBeforeComit() {
    if (auto notice = saveRefusal()) {
        create_active_factory::showAlterWithTitle(*notice);
        return false;
    }
    return true;
}

void card_editor_base::comitAllInfo() {
    FND_ASSERT_MAIN_THREAD();
    // The busy check comes first, so no refusal alert appears while a load or save runs.
    if (isBusy() || !isLegalBeforeComit()) return;
    saving_ = true;
    auto self = std::static_pointer_cast<card_editor_base>(shared_from_this());
    card_editor_save::post(view(), editorObj_, [self](bool saved) { self->finishSave(saved); });
}

void card_editor_base::finishSave(bool saved) {
    FND_ASSERT_MAIN_THREAD();
    saving_ = false;
    // A failed save leaves the editor with the user's edits, so it can be tried again.
    if (!card_editor_save::announce(saved)) return;
    // What has been saved is now what a later change is measured against.
    originalEditorObj_ = editorObj_ ? editorObj_->copy() : nullptr;
    // Opened from sign-in, a successful save completes the sign-in instead of closing the editor.
    if (fromSignIn()) {
        if (auto login = login_delegate_.lock()) login->login_success();
        return;
    }
    leave();
}

void card_editor_base::leave() {
    if (auto nav = nav_delegate_.lock()) nav->close_view();
}

void card_editor_base::close_view() {
    // Back does nothing during a save, because finishSave then decides whether the editor leaves.
    if (saving_) return;
    auto self = std::static_pointer_cast<card_editor_base>(shared_from_this());
    if (fromSignIn()) {
        // From sign-in there is no silent leave: button 0 keeps editing, since SignInLeaveAlert
        // has no case for it, and button 1 saves.
        create_active_factory::show_alert("提示", leaveMessage(), self, "继续编辑", "保存",
                                          SignInLeaveAlert);
        return;
    }
    // An unchanged card closes without asking.
    if (!ModelCardEditorObject::isChangeEditWithOriginalEditorObject_lastEditorObject(
            originalEditorObj_, editorObj_)) {
        leave();
        return;
    }
    create_active_factory::show_alert("提示", leaveMessage(), self, "取消", "保存", LeaveAlert);
}

void card_editor_base::alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) {
    switch (alert.tag()) {
        case LeaveAlert:
            // Index 0 leaves and drops the edits; index 1 saves, and a successful save then leaves
            // through finishSave.
            if (index == 0) leave();
            if (index == 1) comitAllInfo();
            break;
        case SignInLeaveAlert:
            if (index == 1) comitAllInfo();
            break;
        default:
            break;
    }
}

// The selector names let buttons reach close_view and comitAllInfo by string.
const fnd::SelectorTable& card_editor_base::table() {
    static const fnd::SelectorTable t = fnd::SelectorTable()
                                            .add("close_view:", &card_editor_base::close_view)
                                            .add("comitAllInfo:", &card_editor_base::comitAllInfo);
    return t;
}

}  // namespace zorvan
