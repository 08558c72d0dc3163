#pragma once
// One program's window on the suite's Xvfb, driven as a person would: xdotool clicks and keys,
// captures taken in this process.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/geometry.h"
#include "gfx/image.h"
#include "platform/ui/desktop/process_activity_support.h"

namespace zorvan::testing {

class XDisplayClient;

// Looks the window up again for every capture and click: SDL may replace the first window it
// makes while it sets up drawing. Every wait ends as soon as its condition holds and gives up
// after the patience given. Used from the test's thread only.
class ProgramWindow {
  public:
    struct Options {
        double patienceSeconds = 180;  // the longest any one wait lasts
        // How long a click is given to show its screen before it is made again.
        double clickRetrySeconds = 22.5;
        // A wait that fails keeps its last capture as screens/PREFIX-NAME.png ("": none kept).
        std::string failurePrefix;
    };
    enum class Settle { Yes, No };

    explicit ProgramWindow(Options options);
    ~ProgramWindow();
    ProgramWindow(ProgramWindow&&) noexcept;
    ProgramWindow& operator=(ProgramWindow&&) noexcept;

    // Whose window: the process's (`pid`), or with 0 the one visible window named "Zorvan".
    void setPid(pid_t pid) { pid_ = pid; }
    // Several programs share the display: the window goes on top before each capture and click.
    void setRaise(bool raise) { raise_ = raise; }
    double patience() const { return options_.patienceSeconds; }

    // The window's id as last looked up ("" for none); find() looks it up now.
    const std::string& id() const { return id_; }
    const std::string& find();

    // The window as it shows now; nullptr when it is not there or cannot be captured.
    gfx::ImagePtr capture();
    // The last capture taken, for a failure's message.
    gfx::ImagePtr lastCapture() const { return last_; }
    // The capture once the window has not changed for a while and the condition holds of it;
    // nullptr on time-out. A while is kSettleSeconds in which the programs and services of the
    // test slept too, or kLongStillSeconds when they keep busy (a page's timers, say).
    gfx::ImagePtr settled(const std::function<bool(const gfx::Image&)>& condition,
                          const std::string& name = "unsettled");
    // A capture of which the condition holds, settled or not; nullptr on time-out.
    gfx::ImagePtr shows(const std::function<bool(const gfx::Image&)>& condition,
                        const std::string& name = "unshown");

    // Waits until the window is still as settled() has it, or at most `seconds` (a screen with a
    // moving picture never stops); whether it stopped.
    bool still(double seconds = kStillSeconds);

    // xdotool on the suite's display; its exit status.
    static int xdotool(std::vector<std::string> args);
    // At a point of the window, in its pixels, once the window is still: the program does not
    // take a click while a screen slides (as on a phone), and neither does a person make one.
    int clickAt(int x, int y, const std::string& button = "1");
    int clickAt(const gfx::Point& pixel) { return clickAt(int(pixel.x), int(pixel.y)); }
    // Keys pressed on the window once it is still (xdotool's names: "Escape", "alt+Left").
    int key(const std::string& keys);
    // Text typed into whatever has the focus in the window, `delayMs` between keys.
    int typeText(const std::string& text, int delayMs = 1);
    // Clicks until the window shows what the click opens, then (Settle::Yes) waits for it to
    // settle. A click that lands while the screen before still slides away is not taken (as on
    // a phone): a person clicks again, and so does this, a few times.
    gfx::ImagePtr clickUntil(const gfx::Point& at,
                             const std::function<bool(const gfx::Image&)>& shown,
                             const std::string& name = "unsettled", Settle settle = Settle::Yes);
    // The same for keys: a key pressed while the program still ends what the last one began
    // may not be taken either.
    gfx::ImagePtr keyUntil(const std::string& keys,
                           const std::function<bool(const gfx::Image&)>& shown,
                           const std::string& name = "unsettled", Settle settle = Settle::Yes);

    static constexpr double kSettleSeconds = 0.3;
    static constexpr double kLongStillSeconds = 2;
    static constexpr double kStillSeconds = 4;
    static constexpr int kPollMs = 40;

  private:
    // The capture once the window is still and the condition holds of it; nullptr when that
    // does not come within `seconds`.
    gfx::ImagePtr unchanged(const std::function<bool(const gfx::Image&)>& condition,
                            double seconds);
    bool raised();
    int acted(int status);
    gfx::ImagePtr actUntil(const std::function<int()>& act,
                           const std::function<bool(const gfx::Image&)>& shown,
                           const std::string& name, Settle settle);
    XDisplayClient& x();
    void keepOnFailure(const gfx::ImagePtr& shot, const std::string& name) const;

    Options options_;
    pid_t pid_ = 0;
    bool raise_ = false;
    std::unique_ptr<XDisplayClient> x_;
    using Clock = std::chrono::steady_clock;
    static constexpr auto kStillTrackingGap = std::chrono::seconds(1);

    std::string id_;
    gfx::ImagePtr last_;
    Clock::time_point lastAt_, unchangedSince_;  // when last_ was taken; since when it showed
    ProcessActivity activity_;
    Clock::time_point quietSince_;  // since when every look found the test's processes asleep
};

}  // namespace zorvan::testing
