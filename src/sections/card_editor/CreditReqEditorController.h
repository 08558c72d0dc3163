#pragma once

#include <memory>
#include <vector>

#include "fnd/selector_table.h"
#include "service/CreditRequestObject.h"
#include "ui/view_controller.h"

namespace ui {
class Button;
class ImageView;
}  // namespace ui

namespace fnd {
struct Notification;
}

namespace zorvan {

class CreditReqEditorController;
class CreditReqGradeCell;

// The opener of the credit requirement sheet: hears the chosen grade on save and then
// dismisses the sheet with close_view.
class CreditReqEditorDelegate {
  public:
    virtual ~CreditReqEditorDelegate() = default;
    virtual void creditReqEditor_selectCreditGrade(CreditReqEditorController& sheet, int grade) = 0;
};

// The sheet on which a model picks the credit grade (1 to 3) a photographer needs to book her.
// It is laid over the opener's view and keeps itself alive while shown: "back" dismisses it
// without a result; "save" reports the grade and leaves the dismissal to the opener.
class CreditReqEditorController : public ui::ViewController {
  public:
    using Texts = std::vector<std::shared_ptr<CreditRequestObject>>;
    static constexpr int kRows = 3;

    CreditReqEditorController() = default;
    ~CreditReqEditorController() override;
    // The texts of grades 1, 2 and 3 (a missing one leaves its row blank) and the grade chosen
    // so far (0 for none).
    void initWithCreditReqTextArr_Credit(Texts texts, int grade);
    static std::shared_ptr<CreditReqEditorController> create(Texts texts, int grade);

    const std::weak_ptr<CreditReqEditorDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<CreditReqEditorDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    int creditReqGrade() const { return creditReqGrade_; }
    const Texts& cqTextArr() const { return cqTextArr_; }
    const std::shared_ptr<ui::ImageView>& topBarView() const { return topBarView_; }
    const std::vector<std::shared_ptr<CreditReqGradeCell>>& rows() const { return rows_; }
    const std::shared_ptr<ui::Button>& saveButton() const { return saveButton_; }
    const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }

    // One row's height in points.
    static float heightForCell();

    void getCreditReqGrade(const fnd::Notification& notification);
    void clickToSave();
    // Takes the sheet off the screen and lets go of it once the current event has finished.
    void close_view();

    static const fnd::SelectorTable& table();
    const fnd::SelectorTable* selectors() const override { return &table(); }

  private:
    void initTopBar();
    void initContentView();

    std::weak_ptr<CreditReqEditorDelegate> delegate_;
    int creditReqGrade_ = 0;
    Texts cqTextArr_;
    std::shared_ptr<ui::ImageView> topBarView_;
    std::shared_ptr<ui::Button> saveButton_;
    std::shared_ptr<ui::Button> backButton_;
    std::vector<std::shared_ptr<CreditReqGradeCell>> rows_;
    // Held while the sheet is shown.
    std::shared_ptr<CreditReqEditorController> self_;
};

}  // namespace zorvan
