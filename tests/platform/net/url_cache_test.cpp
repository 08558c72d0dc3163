/*
 * Tests URLCache, which keeps responses by URL both in memory and in a disk folder, each under its
 * own capacity, and evicts the least recently used entries. Entries survive reopening the same
 * folder, and a corrupt disk file counts as a miss and is deleted. A subclass can override the
 * lookup and store hooks, and the process-wide shared cache can be replaced with such a subclass;
 * TearDown passes nullptr to setShared so the replacement does not outlive the test.
 */
#include "net/url_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "fnd/file.h"
#include "fnd/str.h"
#include "net_fixture.h"

namespace zorvan::testing {
namespace {

using net::CachedResponse;
using net::Request;
using net::URLCache;

// The expected length matches the data, and the single Cache-Control header must survive a round
// trip through disk.
CachedResponse answer(const std::string& data, const std::string& mime = "text/html") {
    CachedResponse r;
    r.mimeType = mime;
    r.data = data;
    r.expectedContentLength = static_cast<long long>(data.size());
    r.headers = {{"Cache-Control", "max-age=60"}};
    return r;
}

class URLCacheTest : public AppTest {
  protected:
    void TearDown() override {
        URLCache::setShared(nullptr);
        AppTest::TearDown();
    }
    TempDir dir_;
};

TEST_F(URLCacheTest, StoresLooksUpAndSurvivesARestartOnDisk) {
    // The query contains path-traversal text, which must not affect the name of the cache file.
    const std::string url = "https://m.example.com/page/index.html?x=1&y=/../../etc/passwd";
    {
        URLCache cache(1 << 20, 1 << 20, dir_.path());
        EXPECT_EQ(cache.cachedResponse(url), nullptr);
        // The explicit length of 13 keeps the embedded NUL byte; a plain C string would stop at
        // it.
        auto stored = answer(std::string("<html>\0binary", 13));
        stored.textEncodingName = "utf-8";
        cache.storeCachedResponse(url, stored);
        auto hit = cache.cachedResponse(url);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->data, stored.data);
        EXPECT_EQ(hit->url, url);
    }
    // A new cache on the same folder has to load the entry from disk, because the first cache's
    // memory is gone.
    URLCache reopened(1 << 20, 1 << 20, dir_.path());
    auto hit = reopened.cachedResponseForRequest(Request::get(url));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->data, std::string("<html>\0binary", 13));
    EXPECT_EQ(hit->mimeType, "text/html");
    EXPECT_EQ(hit->textEncodingName, "utf-8");
    EXPECT_EQ(hit->headers,
              (std::vector<std::pair<std::string, std::string>>{{"Cache-Control", "max-age=60"}}));
    // The fragment makes a different key, so the lookup misses.
    EXPECT_EQ(reopened.cachedResponse(url + "#frag"), nullptr);
    // Files are named by a hash: nothing of the address reaches the file system.
    auto files = fnd::file::list(dir_.path());
    ASSERT_EQ(files.size(), 1u);
    // The name has a fixed length of 64 characters plus a 6-character suffix, whatever the URL.
    EXPECT_EQ(files[0].size(), 64u + 6u);
    EXPECT_FALSE(fnd::str::contains(files[0], "example"));
}

TEST_F(URLCacheTest, EvictsTheLeastRecentlyUsedBeyondEachCapacity) {
    const std::string a = "http://h/a", b = "http://h/b", c = "http://h/c";
    // Room for two entries in memory and on disk.
    URLCache cache(2 * 1200, 2 * 1300, dir_.path());
    cache.storeCachedResponse(a, answer(std::string(1000, 'a')));
    cache.storeCachedResponse(b, answer(std::string(1000, 'b')));
    // The lookup refreshes a, which leaves b as the oldest entry and the one evicted.
    ASSERT_NE(cache.cachedResponse(a), nullptr);  // a is now the most recent
    cache.storeCachedResponse(c, answer(std::string(1000, 'c')));
    EXPECT_LE(cache.currentMemoryUsage(), cache.memoryCapacity());
    EXPECT_LE(cache.currentDiskUsage(), cache.diskCapacity());
    EXPECT_EQ(fnd::file::list(dir_.path()).size(), 2u);
    EXPECT_NE(cache.cachedResponse(a), nullptr);
    EXPECT_EQ(cache.cachedResponse(b), nullptr);
    EXPECT_NE(cache.cachedResponse(c), nullptr);
    // Larger than the whole cache: not kept at all.
    cache.storeCachedResponse("http://h/huge", answer(std::string(10000, 'h')));
    EXPECT_EQ(cache.cachedResponse("http://h/huge"), nullptr);
    EXPECT_NE(cache.cachedResponse(a), nullptr);
}

TEST_F(URLCacheTest, RemovesOneOrAll) {
    URLCache cache(1 << 20, 1 << 20, dir_.path());
    cache.storeCachedResponse("http://h/1", answer("1"));
    cache.storeCachedResponse("http://h/2", answer("2"));
    cache.removeCachedResponseForRequest(Request::get("http://h/1"));
    EXPECT_EQ(cache.cachedResponse("http://h/1"), nullptr);
    EXPECT_NE(cache.cachedResponse("http://h/2"), nullptr);
    cache.removeAllCachedResponses();
    EXPECT_EQ(cache.cachedResponse("http://h/2"), nullptr);
    // Both usage counters drop back to zero along with the entries.
    EXPECT_EQ(cache.currentMemoryUsage(), 0u);
    EXPECT_EQ(cache.currentDiskUsage(), 0u);
    EXPECT_TRUE(fnd::file::list(dir_.path()).empty());
}

TEST_F(URLCacheTest, ACorruptDiskEntryIsAMissAndIsDropped) {
    const std::string url = "http://h/page";
    {
        URLCache cache(1 << 20, 1 << 20, dir_.path());
        cache.storeCachedResponse(url, answer("hello world"));
    }
    auto files = fnd::file::list(dir_.path());
    ASSERT_EQ(files.size(), 1u);
    std::string path = dir_.file(files[0]);
    auto bytes = fnd::file::read(path);
    ASSERT_TRUE(bytes);
    // Cutting the last three bytes leaves a truncated file that the reader must reject.
    fnd::file::writeAtomic(path, bytes->substr(0, bytes->size() - 3));  // cut tail
    URLCache cache(1 << 20, 1 << 20, dir_.path());
    EXPECT_EQ(cache.cachedResponse(url), nullptr);
    // The miss also deletes the damaged file.
    EXPECT_TRUE(fnd::file::list(dir_.path()).empty());
}

// The hook a subclass overrides to answer from elsewhere (the offline web package).
class PackageCache : public URLCache {
  public:
    // Disk capacity 0, which the shared-cache test reads back through diskCapacity.
    explicit PackageCache(const std::string& dir) : URLCache(1 << 20, 0, dir) {}
    std::shared_ptr<const CachedResponse> cachedResponseForRequest(
        const Request& request) override {
        // One URL is answered from code; every other lookup goes to the base cache.
        if (request.url == "https://m.example.com/app.js") {
            auto r = std::make_shared<CachedResponse>(answer("local()", "application/javascript"));
            r->url = request.url;
            return r;
        }
        return URLCache::cachedResponseForRequest(request);
    }
    // Empty override, so stores are dropped and the later lookup of other.js misses.
    void storeCachedResponse(const CachedResponse&, const Request&) override {}
};

TEST_F(URLCacheTest, TheSharedCacheCanBeASubclassAnsweringFromElsewhere) {
    auto standard = URLCache::shared();
    ASSERT_NE(standard, nullptr);
    // Repeated calls return the same instance until setShared replaces it.
    EXPECT_EQ(URLCache::shared(), standard);
    URLCache::setShared(std::make_shared<PackageCache>(dir_.path()));
    auto shared = URLCache::shared();
    EXPECT_NE(shared, standard);
    auto hit = shared->cachedResponseForRequest(Request::get("https://m.example.com/app.js"));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->data, "local()");
    shared->storeCachedResponse(answer("net"), Request::get("https://m.example.com/other.js"));
    EXPECT_EQ(shared->cachedResponseForRequest(Request::get("https://m.example.com/other.js")),
              nullptr);
    EXPECT_EQ(shared->diskCapacity(), 0u);
}

}  // namespace
}  // namespace zorvan::testing
