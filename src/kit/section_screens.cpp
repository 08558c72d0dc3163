#include "kit/section_screens.h"

#include <mutex>

namespace zorvan {

namespace {

std::mutex screensMutex;

std::shared_ptr<section_screens>& sharedScreens() {
    static std::shared_ptr<section_screens> screens;
    return screens;
}

}  // namespace

std::shared_ptr<section_screens> section_screens::shared() {
    std::lock_guard lock(screensMutex);
    return sharedScreens();
}

void section_screens::set_shared(std::shared_ptr<section_screens> screens) {
    std::lock_guard lock(screensMutex);
    sharedScreens() = std::move(screens);
}

}  // namespace zorvan
