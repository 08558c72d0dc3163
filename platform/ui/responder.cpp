/*
 * Keeps one process-wide first responder as a weak reference and lets responders take, give up or
 * clear that role. Touch events a responder does not handle are passed up the nextResponder chain.
 * becomeFirstResponder makes the current holder resign first, so a refusal from either side leaves
 * the role unchanged.
 */
#include "ui/responder.h"

namespace ui {

namespace {
std::weak_ptr<Responder>& firstResponder() {
    // Weak, so a destroyed responder stops counting as first without having to resign.
    static std::weak_ptr<Responder> responder;
    return responder;
}
}  // namespace

bool Responder::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (auto current = firstResponder().lock()) {
        // The old holder refused to resign, so it keeps the role and this one is turned down.
        if (!current->resignFirstResponder()) return false;
    }
    // shared_from_this needs this object to be owned by a shared_ptr.
    firstResponder() = std::static_pointer_cast<Responder>(shared_from_this());
    return true;
}

bool Responder::resignFirstResponder() {
    if (!canResignFirstResponder()) return false;
    if (isFirstResponder()) firstResponder().reset();
    return true;
}

bool Responder::isFirstResponder() const {
    auto current = firstResponder().lock();
    return current && current.get() == this;
}

std::shared_ptr<Responder> Responder::currentFirstResponder() {
    return firstResponder().lock();
}

void Responder::clearFirstResponder() {
    if (!isFirstResponder()) return;
    firstResponder().reset();
    // Unlike resignFirstResponder, this ignores canResignFirstResponder and reports the loss
    // through firstResponderWasCleared.
    firstResponderWasCleared();
}

void Responder::touchesBegan_withEvent(const TouchSet& touches, const Event* event) {
    // Forwarding ends at a responder whose nextResponder is null.
    if (auto next = nextResponder()) next->touchesBegan_withEvent(touches, event);
}

void Responder::touchesMoved_withEvent(const TouchSet& touches, const Event* event) {
    if (auto next = nextResponder()) next->touchesMoved_withEvent(touches, event);
}

void Responder::touchesEnded_withEvent(const TouchSet& touches, const Event* event) {
    if (auto next = nextResponder()) next->touchesEnded_withEvent(touches, event);
}

void Responder::touchesCancelled_withEvent(const TouchSet& touches, const Event* event) {
    if (auto next = nextResponder()) next->touchesCancelled_withEvent(touches, event);
}

}  // namespace ui
