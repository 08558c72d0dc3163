/*
 * Draws one tappable style chip in one of three looks and forwards its taps. initWithFrame stacks
 * a label, a corner mark and a transparent full-size button, then applies the Free look. setType
 * stores the type and picks one of the three look methods. The button's action, selectStyle,
 * reports the label text and the current type to the delegate.
 */
#include "sections/card_editor/StyleSelectorIcon.h"

#include "gfx/image.h"
#include "kit/create_active_factory.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace zorvan {

namespace {

const gfx::Color kAccent = gfx::Color::rgb255(255, 73, 120);
const gfx::Color kFreeBorder = gfx::Color::rgb255(210, 210, 210);

}  // namespace

void StyleSelectorIcon::initWithFrame(const gfx::Rect& frame) {
    setFrame(frame);
    // Rounded corners with clipping also trim the corner mark to the chip's outline.
    layer().setCornerRadius(design_units(8));
    setClipsToBounds(true);

    textLabel_ = fnd::make<ui::Label>(bounds());
    textLabel_->setBackgroundColor(gfx::Color::clearColor());
    textLabel_->setTextAlignment(gfx::TextAlignment::Center);
    textLabel_->setFont(gfx::Font::systemFont(design_units(32)));
    addSubview(textLabel_);

    // The mark is a design_units(26) square placed at (width − mark, height − mark), which is the
    // chip's bottom-right corner.
    const float mark = design_units(26);
    beSelectedIconView_ = fnd::make<ui::ImageView>(
        gfx::Rect{frame.size.width - mark, frame.size.height - mark, mark, mark});
    beSelectedIconView_->setImage(gfx::Image::named("StyleBeSelectIcon.png"));
    addSubview(beSelectedIconView_);

    // The button covers the whole chip and is added last, so it sits above the label and the mark.
    tapBtn_ = fnd::make<ui::Button>(bounds());
    tapBtn_->setBackgroundColor(gfx::Color::clearColor());
    tapBtn_->addTarget(std::weak_ptr<fnd::Object>(shared_from_this()),
                       "selectStyle:", ui::ControlEvent::TouchUpInside);
    addSubview(tapBtn_);
    // The look is applied only after the subviews exist, because each look method touches them.
    setType(Free);
}

std::shared_ptr<StyleSelectorIcon> StyleSelectorIcon::create(const gfx::Rect& frame) {
    auto icon = fnd::make<StyleSelectorIcon>();
    icon->initWithFrame(frame);
    return icon;
}

void StyleSelectorIcon::setType(int type) {
    // type_ is stored before the switch, so an unknown value is kept but leaves the current look
    // as it is.
    type_ = type;
    switch (type) {
        case Free:
            setNotSelected();
            break;
        case Chosen:
            setBeSelected();
            break;
        case NotAllowed:
            setNotAllowSelected();
            break;
        default:
            break;
    }
}

void StyleSelectorIcon::setNotSelected() {
    layer().setBorderWidth(design_units(1));
    layer().setBorderColor(kFreeBorder);
    textLabel_->setTextColor(gfx::Color::white(102.f / 255));
    beSelectedIconView_->setHidden(true);
    tapBtn_->setUserInteractionEnabled(true);
}

void StyleSelectorIcon::setBeSelected() {
    layer().setBorderWidth(design_units(2));
    layer().setBorderColor(kAccent);
    textLabel_->setTextColor(kAccent);
    beSelectedIconView_->setHidden(false);
    tapBtn_->setUserInteractionEnabled(true);
}

void StyleSelectorIcon::setNotAllowSelected() {
    layer().setBorderWidth(design_units(1));
    layer().setBorderColor(kFreeBorder);
    textLabel_->setTextColor(gfx::Color::white(170.f / 255));
    beSelectedIconView_->setHidden(true);
    // Turning off the button is what makes a not-allowed chip send no taps at all.
    tapBtn_->setUserInteractionEnabled(false);
}

void StyleSelectorIcon::setIconText(const std::string& text) {
    if (textLabel_) textLabel_->setText(text);
}

void StyleSelectorIcon::selectStyle() {
    // Keeps the chip alive while the delegate restyles or rebuilds views during the call.
    auto keep = shared_from_this();
    // The reported name is whatever setIconText last put on the label.
    const std::string text = textLabel_ ? textLabel_->text() : "";
    fnd::withDelegate(delegate_, [this, &text](StyleSelectorIconDelegate& d) {
        d.selectorIcon_tapText_iconType(*this, text, type_);
    });
}

const fnd::SelectorTable& StyleSelectorIcon::table() {
    static const fnd::SelectorTable t =
        fnd::SelectorTable().add("selectStyle:", &StyleSelectorIcon::selectStyle);
    return t;
}

}  // namespace zorvan
