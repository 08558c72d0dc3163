/*
 * Runs a window's page script in a JavaScriptCore global context, with a CPU-time budget for each
 * entry into script. ScriptContext forwards every call to a shared Impl, which owns the context,
 * the hooks object the prelude returns, and the page's timers. Every entry into script (a hook,
 * evaluate or a timer) goes through Impl::run, which pushes a BudgetFrame that the engine's
 * periodic shouldTerminate check reads. The prelude's native functions find their Impl through a
 * registry keyed by global context. Once close() has cleared the client, those natives answer
 * defaults and run refuses new script. Timer callbacks hold only a weak pointer, so a destroyed
 * window's pending timers do nothing.
 */
#include "ui/web/script_context.h"

#include <JavaScriptCore/JavaScript.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "fnd/clock.h"
#include "fnd/format.h"
#include "fnd/log.h"
#include "fnd/run_loop.h"
#include "fnd/str.h"
#include "fnd/url.h"
#include "ui/web/dom_prelude.h"
#include "ui/web/web_address.h"

// Exported by JavaScriptCore but declared only in its private headers, which Debian does not ship.
extern "C" {
// The callback returns true to stop the script that is running, and false to let it go on.
typedef bool (*JSShouldTerminateCallback)(JSContextRef ctx, void* context);
JS_EXPORT void JSContextGroupSetExecutionTimeLimit(JSContextGroupRef group, double limit,
                                                   JSShouldTerminateCallback callback,
                                                   void* context);
}

namespace ui {

namespace {

// How often (in processor seconds of script) the engine asks whether to stop a run.
constexpr double kBudgetCheckInterval = 0.05;
// Timers nested deeper than this wait at least kMinimumNestedDelay, as in browsers, so a chain
// of zero-delay timers cannot hold a virtual clock at one instant.
constexpr int kMaxTimerNesting = 5;
constexpr double kMinimumNestedDelay = 0.004;

// Uses CPU time of this thread only, so time spent blocked or time used by other threads is never
// charged to a run.
double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// One run of script being timed. Runs nest when script calls out (a dialog, a delegate) and
// the callee runs script again; only the innermost run is charged, and time spent waiting in a
// dialog is not charged to the run that opened it.
struct BudgetFrame {
    // Thread CPU seconds at the moment the run was pushed.
    double start = 0;
    // CPU seconds accumulated inside dialogs, which are taken off the run's elapsed time.
    double paused = 0;
    // A value of -1 means not paused. Otherwise it holds the CPU time at which the current pause
    // began.
    double pauseStart = -1;
    // Copied from Impl::budget when the frame is pushed, so a later setTimeBudget does not affect
    // a run already under way.
    double budget = 10;
    // Set by each check, and read by run after the body returns.
    bool terminated = false;
};

// Function-local static used only from the main thread. The back of the vector is the innermost
// run.
std::vector<BudgetFrame>& budgetStack() {
    static std::vector<BudgetFrame> stack;
    return stack;
}

// The engine asks once per interval; an answer of "go on" has to arm the next question.
bool shouldTerminate(JSContextRef ctx, void*) {
    auto& stack = budgetStack();
    bool stop = false;
    if (!stack.empty()) {
        BudgetFrame& frame = stack.back();
        // Never stops a paused frame. Example: with start 100, paused 2 and budget 10, the run
        // stops at the first check at or after thread CPU time 112.
        stop =
            frame.pauseStart < 0 && threadCpuSeconds() - frame.start - frame.paused >= frame.budget;
        frame.terminated = stop;
    }
    // An empty stack, meaning script outside any timed run, also re-arms, so the checks keep
    // coming.
    if (!stop)
        JSContextGroupSetExecutionTimeLimit(JSContextGetGroup(ctx), kBudgetCheckInterval,
                                            shouldTerminate, nullptr);
    return stop;
}

// One engine for every window of the process, kept for the life of the process (its teardown
// at exit is not worth the risk); all of it runs on the main thread.
JSContextGroupRef sharedGroup() {
    // The lambda runs once, on the first call. setenv with overwrite 0 keeps any value already in
    // the environment, and both variables must be set before JSContextGroupCreate.
    static JSContextGroupRef group = [] {
        // Stopping a run is checked for in the script's own loops rather than by interrupting
        // the thread with a signal: cheap, and it keeps the engine's signals out of the
        // process (a signal is not seen while the thread is in compiled script under
        // ThreadSanitizer, so a stop would never come). Read when the engine starts.
        setenv("JSC_usePollingTraps", "true", 0);
#if defined(__SANITIZE_THREAD__)
        // The concurrent collector stops the main thread with a signal too; under
        // ThreadSanitizer that signal may wait for ever, so the collector runs in place.
        setenv("JSC_useConcurrentGC", "false", 0);
#endif
        JSContextGroupRef made = JSContextGroupCreate();
        // The limit is set on the group, so every window's context shares the same shouldTerminate
        // check.
        JSContextGroupSetExecutionTimeLimit(made, kBudgetCheckInterval, shouldTerminate, nullptr);
        return made;
    }();
    return group;
}

// Text <-> engine strings, through UTF-16 so that no text is cut at a NUL or a bad sequence.
JSStringRef makeJSString(const std::string& text) {
    std::u16string wide = fnd::str::toUtf16(text);
    // The length is counted in UTF-16 code units, not bytes.
    return JSStringCreateWithCharacters(reinterpret_cast<const JSChar*>(wide.data()), wide.size());
}

std::string fromJSString(JSStringRef string) {
    // The character pointer is borrowed from the engine string. The text is copied into a
    // std::string before the caller releases that string.
    const JSChar* chars = JSStringGetCharactersPtr(string);
    return fnd::str::fromUtf16(
        std::u16string_view(reinterpret_cast<const char16_t*>(chars), JSStringGetLength(string)));
}

std::string toText(JSContextRef ctx, JSValueRef value) {
    if (!value) return "";
    JSValueRef ignored = nullptr;
    // Converting an object can run its toString, which may throw. That exception is dropped, and a
    // failed conversion gives "".
    JSStringRef string = JSValueToStringCopy(ctx, value, &ignored);
    if (!string) return "";
    std::string text = fromJSString(string);
    JSStringRelease(string);
    return text;
}

JSValueRef makeString(JSContextRef ctx, const std::string& text) {
    JSStringRef string = makeJSString(text);
    JSValueRef value = JSValueMakeString(ctx, string);
    JSStringRelease(string);
    return value;
}

JSValueRef property(JSContextRef ctx, JSObjectRef object, const char* name) {
    JSStringRef key = JSStringCreateWithUTF8CString(name);
    // A missing property comes back as undefined, and any exception from a getter is discarded.
    JSValueRef value = JSObjectGetProperty(ctx, object, key, nullptr);
    JSStringRelease(key);
    return value;
}

void setProperty(JSContextRef ctx, JSObjectRef object, const char* name, JSValueRef value) {
    JSStringRef key = JSStringCreateWithUTF8CString(name);
    JSObjectSetProperty(ctx, object, key, value, kJSPropertyAttributeNone, nullptr);
    JSStringRelease(key);
}

// "TypeError: x is not a function (line 3 of http://host/a.js)".
std::string describeException(JSContextRef ctx, JSValueRef exception) {
    std::string text = toText(ctx, exception);
    // A thrown primitive such as throw "x" has no line or source to add.
    if (!JSValueIsObject(ctx, exception)) return text;
    JSObjectRef object = JSValueToObject(ctx, exception, nullptr);
    JSValueRef line = property(ctx, object, "line");
    if (JSValueIsNumber(ctx, line)) {
        text += " (line " + toText(ctx, line);
        JSValueRef source = property(ctx, object, "sourceURL");
        if (JSValueIsString(ctx, source)) text += " of " + toText(ctx, source);
        text += ")";
    }
    return text;
}

// The result as the phone platform's web view gave it back: strings, numbers and booleans as
// text, anything else as "".
std::string resultText(JSContextRef ctx, JSValueRef value) {
    // Numbers use the engine's own string form, for example 1.5 gives "1.5". Objects, undefined
    // and null all give "".
    switch (JSValueGetType(ctx, value)) {
        case kJSTypeString:
        case kJSTypeNumber:
            return toText(ctx, value);
        case kJSTypeBoolean:
            return JSValueToBoolean(ctx, value) ? "true" : "false";
        default:
            return "";
    }
}

// Keeps only the part before any "." or "@" and swaps "_" for "-". Example: LANG="de_DE.UTF-8"
// gives "de-DE", while an unset LANG, "C" or "POSIX" gives "en-US".
std::string languageTag() {
    const char* lang = std::getenv("LANG");
    std::string text = lang ? lang : "";
    text = text.substr(0, text.find_first_of(".@"));
    if (text.empty() || text == "C" || text == "POSIX") return "en-US";
    std::replace(text.begin(), text.end(), '_', '-');
    return text;
}

// Any kind string other than these three, including "", maps to Other.
NavigationType navigationKind(const std::string& kind) {
    if (kind == "link") return NavigationType::LinkClicked;
    if (kind == "form") return NavigationType::FormSubmitted;
    if (kind == "reload") return NavigationType::Reload;
    return NavigationType::Other;
}

}  // namespace

// Held by shared_ptr so that run can keep the window alive while script runs and timers can hold
// weak references.
struct ScriptContext::Impl : std::enable_shared_from_this<Impl> {
    struct TimerEntry {
        // Protected while the entry is in timers, and unprotected by clearTimer or close.
        JSObjectRef function = nullptr;
        // The run loop's handle for the next firing. arm replaces it on every rescheduling.
        fnd::RunLoop::TimerId loopId = 0;
        // The delay after clamping. A repeating timer reuses it for every period.
        double interval = 0;
        bool repeats = false;
        int nesting = 0;
    };

    // Becomes null after close, which makes from() and run() treat the window as gone.
    ScriptContextClient* client = nullptr;
    JSGlobalContextRef ctx = nullptr;
    JSObjectRef hooks = nullptr;
    std::string baseURL = "about:blank";
    std::string language = languageTag();
    double budget = 10;
    std::map<int, TimerEntry> timers;
    // Ids start at 1, so the 0 that setTimer returns on failure never names a real timer.
    int nextTimerId = 1;
    // Nesting depth of the timer callback running now, and 0 outside any timer. New timers get
    // this depth plus one.
    int runningTimerNesting = 0;

    // Maps each global context to its Impl, so the plain native callbacks can find their window.
    static std::map<JSGlobalContextRef, Impl*>& registry() {
        static std::map<JSGlobalContextRef, Impl*> map;
        return map;
    }
    static Impl* from(JSContextRef ctx) {
        auto& map = registry();
        auto found = map.find(JSContextGetGlobalContext(ctx));
        // Returns null both for a context it does not know and for a closed window.
        return found == map.end() || !found->second->client ? nullptr : found->second;
    }

    // The context is registered before the prelude runs, so any native the prelude calls while it
    // builds finds this window.
    explicit Impl(ScriptContextClient& owner) : client(&owner) {
        ctx = JSGlobalContextCreateInGroup(sharedGroup(), nullptr);
        registry()[ctx] = this;
        installPrelude();
    }

    ~Impl() {
        // Timers are cancelled and their functions unprotected while ctx is still alive. The
        // registry entry is removed before the context is released, so no lookup sees a freed
        // context.
        close();
        if (hooks) JSValueUnprotect(ctx, hooks);
        registry().erase(ctx);
        JSGlobalContextRelease(ctx);
    }

    // Leaves ctx and hooks alive so a run still on the stack can finish. It only stops new runs,
    // native calls and timers.
    void close() {
        client = nullptr;
        for (auto& [id, timer] : timers) {
            fnd::RunLoop::main().cancel(timer.loopId);
            JSValueUnprotect(ctx, timer.function);
        }
        timers.clear();
    }

    void installPrelude();

    // Runs `body` as one timed run of script.
    template <class Body>
    ScriptResult run(Body&& body) {
        ScriptResult result;
        if (!client) {
            result.failure = ScriptFailure::NoContext;
            result.error = "the page is gone";
            return result;
        }
        // If script inside this run destroys the ScriptContext, this reference keeps Impl, and so
        // ctx, alive until run returns.
        auto keep = shared_from_this();
        auto& stack = budgetStack();
        stack.push_back(BudgetFrame{threadCpuSeconds(), 0, -1, budget, false});
        JSValueRef exception = nullptr;
        JSValueRef value = body(&exception);
        // Describing an error can run the page's own toString, so it stays inside the budget.
        if (!stack.back().terminated) {
            // A null result with no exception is reported as a generic failure.
            if (exception || !value) {
                result.failure = ScriptFailure::Exception;
                result.error = exception ? describeException(ctx, exception) : "script failed";
            } else {
                result.text = resultText(ctx, value);
            }
        }
        // Read after the result is described, because a stop during describeException also has to
        // end as TimeBudget.
        bool terminated = stack.back().terminated;
        stack.pop_back();
        // A budget stop replaces any text or exception the run produced.
        if (terminated) {
            result.failure = ScriptFailure::TimeBudget;
            result.text.clear();
            result.error =
                fnd::format("script stopped: it ran past its time budget of %.2f s", budget);
        }
        return result;
    }

    ScriptResult callHook(const char* name, std::vector<JSValueRef> args = {}) {
        return run([&](JSValueRef* exception) -> JSValueRef {
            JSValueRef hook = property(ctx, hooks, name);
            // A missing hook is undefined. Converting it sets the exception, so the result is an
            // Exception failure.
            JSObjectRef function = JSValueToObject(ctx, hook, exception);
            if (!function) return nullptr;
            // The hook is called with hooks as this.
            return JSObjectCallAsFunction(ctx, function, hooks, args.size(), args.data(),
                                          exception);
        });
    }

    void reportError(const ScriptResult& result) {
        // Only Exception failures get the "Uncaught " prefix. Budget and other errors pass through
        // as they are.
        if (result.ok() || !client) return;
        client->scriptConsoleMessage(ConsoleLevel::Error, result.failure == ScriptFailure::Exception
                                                              ? "Uncaught " + result.error
                                                              : result.error);
    }

    std::string resolve(const std::string& reference) const {
        return web_address::resolve(baseURL, reference);
    }

    int addTimer(JSObjectRef function, double delaySeconds, bool repeats) {
        int nesting = runningTimerNesting + 1;
        // A NaN, infinite or negative delay becomes 0.
        double delay = std::isfinite(delaySeconds) ? std::max(0.0, delaySeconds) : 0.0;
        // Example: a zero-delay timer created at nesting 6, or any repeating timer with delay 0,
        // waits 0.004 s.
        if (nesting > kMaxTimerNesting || repeats) delay = std::max(delay, kMinimumNestedDelay);
        int id = nextTimerId++;
        // Protected so the engine's collector keeps the function while only this entry refers to
        // it.
        JSValueProtect(ctx, function);
        TimerEntry entry{function, 0, delay, repeats, nesting};
        timers[id] = entry;
        arm(id);
        return id;
    }

    void arm(int id) {
        auto& entry = timers[id];
        std::weak_ptr<Impl> weak = weak_from_this();
        entry.loopId =
            fnd::RunLoop::main().schedule(fnd::Clock::nowSeconds() + entry.interval, [weak, id] {
                if (auto self = weak.lock()) self->fireTimer(id);
            });
    }

    void clearTimer(int id) {
        // An unknown id, including a one-shot timer that has already fired, is ignored.
        auto found = timers.find(id);
        if (found == timers.end()) return;
        fnd::RunLoop::main().cancel(found->second.loopId);
        JSValueUnprotect(ctx, found->second.function);
        timers.erase(found);
    }

    void fireTimer(int id) {
        auto found = timers.find(id);
        if (found == timers.end() || !client) return;
        // Copied because clearTimer erases the map entry before the callback runs.
        TimerEntry entry = found->second;
        JSValueProtect(ctx, entry.function);  // held while it runs, even if it clears itself
        // A repeating timer is re-armed before it runs, so its next period is measured from now
        // and the callback can still clear it. A one-shot timer is removed first, so pendingTimers
        // no longer counts it and clearing it inside its own callback does nothing.
        if (entry.repeats)
            arm(id);
        else
            clearTimer(id);
        int outer = runningTimerNesting;
        // Timers created during the callback get this entry's depth plus one, and the outer depth
        // is restored afterwards.
        runningTimerNesting = entry.nesting;
        ScriptResult result = run([&](JSValueRef* exception) {
            return JSObjectCallAsFunction(ctx, entry.function, nullptr, 0, nullptr, exception);
        });
        runningTimerNesting = outer;
        JSValueUnprotect(ctx, entry.function);
        reportError(result);
    }
};

namespace {

// Native functions of the prelude's `native` object. Each finds its window by the global
// context it was called in; a closed window answers undefined.
using Native = JSValueRef (*)(JSContextRef, JSObjectRef, JSObjectRef, size_t, const JSValueRef[],
                              JSValueRef*);

// A missing argument gives "", 0 or false. number gives NaN for values such as "abc", which is why
// callers check isfinite.
std::string arg(JSContextRef ctx, size_t count, const JSValueRef args[], size_t index) {
    return index < count ? toText(ctx, args[index]) : "";
}
double number(JSContextRef ctx, size_t count, const JSValueRef args[], size_t index) {
    return index < count ? JSValueToNumber(ctx, args[index], nullptr) : 0;
}
bool flag(JSContextRef ctx, size_t count, const JSValueRef args[], size_t index) {
    return index < count && JSValueToBoolean(ctx, args[index]);
}

// Marks the innermost run as waiting outside script while a dialog is up.
class BudgetPause {
  public:
    // Pauses only when the innermost frame is not paused already. Otherwise frame_ stays at its
    // maximum value and the destructor does nothing.
    BudgetPause() {
        auto& stack = budgetStack();
        if (!stack.empty() && stack.back().pauseStart < 0) {
            frame_ = stack.size() - 1;
            stack.back().pauseStart = threadCpuSeconds();
        }
    }
    ~BudgetPause() {
        auto& stack = budgetStack();
        if (frame_ >= stack.size()) return;
        // Example: a dialog opened at CPU 50.0 and closed at 50.3 adds 0.3 to paused.
        stack[frame_].paused += threadCpuSeconds() - stack[frame_].pauseStart;
        stack[frame_].pauseStart = -1;
    }
    BudgetPause(const BudgetPause&) = delete;
    BudgetPause& operator=(const BudgetPause&) = delete;

  private:
    std::size_t frame_ = static_cast<std::size_t>(-1);
};

// Gives each native the Native signature and leaves the unused parameters unnamed.
#define NATIVE(name)                                                                          \
    JSValueRef name(JSContextRef ctx, JSObjectRef, JSObjectRef, [[maybe_unused]] size_t argc, \
                    [[maybe_unused]] const JSValueRef argv[], JSValueRef*)

NATIVE(nativeResolve) {
    auto* impl = ScriptContext::Impl::from(ctx);
    return makeString(ctx, impl ? impl->resolve(arg(ctx, argc, argv, 0)) : "");
}

NATIVE(nativeParseURL) {
    auto url = fnd::URL::parse(arg(ctx, argc, argv, 0));
    if (!url || !url->isAbsolute()) return JSValueMakeNull(ctx);
    JSObjectRef parts = JSObjectMake(ctx, nullptr, nullptr);
    std::string port = url->port() ? std::to_string(*url->port()) : "";
    bool special = url->scheme() == "http" || url->scheme() == "https";
    std::string path = url->path().empty() && special ? "/" : url->path();
    setProperty(ctx, parts, "href", makeString(ctx, url->absoluteString()));
    setProperty(ctx, parts, "protocol", makeString(ctx, url->scheme() + ":"));
    setProperty(ctx, parts, "hostname", makeString(ctx, url->host()));
    setProperty(ctx, parts, "host",
                makeString(ctx, url->host() + (port.empty() ? "" : ":" + port)));
    setProperty(ctx, parts, "port", makeString(ctx, port));
    setProperty(ctx, parts, "pathname", makeString(ctx, path));
    auto nonEmpty = [](const std::optional<std::string>& part, const char* prefix) {
        // A query or fragment that is present but empty gives "", not a lone "?" or "#".
        return part && !part->empty() ? prefix + *part : std::string();
    };
    setProperty(ctx, parts, "search", makeString(ctx, nonEmpty(url->query(), "?")));
    setProperty(ctx, parts, "hash", makeString(ctx, nonEmpty(url->fragment(), "#")));
    // Only http and https get a real origin. Every other scheme reports "null".
    setProperty(ctx, parts, "origin", makeString(ctx, special ? url->origin() : "null"));
    return parts;
}

NATIVE(nativeNavigate) {
    if (auto* impl = ScriptContext::Impl::from(ctx)) {
        ScriptNavigation navigation;
        navigation.url = arg(ctx, argc, argv, 0);
        navigation.type = navigationKind(arg(ctx, argc, argv, 1));
        navigation.mainFrame = flag(ctx, argc, argv, 2);
        navigation.replace = flag(ctx, argc, argv, 3);
        // Arguments are the url, the kind, mainFrame and replace. An empty url asks for nothing.
        if (!navigation.url.empty()) impl->client->scriptRequestedNavigation(navigation);
    }
    return JSValueMakeUndefined(ctx);
}

NATIVE(nativeHistoryGo) {
    if (auto* impl = ScriptContext::Impl::from(ctx)) {
        double delta = number(ctx, argc, argv, 0);
        // NaN, infinity and 0 are ignored. A fraction is cut toward zero, so -1.7 steps back one.
        if (std::isfinite(delta) && delta != 0)
            impl->client->scriptRequestedHistoryStep(static_cast<int>(delta));
    }
    return JSValueMakeUndefined(ctx);
}

NATIVE(nativeHistoryLength) {
    auto* impl = ScriptContext::Impl::from(ctx);
    return JSValueMakeNumber(ctx, impl ? impl->client->scriptHistoryLength() : 0);
}

NATIVE(nativeAlert) {
    if (auto* impl = ScriptContext::Impl::from(ctx)) {
        BudgetPause pause;
        impl->client->scriptAlert(arg(ctx, argc, argv, 0));
    }
    return JSValueMakeUndefined(ctx);
}

NATIVE(nativeConfirm) {
    bool answer = false;
    if (auto* impl = ScriptContext::Impl::from(ctx)) {
        BudgetPause pause;
        answer = impl->client->scriptConfirm(arg(ctx, argc, argv, 0));
    }
    return JSValueMakeBoolean(ctx, answer);
}

NATIVE(nativeConsole) {
    if (auto* impl = ScriptContext::Impl::from(ctx)) {
        std::string level = arg(ctx, argc, argv, 0);
        // Any level other than these three, including a missing one, maps to Log.
        ConsoleLevel mapped = level == "error"  ? ConsoleLevel::Error
                              : level == "warn" ? ConsoleLevel::Warning
                              : level == "info" ? ConsoleLevel::Info
                                                : ConsoleLevel::Log;
        impl->client->scriptConsoleMessage(mapped, arg(ctx, argc, argv, 1));
    }
    return JSValueMakeUndefined(ctx);
}

NATIVE(nativeSetTimer) {
    auto* impl = ScriptContext::Impl::from(ctx);
    // Anything but a function, such as a string of code, gets id 0 and schedules nothing.
    if (!impl || argc < 1 || !JSValueIsObject(ctx, argv[0])) return JSValueMakeNumber(ctx, 0);
    JSObjectRef function = JSValueToObject(ctx, argv[0], nullptr);
    if (!function || !JSObjectIsFunction(ctx, function)) return JSValueMakeNumber(ctx, 0);
    int id =
        impl->addTimer(function, number(ctx, argc, argv, 1) / 1000.0, flag(ctx, argc, argv, 2));
    return JSValueMakeNumber(ctx, id);
}

NATIVE(nativeClearTimer) {
    if (auto* impl = ScriptContext::Impl::from(ctx)) {
        double id = number(ctx, argc, argv, 0);
        if (std::isfinite(id)) impl->clearTimer(static_cast<int>(id));
    }
    return JSValueMakeUndefined(ctx);
}

NATIVE(nativeUserAgent) {
    auto* impl = ScriptContext::Impl::from(ctx);
    return makeString(ctx, impl ? impl->client->scriptUserAgent() : "");
}

NATIVE(nativeLanguage) {
    auto* impl = ScriptContext::Impl::from(ctx);
    return makeString(ctx, impl ? impl->language : "en-US");
}

NATIVE(nativeViewport) {
    auto* impl = ScriptContext::Impl::from(ctx);
    auto size = impl ? impl->client->scriptViewportSize() : std::pair<int, int>{0, 0};
    JSValueRef values[] = {JSValueMakeNumber(ctx, size.first), JSValueMakeNumber(ctx, size.second)};
    // Returns [width, height], or [0, 0] for a closed window.
    return JSObjectMakeArray(ctx, 2, values, nullptr);
}

#undef NATIVE

}  // namespace

void ScriptContext::Impl::installPrelude() {
    static const std::pair<const char*, Native> kNatives[] = {
        {"resolve", nativeResolve},
        {"parseURL", nativeParseURL},
        {"navigate", nativeNavigate},
        {"historyGo", nativeHistoryGo},
        {"historyLength", nativeHistoryLength},
        {"alert", nativeAlert},
        {"confirm", nativeConfirm},
        {"console", nativeConsole},
        {"setTimer", nativeSetTimer},
        {"clearTimer", nativeClearTimer},
        {"userAgent", nativeUserAgent},
        {"language", nativeLanguage},
        {"viewport", nativeViewport},
    };
    JSObjectRef native = JSObjectMake(ctx, nullptr, nullptr);
    for (const auto& [name, callback] : kNatives) {
        JSStringRef key = JSStringCreateWithUTF8CString(name);
        // The natives are read-only properties of a plain object that only the prelude receives.
        JSObjectSetProperty(ctx, native, key, JSObjectMakeFunctionWithCallback(ctx, key, callback),
                            kJSPropertyAttributeReadOnly, nullptr);
        JSStringRelease(key);
    }
    JSStringRef source = JSStringCreateWithUTF8CString(domPreludeSource());
    JSValueRef exception = nullptr;
    JSValueRef factory = JSEvaluateScript(ctx, source, nullptr, nullptr, 1, &exception);
    JSStringRelease(source);
    JSObjectRef function = factory ? JSValueToObject(ctx, factory, nullptr) : nullptr;
    JSValueRef args[] = {native};
    // The factory is called with the global object as this and the native object as its only
    // argument.
    JSValueRef made = function
                          ? JSObjectCallAsFunction(ctx, function, JSContextGetGlobalObject(ctx), 1,
                                                   args, &exception)
                          : nullptr;
    // The prelude is ours; failing to build it is a programming error, not a page's.
    if (!made || !JSValueIsObject(ctx, made)) {
        fnd::log::error("web view: the page window could not be built: %@",
                        exception ? describeException(ctx, exception) : std::string("no hooks"));
        std::abort();
    }
    hooks = JSValueToObject(ctx, made, nullptr);
    // Protected so the hooks survive collection between calls. ~Impl unprotects them.
    JSValueProtect(ctx, hooks);
}

// make_shared is required, because run and arm call shared_from_this and weak_from_this.
ScriptContext::ScriptContext(ScriptContextClient& client) : impl_(std::make_shared<Impl>(client)) {}

ScriptContext::~ScriptContext() {
    // The engine objects go when the last run of script that holds the window has returned.
    impl_->close();
}

void ScriptContext::beginDocument(const std::string& url, const std::string& title,
                                  const std::string& baseURL) {
    // An empty base falls back to the document's url. It is set before the hook runs, so resolves
    // made during beginDocument already use it.
    impl_->baseURL = baseURL.empty() ? url : baseURL;
    impl_->callHook("beginDocument", {makeString(impl_->ctx, url), makeString(impl_->ctx, title)});
}

void ScriptContext::finishParsing() {
    impl_->reportError(impl_->callHook("finishParsing"));
}

void ScriptContext::finishLoading() {
    impl_->reportError(impl_->callHook("finishLoading"));
}

void ScriptContext::changeLocation(const std::string& url) {
    impl_->reportError(impl_->callHook("changeLocation", {makeString(impl_->ctx, url)}));
}

ScriptResult ScriptContext::evaluate(const std::string& script, const std::string& sourceURL,
                                     int line) {
    // Rejected before run, so no budget frame is pushed, and this answer is given even for a
    // closed window.
    if (!fnd::str::isValidUtf8(script)) {
        ScriptResult result;
        result.failure = ScriptFailure::InvalidText;
        result.error =
            "the script is not valid UTF-8" + (sourceURL.empty() ? "" : " (" + sourceURL + ")");
        return result;
    }
    JSStringRef source = makeJSString(script);
    // With no source url, the engine gets null and errors carry no "of ..." part.
    JSStringRef url = sourceURL.empty() ? nullptr : makeJSString(sourceURL);
    ScriptResult result = impl_->run([&](JSValueRef* exception) {
        // Lines below 1 are raised to 1.
        return JSEvaluateScript(impl_->ctx, source, nullptr, url, std::max(line, 1), exception);
    });
    JSStringRelease(source);
    if (url) JSStringRelease(url);
    return result;
}

void ScriptContext::reportError(const ScriptResult& result) {
    impl_->reportError(result);
}

std::string ScriptContext::title() const {
    // Any failure of the hook, including a closed window, gives "".
    return impl_->callHook("title").text;
}

std::string ScriptContext::location() const {
    return impl_->callHook("location").text;
}

std::string ScriptContext::readyState() const {
    return impl_->callHook("readyState").text;
}

void ScriptContext::setTimeBudget(double seconds) {
    // Zero or negative values fall back to 10 seconds. The new budget applies only to runs started
    // afterwards.
    impl_->budget = seconds > 0 ? seconds : 10;
}

double ScriptContext::timeBudget() const {
    return impl_->budget;
}

std::size_t ScriptContext::pendingTimers() const {
    // Counts one-shot timers still waiting and every repeating timer that has not been cleared.
    return impl_->timers.size();
}

}  // namespace ui
