#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/account_delegates.h"
#include "kit/base_nav_swipe_view_controller.h"
#include "kit/nav_request_delegate.h"
#include "sections/card_editor/card_editor_save.h"
#include "sections/card_editor/card_picture_upload.h"
#include "service/ModelCardEditorObject.h"
#include "ui/alert_view.h"

namespace zorvan {

// What the model's and the photographer's card editors share: the card record and the copy it
// is measured against, loading it, the check-save-leave road and the leave alerts. A save under
// way decides itself whether the editor leaves; a refused save keeps the user's edits on screen.
// Main thread only.
class card_editor_base : public base_nav_swipe_view_controller,
                         public ui::AlertViewDelegate,
                         public sign_in_entry_editor {
  public:
    enum AlertTag { LeaveAlert = 0, SignInLeaveAlert = 2 };
    static constexpr const char* kRefreshNotification = card_editor_save::kRefreshNotification;
    static constexpr const char* kSavedNotice = card_editor_save::kSavedNotice;
    static constexpr const char* kSaveFailedNotice = card_editor_save::kSaveFailedNotice;

    const nav_request_ref& nav_delegate() const { return nav_delegate_; }
    void setNav_delegate(nav_request_ref value) { nav_delegate_ = std::move(value); }
    const std::weak_ptr<login_view_trans_delegate>& login_delegate() const {
        return login_delegate_;
    }
    void setLogin_delegate(std::weak_ptr<login_view_trans_delegate> value) override {
        login_delegate_ = std::move(value);
    }

    const std::shared_ptr<ModelCardEditorObject>& editorObj() const { return editorObj_; }
    const std::shared_ptr<ModelCardEditorObject>& originalEditorObj() const {
        return originalEditorObj_;
    }
    // The picture road: head, cover and works uploads and the deletion of works.
    const std::shared_ptr<card_picture_upload>& pictureUpload() const { return pictureUpload_; }
    // Loading or saving is under way.
    bool isBusy() const { return loading_ || saving_; }

    // Back: leaves at once when nothing changed, else asks whether to save first; opened from
    // sign-in it always asks.
    void close_view() override;
    void comitAllInfo();
    // Shows the first refusal of the card's checks; true when it may be saved.
    bool isLegalBeforeComit();
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    static const fnd::SelectorTable& table();
    const fnd::SelectorTable* selectors() const override { return &table(); }

  protected:
    // The editor's own parts, asked by the shared road.
    virtual std::optional<std::string> saveRefusal() const = 0;
    virtual const char* leaveMessage() const = 0;
    // How the editor was opened (1: from sign-in).
    virtual int editorEntry() const = 0;
    // Called with a freshly loaded card before it becomes the record.
    virtual void prepareLoadedCard(ModelCardEditorObject&) {}
    // Called once a load ended (`card` null when it failed), after the record is set.
    virtual void cardLoaded(const std::shared_ptr<ModelCardEditorObject>& card) = 0;

    // Starts loading the card under a progress view.
    void loadCard();
    void setPictureUpload(std::shared_ptr<card_picture_upload> upload) {
        pictureUpload_ = std::move(upload);
    }

  private:
    void applyLoadedCard(std::shared_ptr<ModelCardEditorObject> card);
    void finishSave(bool saved);
    void leave();
    bool fromSignIn() const { return editorEntry() == 1; }

    nav_request_ref nav_delegate_;
    std::weak_ptr<login_view_trans_delegate> login_delegate_;
    std::shared_ptr<ModelCardEditorObject> editorObj_;
    std::shared_ptr<ModelCardEditorObject> originalEditorObj_;
    std::shared_ptr<card_picture_upload> pictureUpload_;
    bool loading_ = false;
    bool saving_ = false;
};

}  // namespace zorvan
