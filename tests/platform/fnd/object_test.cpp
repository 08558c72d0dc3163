#include <gtest/gtest.h>

#include "fnd/object.h"
#include "fnd/selector_table.h"

namespace {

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
        static const fnd::SelectorTable t = fnd::SelectorTable(&Screen::table()).add("load", &HomeScreen::load);
        return t;
    }
    const fnd::SelectorTable* selectors() const override { return &table(); }
};

namespace inner {
struct Plain : fnd::Object {};
}  // namespace inner

TEST(Object, ClassNameDropsNamespaces) {
    EXPECT_EQ(fnd::make<HomeScreen>()->className(), "HomeScreen");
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
        callback = fnd::bindWeak(screen, &Screen::refresh);
        callback();
        int calls = 0;
        fnd::withDelegate(delegate, [&](Screen& s) { calls += s.refreshed; });
        EXPECT_EQ(calls, 1);
    }
    bool called = false;
    fnd::withDelegate(delegate, [&](Screen&) { called = true; });
    callback();
    EXPECT_FALSE(called);
}

}  // namespace
