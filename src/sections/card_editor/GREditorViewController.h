#pragma once

#include <memory>
#include <string>

#include "sections/card_editor/GREditorViewData.h"
#include "sections/card_editor/editor_number_sheet.h"

namespace zorvan {

class GREditorViewController;

// The opener of the height and weight sheet; it takes the sheet off the screen on either answer.
class GREditorViewDelegate {
  public:
    virtual ~GREditorViewDelegate() = default;
    virtual void editorControllerDidCancel(GREditorViewController& sheet) = 0;
    virtual void editorController_editorString(GREditorViewController& sheet,
                                               const std::string& text) = 0;
};

// A sheet for one whole number: the height in centimetres (1 to 220) or the weight in
// kilograms (1 to 150). Confirm hands the text over only when it passes the checks.
class GREditorViewController : public editor_number_sheet {
  public:
    static constexpr const char* kDigitsOnlyNotice = "只能填写数字";

    void initWithData(std::shared_ptr<GREditorViewData> data);
    static std::shared_ptr<GREditorViewController> create(std::shared_ptr<GREditorViewData> data);

    const std::weak_ptr<GREditorViewDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<GREditorViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    // The opener's own key for the edited field (0 height, 1 weight in the card editor).
    int editorTag() const { return editorTag_; }
    void setEditorTag(int tag) { editorTag_ = tag; }
    const std::shared_ptr<GREditorViewData>& data() const { return data_; }
    const std::shared_ptr<ui::TextField>& textField() const { return textField_; }
    const std::shared_ptr<ui::Label>& unitLabel() const { return unitLabel_; }

    // Cuts leading zeros from a text of digits (written back into the field), then checks the
    // range of the kind and that only digits remain; a refusal shows its notice.
    bool isPermitSave();

    void clickCancel() override;
    void clickSure() override;

  private:
    std::weak_ptr<GREditorViewDelegate> delegate_;
    int editorTag_ = 0;
    std::shared_ptr<GREditorViewData> data_;
    std::shared_ptr<ui::TextField> textField_;
    std::shared_ptr<ui::Label> unitLabel_;
};

}  // namespace zorvan
