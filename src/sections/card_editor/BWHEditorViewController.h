#pragma once

#include <array>
#include <memory>

#include "sections/card_editor/BWHEditorObject.h"
#include "sections/card_editor/editor_number_sheet.h"

namespace zorvan {

class BWHEditorViewController;

// The opener of the measurements sheet; it takes the sheet off the screen on either answer.
class BWHEditorDelegate {
  public:
    virtual ~BWHEditorDelegate() = default;
    virtual void bwhEditorViewDidCancel(BWHEditorViewController& sheet) = 0;
    virtual void bwhEditorView_editBWH(BWHEditorViewController& sheet,
                                       std::shared_ptr<BWHEditorObject> bwh) = 0;
};

// A sheet for bust, waist and hip, each a whole number of centimetres from 1 to 200.
class BWHEditorViewController : public editor_number_sheet {
  public:
    static constexpr const char* kDigitsOnlyNotice = "只能填写数字";
    static constexpr const char* kRangeNotice = "请输入您的正确三围，以CM计算";

    void initWithEditorObject(std::shared_ptr<BWHEditorObject> bwh);
    static std::shared_ptr<BWHEditorViewController> create(std::shared_ptr<BWHEditorObject> bwh);

    const std::weak_ptr<BWHEditorDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<BWHEditorDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<BWHEditorObject>& bwhObj() const { return bwhObj_; }
    const std::shared_ptr<ui::TextField>& chestTextField() const { return fields_[0]; }
    const std::shared_ptr<ui::TextField>& waistTextField() const { return fields_[1]; }
    const std::shared_ptr<ui::TextField>& hipTextField() const { return fields_[2]; }

    // Rewrites each field without leading zeros (an empty one becomes "0"), then refuses text
    // other than digits, then values outside 1 to 200, each with its notice.
    bool isPermitSave();

    void clickCancel() override;
    void clickSure() override;

  private:
    std::weak_ptr<BWHEditorDelegate> delegate_;
    std::shared_ptr<BWHEditorObject> bwhObj_;
    std::array<std::shared_ptr<ui::TextField>, 3> fields_;
};

}  // namespace zorvan
