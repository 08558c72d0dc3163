/*
 * Keeps one process-wide text value and change counter behind a mutex, created on first use, and
 * takes the lock on every read and write.
 */
#include "ui/pasteboard.h"

#include <mutex>

namespace ui {

namespace {

struct PasteboardState {
    std::mutex mutex;
    std::optional<std::string> text;
    int changes = 0;
};

PasteboardState& state() {
    static PasteboardState s;
    return s;
}

}  // namespace

Pasteboard& Pasteboard::generalPasteboard() {
    static Pasteboard board;
    return board;
}

std::optional<std::string> Pasteboard::string() const {
    std::lock_guard lock(state().mutex);
    return state().text;
}

void Pasteboard::setString(std::string text) {
    std::lock_guard lock(state().mutex);
    state().text = std::move(text);
    ++state().changes;
}

void Pasteboard::clear() {
    std::lock_guard lock(state().mutex);
    // Clearing does not count as a change; only setString raises the counter.
    state().text.reset();
}

int Pasteboard::changeCount() const {
    std::lock_guard lock(state().mutex);
    return state().changes;
}

}  // namespace ui
