#pragma once

#include "ui/keyboard.h"
#include "ui/text_input.h"

namespace ui {

class Window;

// What the editable text inputs share: their keyboard traits and the start and end of editing
// (the delegate asked, first responder taken or given up, the keyboard told, in that order).
// Self is the input, a View; it befriends this class and provides the steps of its own:
//   bool shouldBeginEditing(), shouldEndEditing()      its delegate's answers
//   bool takeFirstResponder(), giveUpFirstResponder()  its base class's calls
//   void editingChanged()        after the editing flag changed, before the keyboard hears
//   void didBeginEditing(), didEndEditing()  its delegate, actions and notification
template <class Self>
class TextEditing : public TextInput {
  public:
    KeyboardType keyboardType() const override { return keyboardType_; }
    void setKeyboardType(KeyboardType type) {
        keyboardType_ = type;
        self().setNeedsDisplay();
    }
    ReturnKeyType returnKeyType() const override { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) {
        returnKeyType_ = type;
        self().setNeedsDisplay();
    }
    KeyboardAppearance keyboardAppearance() const { return appearance_; }
    void setKeyboardAppearance(KeyboardAppearance appearance) {
        appearance_ = appearance;
        self().setNeedsDisplay();
    }
    TextAutocapitalizationType autocapitalizationType() const { return autocapitalization_; }
    void setAutocapitalizationType(TextAutocapitalizationType type) {
        autocapitalization_ = type;
        self().setNeedsDisplay();
    }
    TextAutocorrectionType autocorrectionType() const { return autocorrection_; }
    void setAutocorrectionType(TextAutocorrectionType type) {
        autocorrection_ = type;
        self().setNeedsDisplay();
    }

    bool isEditing() const { return editing_; }

  protected:
    bool beginEditing() {
        Self& input = self();
        if (input.isFirstResponder()) return true;
        if (!input.canBecomeFirstResponder() || !input.window()) return false;
        auto keep = input.weak_from_this().lock();
        if (!input.shouldBeginEditing()) return false;
        Keyboard::Handover handover;
        if (!input.takeFirstResponder()) return false;
        editing_ = true;
        input.editingChanged();
        Keyboard::shared().inputDidBeginEditing(input);
        input.didBeginEditing();
        return true;
    }

    bool resignEditing() {
        Self& input = self();
        if (!input.isFirstResponder()) return input.giveUpFirstResponder();
        auto keep = input.weak_from_this().lock();
        if (!input.shouldEndEditing()) return false;
        if (!input.giveUpFirstResponder()) return false;
        finishEditing();
        return true;
    }

    // Without asking: first responder was taken away, or the input leaves the screen.
    void finishEditing() {
        if (!editing_) return;
        Self& input = self();
        auto keep = input.weak_from_this().lock();
        editing_ = false;
        input.editingChanged();
        Keyboard::shared().inputDidEndEditing(input);
        input.didEndEditing();
    }

    // Leaving the screen ends editing without asking.
    void leaveWindowIfGone(Window* window) {
        Self& input = self();
        if (!window && input.isFirstResponder()) input.clearFirstResponder();
    }

  private:
    Self& self() { return static_cast<Self&>(*this); }

    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    KeyboardAppearance appearance_ = KeyboardAppearance::Default;
    TextAutocapitalizationType autocapitalization_ = TextAutocapitalizationType::Sentences;
    TextAutocorrectionType autocorrection_ = TextAutocorrectionType::Default;
    bool editing_ = false;
};

}  // namespace ui
