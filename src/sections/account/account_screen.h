#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "fnd/dispatch.h"
#include "gfx/color.h"
#include "gfx/geometry.h"
#include "kit/base_nav_swipe_view_controller.h"
#include "kit/kitrel_top_bar.h"
#include "kit/nav_request_delegate.h"
#include "ui/alert_view.h"
#include "ui/text_field.h"

namespace ui {
class Button;
class TapGestureRecognizer;
}  // namespace ui

namespace zorvan {

// The base of the account screens: their shared layout (grey page, top bar with a back button,
// a white card holding the text fields, a wide main button under it), the two button stylers,
// the keyboard-closing tap and the way they run a request. Frames are design units of a
// 640-wide screen; every value, vertical ones included, is scaled by the width.
class account_screen : public base_nav_swipe_view_controller,
                       public qiv_top_bar_delegate,
                       public ui::TextFieldDelegate,
                       public ui::AlertViewDelegate {
  public:
    static gfx::Color pink() { return gfx::Color::rgb255(252, 46, 100); }
    static gfx::Color grey(float level) { return gfx::Color::rgb255(level, level, level); }
    static gfx::Color linkColor() { return gfx::Color::rgb255(255, 73, 120); }
    static gfx::Color linkPressedColor() { return gfx::Color::rgb255(255, 164, 187); }

    // The main buttons: grey 221, white centred title, corner radius 10 units.
    static void settingOfButton_withTitle_sizeOfFont_andFrame(ui::Button& button,
                                                              const std::string& title,
                                                              float fontSize,
                                                              const gfx::Rect& frame);
    // The text links: font 14, pink title, lighter while pressed.
    static void settingTheButtonUnderTheBiggestButton_withTitle_andFrame(ui::Button& button,
                                                                         const std::string& title,
                                                                         const gfx::Rect& frame);
    // Enabled pink, or disabled grey 204.
    static void setMainButtonActive(ui::Button& button, bool active);

    const nav_request_ref& nav_delegate() const { return nav_delegate_; }
    void setNav_delegate(nav_request_ref value) { nav_delegate_ = std::move(value); }

    const std::shared_ptr<kitrel_top_bar>& topBar() const { return topBar_; }

    // Back: the top bar's left button and the right swipe.
    void qiv_top_bar_select_left() override { close_view(); }
    void close_view() override;
    // Every field gives up the keyboard.
    void keyboardHide();

  protected:
    // A design frame relative to the top of the content ("top": status bar and top bar).
    gfx::Rect below_top(float x, float y, float w, float h) const;
    static gfx::Rect units(float x, float y, float w, float h);
    float top_units() const;

    void build_page(const std::string& title);
    // The white card at (40, top+40, 560, height) with a separator every 90 units.
    void build_card(float height);
    std::shared_ptr<ui::TextField> build_field(float y, const std::string& placeholder,
                                               bool phonePad, bool secure);
    std::shared_ptr<ui::Button> build_main_button(float y, const std::string& title,
                                                  std::function<void()> action);
    std::shared_ptr<ui::Button> build_link(const gfx::Rect& designFrame, const std::string& title,
                                           std::function<void()> action);
    std::shared_ptr<ui::Button> make_button(std::function<void()> action);
    void add_keyboard_tap();

    // "\n" closes the field's keyboard and is refused.
    static bool is_return(ui::TextField& field, const std::string& replacement);
    static bool only_digits(const std::string& text);
    static void notice(const std::string& message);
    // Archives the phone as the last signed-in number. The archive is written durably, which
    // costs milliseconds: a number already there is not written again.
    static void archive_phone(const std::string& phone);

    // Runs the work on a new serial queue "login" under the loading overlay, then the result on
    // the main queue. The screen stays alive until its result has been handled, and is released
    // on the main thread.
    template <class Screen, class Result>
    void run_login_task(std::function<Result()> work,
                        std::function<void(Screen&, const Result&)> done, bool overlay = true) {
        if (overlay) show_overlay();
        auto screen = self<Screen>();
        fnd::dispatch::serial("login")->async([screen = std::move(screen), work = std::move(work),
                                               done = std::move(done), overlay]() mutable {
            Result result = work();
            fnd::dispatch::async_main([screen = std::move(screen), done = std::move(done),
                                       result = std::move(result), overlay] {
                if (overlay) hide_overlay();
                done(*screen, result);
            });
        });
    }
    void show_overlay();
    static void hide_overlay();

    std::vector<std::shared_ptr<ui::TextField>> fields_;

  private:
    nav_request_ref nav_delegate_;
    std::shared_ptr<kitrel_top_bar> topBar_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
};

}  // namespace zorvan
