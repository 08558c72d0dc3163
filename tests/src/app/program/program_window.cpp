#include "src/app/program/program_window.h"

#include "fnd/file.h"
#include "platform/ui/desktop/xvfb_support.h"
#include "support/screens.h"

namespace zorvan::testing {

const std::string& ProgramWindow::find() {
    const std::string owner = pid_ != 0 ? " --all --pid " + std::to_string(pid_) : "";
    id_ = firstLineOf("DISPLAY=" + SuiteXvfb::display() + " xdotool search" + owner +
                      " --onlyvisible --name '^Zorvan$' 2>/dev/null");
    return id_;
}

bool ProgramWindow::raised() {
    return !raise_ || xdotool({"windowraise", id_}) == 0;
}

gfx::ImagePtr ProgramWindow::capture() {
    if (find().empty() || !raised()) return nullptr;
    const std::string& file = options_.captureFile;
    if (runProgram({"import", "-display", SuiteXvfb::display(), "-window", id_, "PNG24:" + file},
                   10) != 0)
        return nullptr;
    auto picture = fnd::file::exists(file) ? gfx::Image::fromFile(file) : nullptr;
    if (picture) last_ = picture;
    return picture;
}

void ProgramWindow::keepOnFailure(const gfx::ImagePtr& shot, const std::string& name) const {
    if (shot && !options_.failurePrefix.empty())
        shot->writePNG(screenPath(options_.failurePrefix + "-" + name + ".png"));
}

gfx::ImagePtr ProgramWindow::settled(const std::function<bool(const gfx::Image&)>& condition,
                                     const std::string& name) {
    gfx::ImagePtr last, now;
    bool ok = eventually(
        [&] {
            last = std::move(now);
            now = capture();
            return now && last && condition(*now) && countMismatches(*now, *last) == 0;
        },
        options_.patienceSeconds);
    if (!ok) keepOnFailure(now, name);
    return ok ? now : nullptr;
}

gfx::ImagePtr ProgramWindow::shows(const std::function<bool(const gfx::Image&)>& condition,
                                   const std::string& name) {
    gfx::ImagePtr now;
    bool ok =
        eventually([&] { return (now = capture()) && condition(*now); }, options_.patienceSeconds);
    if (!ok) keepOnFailure(now, name);
    return ok ? now : nullptr;
}

int ProgramWindow::xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), {"env", "DISPLAY=" + SuiteXvfb::display(), "xdotool"});
    return runProgram(args);
}

int ProgramWindow::clickAt(int x, int y, const std::string& button) {
    if (!raised()) return 1;
    return xdotool(
        {"mousemove", "--window", id_, std::to_string(x), std::to_string(y), "click", button});
}

int ProgramWindow::key(const std::string& keys) {
    return xdotool({"key", "--window", id_, keys});
}

int ProgramWindow::typeText(const std::string& text, int delayMs) {
    if (int status = xdotool({"windowfocus", "--sync", id_}); status != 0) return status;
    return xdotool({"type", "--delay", std::to_string(delayMs), text});
}

gfx::ImagePtr ProgramWindow::clickUntil(const gfx::Point& at,
                                        const std::function<bool(const gfx::Image&)>& shown,
                                        const std::string& name, Settle settle) {
    constexpr int kAttempts = 4;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (clickAt(at) != 0) return nullptr;
        gfx::ImagePtr shot;
        if (eventually([&] { return (shot = capture()) && shown(*shot); },
                       options_.clickRetrySeconds))
            return settle == Settle::Yes ? settled(shown, name) : shot;
    }
    return settle == Settle::Yes ? settled(shown, name) : nullptr;
}

}  // namespace zorvan::testing
