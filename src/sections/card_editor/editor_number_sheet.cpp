/*
 * Builds the common frame of the card editor's number sheets and gives subclasses helpers to fill
 * it. buildSheet makes a dimmed veil the size of the screen and a centred panel holding a title
 * and two bottom buttons. It must run before addInputRow, which adds rows to the panel. The sheet
 * listens for keyboard show and hide notifications to move the panel, and the destructor stops
 * listening. Button taps are sent by selector name through table() to the subclass's clickCancel
 * and clickSure.
 */
#include "sections/card_editor/editor_number_sheet.h"

#include "fnd/notification_center.h"
#include "gfx/image.h"
#include "kit/create_active_factory.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/keyboard.h"
#include "ui/label.h"
#include "ui/screen.h"

namespace zorvan {

using factory = create_active_factory;

// Removes the keyboard observations added in buildSheet, so a destroyed sheet receives no more
// notifications.
editor_number_sheet::~editor_number_sheet() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

// The veil is a white level of 0 at 0.6 alpha, which dims whatever lies beneath it.
void editor_number_sheet::buildSheet(float panelHeight, const std::string& title) {
    auto veil = view();
    veil->setFrame(ui::Screen::main().bounds());
    veil->setBackgroundColor(gfx::Color::white(0, 0.6f));

    // shared_from_this needs the sheet to be owned by a shared_ptr already, so buildSheet cannot
    // run from a constructor.
    auto sheet = std::static_pointer_cast<editor_number_sheet>(shared_from_this());
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.observe(sheet, ui::kKeyboardWillShowNotification,
                   &editor_number_sheet::keyboardWillShow);
    center.observe(sheet, ui::kKeyboardWillHideNotification,
                   &editor_number_sheet::keyboardWillHide);

    // Both sizes are converted from design units, and the panel's origin is the veil's centre
    // minus half of each size. For example, a centre x of 187.5 and a converted width of 270 give
    // x = 52.5.
    const float width = design_units(540), height = design_units(panelHeight);
    const gfx::Point centre = veil->bounds().center();
    bgView_ = fnd::make<ui::ImageView>(
        gfx::Rect(centre.x - width / 2, centre.y - height / 2, width, height));
    // If the picture cannot be loaded, the panel is left without an image. The stretch values keep
    // its edges from being distorted.
    if (auto picture = gfx::Image::named("PickerBgImg.png"))
        bgView_->setImage(picture->stretchable(270, 100));
    // The corner radius rounds the panel, and masking clips the rows and buttons inside it to
    // those corners.
    bgView_->layer().setCornerRadius(design_units(10));
    bgView_->layer().setMasksToBounds(true);
    // Lets touches reach the buttons and fields inside the image view.
    bgView_->setUserInteractionEnabled(true);
    veil->addSubview(bgView_);
    // The frame is saved after placement so that the keyboard handlers always shift from this
    // fixed frame.
    originBgFrame_ = bgView_->frame();

    // The title uses the full 540-unit panel width, so centring it places it in the middle of the
    // panel.
    titleLabel_ = addLabel(*bgView_, {0, 50, 540, 35}, title, 32, gfx::Color::blackColor(),
                           gfx::TextAlignment::Center);

    auto self = shared_from_this();
    // These frames use the converted width and height, not design units. Cancel takes the left
    // half of the bottom strip and sure takes the right half.
    const float buttonHeight = design_units(90);
    cancelButton_ =
        fnd::make<ui::Button>(gfx::Rect(0, height - buttonHeight, width / 2, buttonHeight));
    // The selector strings must match the names registered in table(), or the taps go nowhere.
    cancelButton_->addTarget(self, "clickCancel:", ui::ControlEvent::TouchUpInside);
    bgView_->addSubview(cancelButton_);
    sureButton_ =
        fnd::make<ui::Button>(gfx::Rect(width / 2, height - buttonHeight, width / 2, buttonHeight));
    sureButton_->addTarget(self, "clickSure:", ui::ControlEvent::TouchUpInside);
    bgView_->addSubview(sureButton_);
}

std::shared_ptr<ui::ImageView> editor_number_sheet::addInputRow(float y) {
    // This dereferences bgView_, so buildSheet must have run first.
    auto row = fnd::make<ui::ImageView>(factory::set_sub_frame({50, y, 440, 80}));
    row->setImage(gfx::Image::named("EditorBgImgNormal.png"));
    row->setUserInteractionEnabled(true);
    bgView_->addSubview(row);
    return row;
}

// Static, because the label needs only its parent and none of the sheet's state.
std::shared_ptr<ui::Label> editor_number_sheet::addLabel(ui::View& parent,
                                                         const gfx::Rect& designFrame,
                                                         const std::string& text, float fontSize,
                                                         const gfx::Color& color,
                                                         gfx::TextAlignment alignment) {
    auto label = fnd::make<ui::Label>(factory::set_sub_frame(designFrame));
    label->setText(text);
    label->setFont(gfx::Font::systemFont(design_units(fontSize)));
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    label->setBackgroundColor(gfx::Color::clearColor());
    parent.addSubview(label);
    return label;
}

std::shared_ptr<ui::TextField> editor_number_sheet::addField(ui::View& parent,
                                                             const gfx::Rect& designFrame,
                                                             float fontSize,
                                                             ui::KeyboardType keyboard) {
    auto field = fnd::make<ui::TextField>(factory::set_sub_frame(designFrame));
    field->setFont(gfx::Font::systemFont(design_units(fontSize)));
    field->setTextColor(gfx::Color::blackColor());
    field->setKeyboardType(keyboard);
    // The delegate is held weakly, so the field does not keep the sheet alive.
    field->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(
        std::static_pointer_cast<editor_number_sheet>(shared_from_this())));
    parent.addSubview(field);
    return field;
}

std::optional<bool> editor_number_sheet::textFieldShouldReturn(ui::TextField& field) {
    // Closing the keyboard also lets keyboardWillHide return the panel to its saved frame.
    field.resignFirstResponder();
    return true;
}

void editor_number_sheet::keyboardWillShow() {
    // The offset is taken from originBgFrame_, not the current frame, so a repeated show (such as
    // moving between fields) leaves the panel at the same 200-unit lift.
    auto frame = originBgFrame_;
    frame.origin.y -= design_units(200);
    bgView_->setFrame(frame);
}

void editor_number_sheet::keyboardWillHide() {
    bgView_->setFrame(originBgFrame_);
}

const fnd::SelectorTable& editor_number_sheet::table() {
    // The table is built once and maps each selector name that the buttons send to its member
    // function.
    static const fnd::SelectorTable t = fnd::SelectorTable()
                                            .add("clickCancel:", &editor_number_sheet::clickCancel)
                                            .add("clickSure:", &editor_number_sheet::clickSure);
    return t;
}

}  // namespace zorvan
