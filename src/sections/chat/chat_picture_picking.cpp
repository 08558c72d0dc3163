/*
 * Builds the plus panel's photo and camera keys and presents the system image picker for the key
 * pressed. The picker's navigation screens are dressed by stack depth, and a picked picture is
 * fitted to 640 and previewed on the picker's own stack. Every callback handed out is bound weakly
 * to the object that pickingScreen returns. The Manner flags decide whether to turn pictures
 * upright, whether to dress the camera's screens, and whether keys get titles.
 */
#include "sections/chat/chat_picture_picking.h"

#include "fnd/object.h"
#include "gfx/font.h"
#include "kit/create_active_factory.h"
#include "kit/general_deal_fun.h"
#include "kit/general_fun.h"
#include "kit/pictures/picker_library_bar.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"

namespace zorvan {

namespace {
using F = create_active_factory;
}  // namespace

std::shared_ptr<chat_picture_picking> chat_picture_picking::pickingSelf() {
    // pickingScreen must return the very object that derives from this class; otherwise the cast
    // yields null.
    return std::dynamic_pointer_cast<chat_picture_picking>(pickingScreen().shared_from_this());
}

std::shared_ptr<ui::ImageView> chat_picture_picking::makePicturePanel() {
    auto picture = gfx::Image::named("message_text_bg.png");
    if (picture) picture = picture->stretchable(0, 370);
    // The panel is placed at y 960 in the 640-wide layout, below the screen; plus raises it from
    // there.
    auto panel = F::create_imgview_with_frame_with_normal_img_with_highlight_img({0, 960, 640, 430},
                                                                                 picture, picture);
    panel->setUserInteractionEnabled(true);
    // The keys hold the screen only weakly, so the panel does not keep it alive.
    std::weak_ptr<fnd::Object> screen = pickingScreen().shared_from_this();
    const auto pick = fnd::bindWeak(pickingSelf(), &chat_picture_picking::pick_image);
    struct Key {
        float x;
        int tag;
        const char *normal, *over, *title;
    };
    // The two keys sit side by side, 120 wide at x 32 and 184, with any title 30 high just under
    // them at y 152.
    for (const Key& k :
         {Key{32, kPhotoTag, "message_picker.png", "message_picker_over.png", "照片"},
          Key{184, kCameraTag, "message_camera.png", "message_camera_over.png", "拍摄"}}) {
        auto key = F::create_sub_button_with_frame_with_normal_img_with_highlight_img(
            {k.x, 32, 120, 120}, gfx::Image::named(k.normal), gfx::Image::named(k.over));
        key->setTag(k.tag);
        key->addTarget(screen, pick, ui::ControlEvent::TouchUpInside);
        panel->addSubview(key);
        // Without keyTitles the keys carry pictures only.
        if (!manner_.keyTitles) continue;
        panel->addSubview(
            F::create_sub_uilable_with_frame_with_text_with_color_with_text_color_font_align(
                {k.x, 152, 120, 30}, k.title, gfx::Color::clearColor(),
                gfx::Color::rgb255(194, 194, 194), gfx::Font::systemFont(18),
                gfx::TextAlignment::Center));
    }
    return panel;
}

void chat_picture_picking::pick_image(ui::Control& key) {
    ui::ViewController& screen = pickingScreen();
    // camera_ is remembered for the navigation callback, which leaves camera screens undressed
    // unless dressCamera is set.
    camera_ = key.tag() != kPhotoTag;
    // Each press builds a fresh picker, and the one held before is let go.
    pick_ = fnd::make<media::ImagePickerController>();
    pick_->setSourceType(camera_ ? media::ImagePickerSourceType::Camera
                                 : media::ImagePickerSourceType::PhotoLibrary);
    pick_->setAllowsEditing(false);
    pick_->setPickerDelegate(pickingSelf());
    pick_->view()->setFrame({{0, 0}, screen.view()->bounds().size});
    screen.presentViewController_animated_completion(pick_, false);
}

void chat_picture_picking::navigationController_willShowViewController_animated(
    ui::NavigationController& nav, ui::ViewController& shown, bool) {
    // With dressCamera off, camera screens keep the picker's own look.
    if (camera_ && !manner_.dressCamera) return;
    const std::size_t depth = nav.viewControllers().size();
    // From depth 3 on, the bar is hidden. Depths 1 and 2 get the library dressing, with this
    // object's cancel and back actions bound weakly.
    if (depth > 2) {
        nav.setNavigationBarHidden_animated(true, true);
        return;
    }
    nav.setNavigationBarHidden_animated(false, true);
    auto me = pickingSelf();
    dress_picker_library_screen(
        nav, shown, depth, fnd::bindWeak(me, &chat_picture_picking::cancelPicker),
        fnd::bindWeak(me, &chat_picture_picking::pick_image_view_did_cancel));
}

void chat_picture_picking::cancelPicker() {
    // Does nothing before the first pick_image.
    if (pick_) imagePickerControllerDidCancel(*pick_);
}

void chat_picture_picking::imagePickerController_didFinishPickingImage_editingInfo(
    media::ImagePickerController& picker, gfx::ImagePtr image, const media::ImagePickerMediaInfo&) {
    // When upright is off, or rotateImage returns null, the picture is fitted as picked.
    gfx::ImagePtr upright = manner_.upright ? general_deal_fun::rotateImage(image) : nullptr;
    auto fitted = general_fun::fill_size_img_with_640(upright ? upright : image);
    // pictureFitted hears the result even when it is null; a null picture then stops here with the
    // picker still shown.
    pictureFitted(fitted);
    if (!fitted) return;
    auto preview = fnd::make<pick_image_view_controller>();
    preview->init_with_img_with_delegate(fitted, pickingSelf());
    // The preview is pushed onto the picker's own stack, so its cancel pops back to the library
    // through pick_image_view_did_cancel.
    picker.pushViewController_animated(preview, true);
}

void chat_picture_picking::imagePickerControllerDidCancel(media::ImagePickerController&) {
    // The screen dismisses what it presented, which is the picker.
    pickingScreen().dismissViewControllerAnimated_completion(true);
}

void chat_picture_picking::pick_image_view_did_cancel() {
    if (pick_) pick_->popViewControllerAnimated(true);
}

}  // namespace zorvan
