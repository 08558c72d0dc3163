/*
 * Builds a tile's views once, at creation: a clear rounded frame holding, from bottom to top, the
 * add button, the placeholder, a rounded clipping box with the picture, and the delete button.
 * Later subviews lie above earlier ones, so the picture box covers the add button. setImage,
 * setIsShowDefaultImg and setIsShowDeleteImg only change which of these views are hidden. Button
 * taps reach clickAdd and clickDelete through the selector table, and those forward to the
 * delegate only while it still exists. localImage finds a work's stored copy under the web folder.
 */
#include "sections/card_editor/WorksEditorIcon.h"

#include <filesystem>

#include "fnd/object.h"
#include "fnd/str.h"
#include "kit/create_active_factory.h"
#include "service/local_picture.h"
#include "ui/button.h"
#include "ui/image_view.h"

namespace zorvan {

namespace {

using factory = create_active_factory;

// The 8-unit corner radius clips only because masksToBounds is on; without it, children would draw
// past the rounded corners.
std::shared_ptr<ui::View> roundedBox(const gfx::Rect& designFrame) {
    auto box = fnd::make<ui::View>(factory::set_sub_frame(designFrame));
    box->layer().setCornerRadius(design_units(8));
    box->layer().setMasksToBounds(true);
    return box;
}

}  // namespace

// build calls shared_from_this, so it has to run once make has handed back the shared pointer, not
// from a constructor.
std::shared_ptr<WorksEditorIcon> WorksEditorIcon::create(const gfx::Rect& frame) {
    auto icon = fnd::make<WorksEditorIcon>();
    icon->setFrame(frame);
    icon->build();
    return icon;
}

gfx::ImagePtr WorksEditorIcon::localImage(const std::string& url) {
    // An address of 20 or fewer characters, as length16 counts them, returns null without touching
    // the disk.
    if (fnd::str::length16(url) <= 20) return nullptr;
    auto path = local_picture::path(local_picture::web_folder(), url);
    std::error_code error;
    // The error_code overload makes a missing or unreadable path simply false instead of throwing,
    // and then no image is loaded.
    if (!path || !std::filesystem::is_regular_file(*path, error)) return nullptr;
    return gfx::Image::fromFile(*path);
}

void WorksEditorIcon::build() {
    // The tile itself is the target of both buttons; the selector names given here must match the
    // entries in table().
    auto self = shared_from_this();
    auto frame = roundedBox({0, 0, kSide, kSide});
    frame->setBackgroundColor(gfx::Color::clearColor());

    // The add button, the placeholder and the picture box share one 180-unit square starting 10
    // units down, which leaves room above for the delete badge.
    addBtn_ = fnd::make<ui::Button>(factory::set_sub_frame({0, 10, 180, 180}));
    addBtn_->setImage_forState(gfx::Image::named("WorksEditorAddNormal.png"),
                               ui::ControlState::Normal);
    addBtn_->setImage_forState(gfx::Image::named("WorksEditorAddHover.png"),
                               ui::ControlState::Highlighted);
    addBtn_->addTarget(self, "clickAdd:", ui::ControlEvent::TouchUpInside);
    addBtn_->setHidden(true);
    frame->addSubview(addBtn_);

    defaultImgView_ = fnd::make<ui::ImageView>(factory::set_sub_frame({0, 10, 180, 180}));
    defaultImgView_->setImage(gfx::Image::named("defaultSmallPicImg.png"));
    defaultImgView_->layer().setCornerRadius(design_units(8));
    defaultImgView_->layer().setMasksToBounds(true);
    defaultImgView_->setUserInteractionEnabled(false);
    defaultImgView_->setHidden(true);
    frame->addSubview(defaultImgView_);

    // The box takes no touches, so a tap on an empty picture passes through to the add button
    // beneath it.
    auto pictureBox = roundedBox({0, 10, 180, 180});
    pictureBox->setUserInteractionEnabled(false);
    picImgView_ = fnd::make<ui::ImageView>(factory::set_sub_frame({0, 0, 180, 180}));
    picImgView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    pictureBox->addSubview(picImgView_);
    frame->addSubview(pictureBox);

    // The 40-unit delete button sits in the tile's top-right corner and overlaps the picture's top
    // edge, which starts at y 10.
    deleteBtn_ = fnd::make<ui::Button>(factory::set_sub_frame({kSide - 40, 0, 40, 40}));
    deleteBtn_->setImage_forState(gfx::Image::named("WorksEditorDeleteHover.png"),
                                  ui::ControlState::Normal);
    deleteBtn_->setImage_forState(gfx::Image::named("WorksEditorDeleteNormal.png"),
                                  ui::ControlState::Highlighted);
    deleteBtn_->addTarget(self, "clickDelete:", ui::ControlEvent::TouchUpInside);
    deleteBtn_->setHidden(true);
    frame->addSubview(deleteBtn_);
    addSubview(frame);
}

// The last of these setters called wins: an image shows the delete button and hides the add
// button, a null image does the reverse, and this overrides any earlier setIsShowDeleteImg.
void WorksEditorIcon::setImage(gfx::ImagePtr image) {
    image_ = std::move(image);
    picImgView_->setImage(image_);
    addBtn_->setHidden(image_ != nullptr);
    deleteBtn_->setHidden(image_ == nullptr);
}

// Showing the placeholder also shows the delete button, and hiding it hides the delete button even
// while an image is set, so the order of calls decides what shows.
void WorksEditorIcon::setIsShowDefaultImg(bool show) {
    isShowDefaultImg_ = show;
    defaultImgView_->setHidden(!show);
    deleteBtn_->setHidden(!show);
}

void WorksEditorIcon::setIsShowDeleteImg(bool show) {
    isShowDeleteImg_ = show;
    deleteBtn_->setHidden(!show);
}

void WorksEditorIcon::clickAdd() {
    fnd::withDelegate(delegate_,
                      [this](WorksEditorIconDelegate& d) { d.worksIconUploadPicture(*this); });
}

void WorksEditorIcon::clickDelete() {
    // The address is copied first, so the delegate gets the value the tap started with even if it
    // changes imageStr_ during the call.
    const std::string address = imageStr_;
    fnd::withDelegate(delegate_, [this, &address](WorksEditorIconDelegate& d) {
        d.worksIcon_deleteIconImage(*this, address);
    });
}

// The table is built once and shared by every tile; each name must match the string passed to
// addTarget in build.
const fnd::SelectorTable& WorksEditorIcon::table() {
    static const fnd::SelectorTable t = fnd::SelectorTable()
                                            .add("clickAdd:", &WorksEditorIcon::clickAdd)
                                            .add("clickDelete:", &WorksEditorIcon::clickDelete);
    return t;
}

}  // namespace zorvan
