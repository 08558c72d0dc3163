/*
 * Checks fnd::Object. className drops namespaces. respondsToSelector and performSelector go
 * through SelectorTables that chain to a base class's table. withDelegate and bindWeak reach an
 * object only while it is alive. bindWeak also fits arguments to its target: bound values come
 * first, call-time arguments fill the remaining parameters, and extra trailing ones are dropped.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fnd/object.h"
#include "fnd/selector_table.h"

namespace {

// The table is a function-local static built on first use, and selectors() is the virtual hook
// through which the methods are looked up by name.
class Screen : public fnd::Object {
  public:
    int refreshed = 0;
    std::string city;
    void refresh() { ++refreshed; }
    void city_changed(const std::string& name) { city = name; }
    static const fnd::SelectorTable& table() {
        static const fnd::SelectorTable t = fnd::SelectorTable()
                                                .add("refresh", &Screen::refresh)
                                                .add("city_changed:", &Screen::city_changed);
        return t;
    }
    const fnd::SelectorTable* selectors() const override { return &table(); }
};

class HomeScreen : public Screen {
  public:
    int loaded = 0;
    void load() { ++loaded; }
    static const fnd::SelectorTable& table() {
        // Passing Screen's table as the parent lets HomeScreen answer "refresh" and
        // "city_changed:" as well as "load".
        static const fnd::SelectorTable t =
            fnd::SelectorTable(&Screen::table()).add("load", &HomeScreen::load);
        return t;
    }
    const fnd::SelectorTable* selectors() const override { return &table(); }
};

namespace inner {
// Plain does not override selectors(), so it responds to no selector.
struct Plain : fnd::Object {};
}  // namespace inner

TEST(Object, ClassNameDropsNamespaces) {
    EXPECT_EQ(fnd::make<HomeScreen>()->className(), "HomeScreen");
    // The name comes from the dynamic type, even through a base pointer.
    std::shared_ptr<fnd::Object> base = fnd::make<inner::Plain>();
    EXPECT_EQ(base->className(), "Plain");
}

TEST(Object, SelectorsByNameIncludingInherited) {
    auto screen = fnd::make<HomeScreen>();
    EXPECT_TRUE(screen->respondsToSelector("refresh"));
    EXPECT_TRUE(screen->respondsToSelector("load"));
    EXPECT_FALSE(screen->respondsToSelector("missing"));
    EXPECT_FALSE(fnd::make<inner::Plain>()->respondsToSelector("refresh"));

    EXPECT_TRUE(screen->performSelector("refresh"));
    EXPECT_TRUE(screen->performSelector("load"));
    EXPECT_TRUE(screen->performSelector("city_changed:", std::string("广州")));
    EXPECT_EQ(screen->refreshed, 1);
    EXPECT_EQ(screen->loaded, 1);
    EXPECT_EQ(screen->city, "广州");
    // A wrong argument type is refused, not a crash.
    EXPECT_FALSE(screen->performSelector("city_changed:", 42));
    EXPECT_FALSE(screen->performSelector("missing"));
}

TEST(Object, WeakDelegateAndBoundCallbackAreNoOpsOnceDead) {
    std::weak_ptr<Screen> delegate;
    std::function<void()> callback;
    {
        auto screen = fnd::make<Screen>();
        delegate = screen;
        // bindWeak keeps only a weak reference. Calling it once here makes refreshed 1, which
        // withDelegate then reads.
        callback = fnd::bindWeak(screen, &Screen::refresh);
        callback();
        int calls = 0;
        fnd::withDelegate(delegate, [&](Screen& s) { calls += s.refreshed; });
        EXPECT_EQ(calls, 1);
    }
    // Once screen has died, withDelegate skips its lambda and callback does nothing.
    bool called = false;
    fnd::withDelegate(delegate, [&](Screen&) { called = true; });
    callback();
    EXPECT_FALSE(called);
}

// Records every call a weakly bound callback makes, to check which arguments reach the method.
class Recorder : public fnd::Object {
  public:
    std::vector<std::string> calls;
    void none() { calls.push_back("none"); }
    void one(const std::string& a) { calls.push_back("one " + a); }
    void two(int n, const std::string& a) { calls.push_back("two " + std::to_string(n) + " " + a); }
    void constant() const { ++constCalls; }
    mutable int constCalls = 0;
};

// A free function whose first parameter is the target, to show bindWeak accepts it as it does a
// member function.
void tellRecorder(Recorder& recorder, const std::string& a) {
    recorder.one("told " + a);
}

TEST(Object, BoundCallbackDropsTrailingArgumentsAndPutsBoundValuesFirst) {
    struct Case {
        const char* name;
        std::function<void(std::shared_ptr<Recorder>)> call;
        std::vector<std::string> expected;
    };
    // Each case gets a fresh Recorder, so expected lists only that case's calls. For example,
    // bindWeak(r, &Recorder::two, 5) called with ("b", 9) takes 5 as n and "b" as a, drops 9, and
    // records "two 5 b".
    const std::vector<Case> cases = {
        {"exact arguments are forwarded",
         [](auto r) { fnd::bindWeak(r, &Recorder::two)(3, std::string("a")); },
         {"two 3 a"}},
        {"trailing arguments are dropped",
         [](auto r) { fnd::bindWeak(r, &Recorder::one)(std::string("a"), 7, 2.5); },
         {"one a"}},
        {"a method taking nothing ignores every argument",
         [](auto r) { fnd::bindWeak(r, &Recorder::none)(std::string("a"), 7); },
         {"none"}},
        {"a bound value fills the first parameter",
         [](auto r) { fnd::bindWeak(r, &Recorder::two, 5)(std::string("b"), 9); },
         {"two 5 b"}},
        {"every parameter bound makes a task",
         [](auto r) {
             // With every parameter bound, the result takes no arguments and replays the same
             // values on each call.
             std::function<void()> task = fnd::bindWeak(r, &Recorder::two, 1, std::string("c"));
             task();
             task();
         },
         {"two 1 c", "two 1 c"}},
        {"a function object taking the target comes after the bound values too",
         [](auto r) {
             std::function<void(Recorder&, int, const std::string&)> action =
                 [](Recorder& target, int n, const std::string& a) { target.two(n, a); };
             // The bound 4 fills n after the target, "f" fills a, and the trailing 1.5 is dropped.
             fnd::bindWeak(r, action, 4)(std::string("f"), 1.5);
         },
         {"two 4 f"}},
        {"a function taking the target drops trailing arguments",
         [](auto r) { fnd::bindWeak(r, &tellRecorder)(std::string("g"), 8); },
         {"one told g"}},
        {"a lambda taking only the target makes an observer",
         [](auto r) {
             std::function<void(const std::string&)> observer =
                 fnd::bindWeak(r, [](Recorder& target) { target.none(); });
             observer("ignored");
         },
         {"none"}},
        {"a weak target binds like a strong one",
         [](auto r) {
             // A weak_ptr can be given as the target directly.
             fnd::bindWeak(std::weak_ptr<Recorder>(r), &Recorder::one)(std::string("w"));
         },
         {"one w"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto recorder = fnd::make<Recorder>();
        c.call(recorder);
        EXPECT_EQ(recorder->calls, c.expected);
    }
}

TEST(Object, BoundCallbackKeepsItsValuesAndIsSilentOnceTheTargetDied) {
    std::function<void(const std::string&, int)> callback;
    std::function<void()> task;
    std::function<void()> lateAction;
    std::weak_ptr<Recorder> seen;
    {
        auto recorder = fnd::make<Recorder>();
        seen = recorder;
        callback = fnd::bindWeak(recorder, &Recorder::one);
        std::string bound = "kept";
        task = fnd::bindWeak(recorder, &Recorder::one, bound);
        // The bound string was stored when the task was made, so this change does not reach it and
        // the task records "one kept".
        bound = "changed";
        // A const member function can be bound; constCalls is mutable so that it can count.
        std::function<void()> constant = fnd::bindWeak(recorder, &Recorder::constant);
        std::function<void(Recorder&)> action = [](Recorder& r) { r.none(); };
        lateAction = fnd::bindWeak(recorder, action);
        constant();
        task();
        EXPECT_EQ(recorder->calls, std::vector<std::string>{"one kept"});
        EXPECT_EQ(recorder->constCalls, 1);
    }
    // The callbacks must not have kept the target alive, and calling them now does nothing.
    EXPECT_TRUE(seen.expired());
    // callback takes (string, int) while one takes only a string, so the int is dropped; the
    // target is gone, so nothing happens.
    callback("late", 1);
    task();
    lateAction();
}

}  // namespace
