/*
 * Checks fnd::NotificationCenter::defaultCenter. Observers register for a notification name with a
 * selector looked up in the object's SelectorTable, a callback, or a typed member pointer, and
 * post calls the matching ones before it returns. The centre holds observers weakly and drops dead
 * ones. It honours a sender filter, treats an empty name as matching everything, respects removal
 * made during a post, and moves a last release off a background posting thread.
 */
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "fnd/selector_table.h"
#include "support/app_test.h"

namespace {

using NotificationTest = zorvan::testing::AppTest;

// The table maps "city_changed:" to the method taking the notification and "logout" to the one
// taking nothing; selectors() is the override through which they are found by name.
class Listener : public fnd::Object {
  public:
    std::vector<std::string> seen;
    void city_changed(const fnd::Notification& n) {
        // value("city", "") falls back to the empty text when the user info has no city, so a post
        // without it still records.
        seen.push_back(n.name + ":" + n.userInfo.value("city", ""));
    }
    void logout() { seen.push_back("logout"); }
    static const fnd::SelectorTable& table() {
        static const fnd::SelectorTable t = fnd::SelectorTable()
                                                .add("city_changed:", &Listener::city_changed)
                                                .add("logout", &Listener::logout);
        return t;
    }
    const fnd::SelectorTable* selectors() const override { return &table(); }
};

TEST_F(NotificationTest, DeliversByNameAndBySelector) {
    auto& center = fnd::NotificationCenter::defaultCenter();
    auto listener = fnd::make<Listener>();
    // Each successful registration returns a nonzero token; a selector missing from the table
    // gives 0.
    EXPECT_NE(center.addObserver(listener, "SWITCH_QIV_CITY_NOTIFY", "city_changed:"), 0u);
    EXPECT_NE(center.addObserver(listener, "LOGOUT_QIV_CLIENT", "logout"), 0u);
    EXPECT_EQ(center.addObserver(listener, "X", "no_such_selector:"), 0u);

    // The sender is nullptr and the third argument is the user info that city_changed reads.
    center.post("SWITCH_QIV_CITY_NOTIFY", nullptr, {{"city", "广州"}});
    center.post("LOGOUT_QIV_CLIENT");
    center.post("unrelated");
    EXPECT_EQ(listener->seen, (std::vector<std::string>{"SWITCH_QIV_CITY_NOTIFY:广州", "logout"}));
}

TEST_F(NotificationTest, ObserverThatDiedIsNeverCalled) {
    auto& center = fnd::NotificationCenter::defaultCenter();
    int calls = 0;
    {
        auto listener = fnd::make<Listener>();
        // The callback is tied to listener's lifetime. After the block, the second post finds it
        // dead, skips it, and leaves no observers registered.
        center.addObserver(listener, "n", [&](const fnd::Notification&) { ++calls; });
        center.post("n");
    }
    center.post("n");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center.observerCount(), 0u);
}

TEST_F(NotificationTest, TypedObserverCallsTheMethodWithOrWithoutTheNotification) {
    auto& center = fnd::NotificationCenter::defaultCenter();
    {
        auto listener = fnd::make<Listener>();
        EXPECT_NE(center.observe(listener, "SWITCH_QIV_CITY_NOTIFY", &Listener::city_changed), 0u);
        EXPECT_NE(center.observe(listener, "LOGOUT_QIV_CLIENT", &Listener::logout), 0u);
        center.post("SWITCH_QIV_CITY_NOTIFY", nullptr, {{"city", "广州"}});
        center.post("LOGOUT_QIV_CLIENT");
        EXPECT_EQ(listener->seen,
                  (std::vector<std::string>{"SWITCH_QIV_CITY_NOTIFY:广州", "logout"}));
    }
    // The centre held the listener weakly: it died with its owner and a later post drops it.
    center.post("LOGOUT_QIV_CLIENT");
    EXPECT_EQ(center.observerCount(), 0u);
}

TEST_F(NotificationTest, ObjectFilterAndRemoval) {
    auto& center = fnd::NotificationCenter::defaultCenter();
    auto listener = fnd::make<Listener>();
    auto sender = fnd::make<Listener>();
    auto other = fnd::make<Listener>();
    int fromSender = 0, any = 0;
    // The last argument limits this observer to posts whose object is sender, so the post from
    // other and the post of "m" do not reach it.
    center.addObserver(
        listener, "n", [&](const fnd::Notification&) { ++fromSender; }, sender.get());
    // An empty name matches every notification, so any counts all three posts.
    center.addObserver(listener, "", [&](const fnd::Notification&) { ++any; });
    center.post("n", sender);
    center.post("n", other);
    center.post("m");
    EXPECT_EQ(fromSender, 1);
    EXPECT_EQ(any, 3);
    // Removing by the listener drops both of its registrations; the next post adds nothing,
    // leaving 1 + 3 = 4.
    center.removeObserver(listener.get());
    center.post("n", sender);
    EXPECT_EQ(fromSender + any, 4);
}

TEST_F(NotificationTest, ObserverRemovedDuringPostIsNotCalledLater) {
    auto& center = fnd::NotificationCenter::defaultCenter();
    auto first = fnd::make<Listener>();
    auto second = fnd::make<Listener>();
    int secondCalls = 0;
    // The second observer is registered after the first, so it is still pending in this same post
    // when the first removes it. It must then be skipped.
    center.addObserver(first, "n",
                       [&](const fnd::Notification&) { center.removeObserver(second.get()); });
    center.addObserver(second, "n", [&](const fnd::Notification&) { ++secondCalls; });
    center.post("n");
    EXPECT_EQ(secondCalls, 0);
}

TEST_F(NotificationTest, PostsFromManyThreadsWhileObserversComeAndGo) {
    auto& center = fnd::NotificationCenter::defaultCenter();
    auto keeper = fnd::make<Listener>();
    std::atomic<int> calls{0};
    center.addObserver(keeper, "n", [&](const fnd::Notification&) { ++calls; });
    std::vector<std::thread> threads;
    // Four threads each add 500 short-lived observers that die at the end of each iteration, so
    // dead entries keep appearing while the others post. keeper sees every post: 4 × 500 = 2000,
    // counted atomically because the callback runs on all four threads.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                auto temp = fnd::make<Listener>();
                center.addObserver(temp, "n", [](const fnd::Notification&) {});
                center.postValue("n", i);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(calls, 2000);
}

// Records the thread its destructor runs on, as a view whose teardown must be on the main thread.
class DiesOnRecordedThread : public fnd::Object {
  public:
    // diedOn_ points at the test's optional, which outlives this object.
    explicit DiesOnRecordedThread(std::optional<std::thread::id>* diedOn) : diedOn_(diedOn) {}
    ~DiesOnRecordedThread() override { *diedOn_ = std::this_thread::get_id(); }

  private:
    std::optional<std::thread::id>* diedOn_;
};

TEST_F(NotificationTest, ObserverReleasedDuringABackgroundPostDiesOnTheMainThread) {
    auto& center = fnd::NotificationCenter::defaultCenter();
    std::optional<std::thread::id> diedOn;
    auto owner = fnd::make<DiesOnRecordedThread>(&diedOn);
    // The observer's owner lets go while the notification is being delivered, so the centre's
    // reference for the delivery is the last one.
    center.addObserver(owner, "n", [&](const fnd::Notification&) { owner.reset(); });
    std::thread poster([&] { center.post("n"); });
    poster.join();
    // The poster thread held the last reference, yet the object must not die there. runUntil pumps
    // the main run loop until the destructor has run, and it must have run on this thread.
    EXPECT_FALSE(diedOn.has_value()) << "destroyed on the posting thread";
    EXPECT_TRUE(fnd::RunLoop::main().runUntil([&] { return diedOn.has_value(); }, 5));
    EXPECT_EQ(diedOn, std::this_thread::get_id());
}

}  // namespace
