#pragma once

#include <memory>
#include <string>

#include "sections/card_editor/editor_text_page.h"

namespace zorvan {

class NameEditorController;

// The opener of the nickname editor: hears an accepted nickname and then closes the editor
// with close_view.
class NameEditorDelegate {
  public:
    virtual ~NameEditorDelegate() = default;
    virtual void nameEditor_editorName(NameEditorController& editor, const std::string& name) = 0;
};

// The nickname editor: at most 20 units of display width, never blank, six-per-em spaces
// removed on save.
class NameEditorController : public editor_text_page {
  public:
    static constexpr int kMaxWidth = 20;
    static constexpr const char* kBlankNotice = "请输入昵称";
    static constexpr const char* kHint = "使用真实名字让人更快的找到和联系你";

    void initWithName(const std::string& name);
    static std::shared_ptr<NameEditorController> create(const std::string& name);

    const std::weak_ptr<NameEditorDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<NameEditorDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // False, with the notice, for a nickname blank after trimming spaces.
    bool isPermitSave();
    void clickToSave() override;
    // Cuts the text to the width limit on the next turn of the main queue.
    void textViewDidChange(ui::TextView& view) override;

  private:
    std::weak_ptr<NameEditorDelegate> delegate_;
};

// The text without spaces, tabs and other space separators (U+2006 among them) at both ends;
// line breaks stay.
std::string trimSpaceSeparators(const std::string& text);

}  // namespace zorvan
