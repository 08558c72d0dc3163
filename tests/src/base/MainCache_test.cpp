/*
 * Checks MainCache, a process-wide store of objects by string key. The newest object set under a
 * key replaces and releases the older one, removals and a null set release their objects, and
 * every thread gets the one shared instance. SetUp and TearDown both empty the shared cache, so
 * objects from one test never reach another.
 */
#include "base/MainCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

using zorvan::MainCache;

// A cache entry carrying a number, so a read-back can tell which of two objects is stored.
struct Pending : fnd::Object {
    explicit Pending(int n = 0) : number(n) {}
    int number;
};

class MainCacheTest : public ::testing::Test {
  protected:
    void SetUp() override { MainCache::sharedMainCache()->removeAllObjects(); }
    void TearDown() override { MainCache::sharedMainCache()->removeAllObjects(); }
};

TEST_F(MainCacheTest, TheNewestObjectUnderAKeyWinsAndLivesUntilReplaced) {
    auto cache = MainCache::sharedMainCache();
    std::weak_ptr<Pending> first;
    {
        // This block holds the only other reference; once it closes, only the cache can keep the
        // object alive.
        auto channel = std::make_shared<Pending>(1);
        first = channel;
        cache->setObject_forKey(channel, MainCache::kShareDelegateWeChat);
    }
    // Another application is in front: only the cache holds the channel.
    ASSERT_FALSE(first.expired());
    EXPECT_EQ(cache->objectForKey(MainCache::kShareDelegateWeChat), first.lock());

    // Replacing under the same key drops the cache's reference, and as nothing else holds the
    // first object it expires.
    cache->setObject_forKey(std::make_shared<Pending>(2), MainCache::kShareDelegateWeChat);
    EXPECT_TRUE(first.expired());
    auto now =
        std::dynamic_pointer_cast<Pending>(cache->objectForKey(MainCache::kShareDelegateWeChat));
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->number, 2);
    EXPECT_EQ(cache->objectForKey(MainCache::kShareDelegateAlipay), nullptr);
}

TEST_F(MainCacheTest, RemovalsReleaseTheirObjects) {
    auto cache = MainCache::sharedMainCache();
    std::vector<std::weak_ptr<Pending>> stored;
    for (const char* key : {MainCache::kShareDelegateSinaWeibo, MainCache::kShareDelegateWeChat,
                            MainCache::kShareDelegateAlipay}) {
        auto object = std::make_shared<Pending>();
        stored.push_back(object);
        cache->setObject_forKey(object, key);
    }
    cache->removeObjectForKey(MainCache::kShareDelegateSinaWeibo);
    EXPECT_TRUE(stored[0].expired());
    // Setting null under a key releases its object as removal does and leaves the other keys
    // alone.
    cache->setObject_forKey(nullptr, MainCache::kShareDelegateWeChat);
    EXPECT_TRUE(stored[1].expired());
    EXPECT_FALSE(stored[2].expired());
    cache->removeAllObjects();
    EXPECT_TRUE(stored[2].expired());
    cache->removeObjectForKey("missing");  // nothing to do
}

TEST_F(MainCacheTest, EveryThreadGetsTheSameCache) {
    std::vector<std::thread> threads;
    // Eight threads each write their own key, "k0" to "k7"; all must see one cache pointer and
    // none of the writes may be lost.
    std::vector<MainCache*> seen(8);
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] {
            auto cache = MainCache::sharedMainCache();
            cache->setObject_forKey(std::make_shared<Pending>(int(i)), "k" + std::to_string(i));
            seen[i] = cache.get();
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(std::set<MainCache*>(seen.begin(), seen.end()).size(), 1u);
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_NE(MainCache::sharedMainCache()->objectForKey("k" + std::to_string(i)), nullptr);
}

}  // namespace
