/*
 * Provides the shared layout and behaviour of the account screens: a top bar, a white card with
 * 90-unit rows, text fields recorded in fields_, a main button and link buttons. Everything below
 * the top bar is placed in design units offset by top_units. Buttons from make_button run their
 * action only through a weak reference to the screen, and fields and the tap recogniser send
 * keyboard and delegate events back to it. Subclasses call build_page first, then build_card and
 * build_field in row order, because the order of fields_ sets the row numbers.
 */
#include "sections/account/account_screen.h"

#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "gfx/font.h"
#include "gfx/image.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "service/net_work_fun.h"
#include "ui/application.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

// Sets the Normal and Highlighted titles alike over a grey background; setMainButtonActive later
// recolours the main button.
void account_screen::settingOfButton_withTitle_sizeOfFont_andFrame(ui::Button& button,
                                                                   const std::string& title,
                                                                   float fontSize,
                                                                   const gfx::Rect& frame) {
    button.setUserInteractionEnabled(true);
    button.setBackgroundColor(grey(221));
    button.setFrame(frame);
    button.titleLabel()->setFont(gfx::Font::systemFont(fontSize));
    button.titleLabel()->setTextAlignment(gfx::TextAlignment::Center);
    button.layer().setCornerRadius(design_units(10));
    button.setTitle_forState(title, ui::ControlState::Normal);
    button.setTitle_forState(title, ui::ControlState::Highlighted);
    button.setTitleColor_forState(gfx::Color::whiteColor(), ui::ControlState::Normal);
}

void account_screen::settingTheButtonUnderTheBiggestButton_withTitle_andFrame(
    ui::Button& button, const std::string& title, const gfx::Rect& frame) {
    button.setFrame(frame);
    button.titleLabel()->setFont(gfx::Font::systemFont(14));
    button.setTitle_forState(title, ui::ControlState::Normal);
    button.setTitle_forState(title, ui::ControlState::Highlighted);
    button.setTitleColor_forState(linkColor(), ui::ControlState::Normal);
    button.setTitleColor_forState(linkPressedColor(), ui::ControlState::Highlighted);
}

void account_screen::setMainButtonActive(ui::Button& button, bool active) {
    button.setEnabled(active);
    // Enabled is pink and disabled is grey 204.
    button.setBackgroundColor(active ? pink() : grey(204));
}

gfx::Rect account_screen::units(float x, float y, float w, float h) {
    return {design_units(x), design_units(y), design_units(w), design_units(h)};
}

float account_screen::top_units() const {
    // The status bar is measured in points; the rest of the layout is in units.
    const float statusBar = ui::Application::shared().statusBarFrame().size.height;
    // For example, a 20-point status bar with design_units(1) equal to 0.5 gives 40 + 88 = 128
    // units.
    return statusBar / design_units(1) + 88;
}

gfx::Rect account_screen::below_top(float x, float y, float w, float h) const {
    // y is measured from under the top bar, so y 40 lands 40 units below it.
    return units(x, top_units() + y, w, h);
}

void account_screen::build_page(const std::string& title) {
    view()->setBackgroundColor(grey(234));
    const float statusBar = ui::Application::shared().statusBarFrame().size.height;
    // The bar sits right under the status bar and is 88 units tall, the same 88 that top_units
    // adds; the screen itself is its delegate.
    topBar_ =
        kitrel_top_bar::create({0, statusBar, view()->frame().size.width, design_units(88)},
                               gfx::Image::named("message_back.png"),
                               gfx::Image::named("message_back_over.png"), nullptr, nullptr, title);
    topBar_->setTop_delegate(self<account_screen>());
    view()->addSubview(topBar_);
}

void account_screen::build_card(float height) {
    auto card = fnd::make<ui::View>(below_top(40, 40, 560, height));
    card->setBackgroundColor(gfx::Color::whiteColor());
    card->layer().setCornerRadius(design_units(8));
    card->layer().setBorderWidth(design_units(1));
    card->layer().setBorderColor(grey(210));
    card->layer().setMasksToBounds(true);
    // Puts one divider at each multiple of 90 strictly inside the card: a 270 card gets lines at
    // 90 and 180, and the -1 keeps a line off the bottom edge.
    for (float y = 90; y < height - 1; y += 90) {
        auto line = fnd::make<ui::View>(units(0, y, 560, 1));
        line->setBackgroundColor(grey(210));
        card->addSubview(line);
    }
    view()->addSubview(card);
}

std::shared_ptr<ui::TextField> account_screen::build_field(float y, const std::string& placeholder,
                                                           bool phonePad, bool secure) {
    // Each field is 90 units tall from y, so y values of 40, 130 and 220 fill the card rows.
    auto field = fnd::make<ui::TextField>(below_top(80, y, 520, 90));
    field->setPlaceholder(placeholder);
    field->setFont(gfx::Font::systemFont(14));
    field->setReturnKeyType(ui::ReturnKeyType::Done);
    field->setKeyboardType(phonePad ? ui::KeyboardType::PhonePad : ui::KeyboardType::Default);
    field->setSecureTextEntry(secure);
    field->setDelegate(self<account_screen>());
    view()->addSubview(field);
    fields_.push_back(field);
    return field;
}

std::shared_ptr<ui::Button> account_screen::make_button(std::function<void()> action) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    if (action)
        // Registered under the screen: the button calls it only while the screen lives.
        button->addTarget(
            weakSelf<account_screen>(),
            [action = std::move(action)](ui::Control&, const ui::Event*) { action(); },
            ui::ControlEvent::TouchUpInside);
    return button;
}

std::shared_ptr<ui::Button> account_screen::build_main_button(float y, const std::string& title,
                                                              std::function<void()> action) {
    auto button = make_button(std::move(action));
    settingOfButton_withTitle_sizeOfFont_andFrame(*button, title, 16, below_top(40, y, 560, 90));
    // Starts disabled; the subclass decides when to enable it.
    button->setEnabled(false);
    view()->addSubview(button);
    return button;
}

std::shared_ptr<ui::Button> account_screen::build_link(const gfx::Rect& designFrame,
                                                       const std::string& title,
                                                       std::function<void()> action) {
    auto button = make_button(std::move(action));
    settingTheButtonUnderTheBiggestButton_withTitle_andFrame(*button, title, designFrame);
    view()->addSubview(button);
    return button;
}

void account_screen::add_keyboard_tap() {
    tap_ = fnd::make<ui::TapGestureRecognizer>();
    // With cancelsTouchesInView off, taps still reach the buttons and fields while the keyboard is
    // hidden.
    tap_->setCancelsTouchesInView(false);
    tap_->addTarget(weakSelf<fnd::Object>(),
                    fnd::bindWeak(weakSelf<account_screen>(), &account_screen::keyboardHide));
    view()->addGestureRecognizer(tap_);
}

void account_screen::keyboardHide() {
    for (auto& field : fields_)
        field->resignFirstResponder();
}

void account_screen::close_view() {
    // keep holds the screen alive while the delegate closes it.
    auto keep = shared_from_this();
    fnd::withDelegate(nav_delegate_, [](nav_request_delegate& d) { d.close_view(); });
}

bool account_screen::is_return(ui::TextField& field, const std::string& replacement) {
    // Only a lone newline, the return key, counts. It resigns the field and returns true so the
    // caller refuses the insertion.
    if (replacement != "\n") return false;
    field.resignFirstResponder();
    return true;
}

bool account_screen::only_digits(const std::string& text) {
    // Accepts only the ASCII bytes 0 to 9, and an empty string returns true.
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

void account_screen::notice(const std::string& message) {
    create_active_factory::showAlterWithTitle(message);
}

void account_screen::archive_phone(const std::string& phone) {
    // Rewrites the phone unless the archive is an object whose stored phone already equals it. A
    // missing archive or key therefore also leads to a write.
    auto archive = fnd::plist::unarchive(fnd::Sandbox::documentsPath(net_work_fun::kArchiveName));
    if (archive && archive->is_object() &&
        archive->value(net_work_fun::kPhoneNumberKey, nlohmann::json()) == phone)
        return;
    general_fun::archivePhoneNumber(phone);
}

void account_screen::show_overlay() {
    general_fun::showProgressView_in_view(view());
}

void account_screen::hide_overlay() {
    general_fun::dismissProgressionAlter();
}

}  // namespace zorvan
