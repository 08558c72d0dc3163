#pragma once

#include <memory>
#include <string>

#include "fnd/selector_table.h"
#include "gfx/image.h"
#include "ui/view.h"

namespace ui {
class Button;
class ImageView;
}  // namespace ui

namespace zorvan {

class WorksEditorIcon;

// Hears a tile's add and delete buttons; a method not overridden is a tap that does nothing.
class WorksEditorIconDelegate {
  public:
    virtual ~WorksEditorIconDelegate() = default;
    virtual void worksIconUploadPicture(WorksEditorIcon&) {}
    virtual void worksIcon_deleteIconImage(WorksEditorIcon&, const std::string&) {}
};

// One 190-unit tile of a works grid: the add button, a placeholder while the work's picture is
// not stored yet, the picture itself, and a delete button in the top-right corner. Only the two
// buttons take touches, so a tap on a placeholder reaches the add button beneath.
class WorksEditorIcon : public ui::View {
  public:
    static constexpr float kSide = 190;

    static std::shared_ptr<WorksEditorIcon> create(const gfx::Rect& frame);

    // The stored copy of a picture address, when the address is longer than 20 characters
    // (shorter ones are no real addresses) and the file exists.
    static gfx::ImagePtr localImage(const std::string& url);

    const std::weak_ptr<WorksEditorIconDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<WorksEditorIconDelegate> d) { delegate_ = std::move(d); }
    const gfx::ImagePtr& image() const { return image_; }
    void setImage(gfx::ImagePtr image);
    bool isShowDefaultImg() const { return isShowDefaultImg_; }
    void setIsShowDefaultImg(bool show);
    bool isShowDeleteImg() const { return isShowDeleteImg_; }
    void setIsShowDeleteImg(bool show);
    const std::string& imageStr() const { return imageStr_; }
    void setImageStr(std::string value) { imageStr_ = std::move(value); }

    const std::shared_ptr<ui::ImageView>& picImgView() const { return picImgView_; }
    const std::shared_ptr<ui::ImageView>& defaultImgView() const { return defaultImgView_; }
    const std::shared_ptr<ui::Button>& addBtn() const { return addBtn_; }
    const std::shared_ptr<ui::Button>& deleteBtn() const { return deleteBtn_; }

    void clickAdd();
    void clickDelete();

    static const fnd::SelectorTable& table();
    const fnd::SelectorTable* selectors() const override { return &table(); }

  private:
    void build();

    std::weak_ptr<WorksEditorIconDelegate> delegate_;
    gfx::ImagePtr image_;
    bool isShowDefaultImg_ = false;
    bool isShowDeleteImg_ = false;
    std::string imageStr_;
    std::shared_ptr<ui::ImageView> picImgView_;
    std::shared_ptr<ui::ImageView> defaultImgView_;
    std::shared_ptr<ui::Button> addBtn_;
    std::shared_ptr<ui::Button> deleteBtn_;
};

}  // namespace zorvan
