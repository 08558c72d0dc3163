#pragma once

#include <memory>
#include <string>

#include "sections/card_editor/editor_text_page.h"

namespace zorvan {

class RemarkEditorController;

// The opener of the remark editor: hears an accepted remark and then closes the editor with
// close_view.
class RemarkEditorDelegate {
  public:
    virtual ~RemarkEditorDelegate() = default;
    virtual void remarkEditor_editorRemark(RemarkEditorController& editor,
                                           const std::string& remark) = 0;
};

// The remark editor: a counter "n/140" in units of display width, the text held to 140 units,
// and a hint by role (0 model, 1 photographer, else none).
class RemarkEditorController : public editor_text_page {
  public:
    static constexpr int kMaxWidth = 140;
    static constexpr const char* kTooLongNotice = "备注不能超过140个汉字";

    void initWithRemark_role(const std::string& remark, int role);
    static std::shared_ptr<RemarkEditorController> create(const std::string& remark, int role);

    const std::weak_ptr<RemarkEditorDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<RemarkEditorDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    int role() const { return role_; }
    const std::shared_ptr<ui::Label>& numLabel() const { return numLabel_; }
    static std::string hintForRole(int role);

    // Cuts an over-long text to 140 units, removes six-per-em spaces and counts again; the
    // user's own spaces stay.
    bool isPermitSave();
    void clickToSave() override;
    // Counts the text and cuts it to the limit on the next turn of the main queue.
    void textViewDidChange(ui::TextView& view) override;

  private:
    void showCount(int width);

    std::weak_ptr<RemarkEditorDelegate> delegate_;
    int role_ = 0;
    std::shared_ptr<ui::Label> numLabel_;
};

}  // namespace zorvan
