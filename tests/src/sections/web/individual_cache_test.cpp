/*
 * Tests individual_cache, a URL cache that answers requests from a web package on disk. A
 * cacheConfig.json manifest maps full addresses to relative file paths, first in the Documents
 * package folder and, for files missing there, in the main bundle. Each test points the main
 * bundle at a temporary folder and sets the web host, and only that host's https addresses are
 * answered. Responses are kept in memory until remove_mem_cache, a memory warning or the
 * package-installed notification drops them. The tests call one of these between file changes to
 * see the new contents.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fnd/bundle.h"
#include "fnd/file.h"
#include "fnd/notification_center.h"
#include "fnd/sandbox.h"
#include "kit/down_zip_cache.h"
#include "sections/web/individual_cache.h"
#include "service/web_package_installer.h"
#include "support/app_test.h"

namespace zorvan::testing {
namespace {

constexpr const char* kHost = "https://web.zorvan.example";

// A package in Documents and a built-in one in a bundle of the test's own.
class IndividualCacheTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // Remembered so TearDown can point the main bundle back where it was for later tests.
        previousBundle_ = fnd::Bundle::main().path();
        fnd::Bundle::setPath(bundle_.path());
        // The host whose addresses the cache serves is taken from these bundle settings.
        fnd::Bundle::main().overrideSettings({{"hosts", {{"web", {{"normal", kHost}}}}}});
        local_ = fnd::Sandbox::documentsPath(down_zip_cache::kPackageFolder);
        ASSERT_TRUE(fnd::file::createDirectories(local_));
        cache_ = std::make_shared<individual_cache>();
    }
    void TearDown() override {
        cache_.reset();
        fnd::Bundle::setPath(previousBundle_);
        AppTest::TearDown();
    }
    static void put(const std::string& folder, const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(fnd::file::createDirectories(fnd::file::parent(fnd::file::join(folder, name))));
        ASSERT_TRUE(fnd::file::writeAtomic(fnd::file::join(folder, name), bytes));
    }
    // Writes a manifest with version "1" whose table maps each full address to a path inside the
    // folder.
    static void manifest(const std::string& folder, const nlohmann::json& table) {
        put(folder, "cacheConfig.json",
            nlohmann::json{{"currentVer", "1"}, {"cacheTable", table}}.dump());
    }
    // Every lookup is a plain GET request for the address.
    std::shared_ptr<const net::CachedResponse> get(const std::string& url) {
        return cache_->cachedResponseForRequest(net::Request::get(url));
    }

    TempDir bundle_;
    std::string previousBundle_;
    std::string local_;
    std::shared_ptr<individual_cache> cache_;
};

TEST_F(IndividualCacheTest, ListedAddressesAreAnsweredFromThePackageWithTheirType) {
    const std::string page = std::string(kHost) + "/web-host/book/20001";
    // Besides ordinary entries, the table has a second address for the same page file, an entry
    // whose path climbs out of the package, and the same page on another host and on http.
    manifest(local_, {{page, "pages/book.html"},
                      {std::string(kHost) + "/img/cover.png", "img/cover.png"},
                      {std::string(kHost) + "/img/a.gif", "img/a.gif"},
                      {std::string(kHost) + "/img/b.jpg", "img/b.jpg"},
                      {std::string(kHost) + "/also-book", "pages/book.html"},
                      {std::string(kHost) + "/static/app", "js/app.js"},
                      {std::string(kHost) + "/escape", "../secret.txt"},
                      // A manifest does not stand in for another site.
                      {"https://other.example/web-host/book/20001", "pages/book.html"},
                      {"http://web.zorvan.example/web-host/book/20001", "pages/book.html"}});
    put(local_, "pages/book.html", "<html>预约拍摄</html>");
    put(local_, "img/cover.png", "png");
    put(local_, "img/a.gif", "gif");
    put(local_, "img/b.jpg", "jpg");
    put(local_, "css/pages.css", "body{}");
    put(local_, "js/app.js", "var a;");
    // The file sits in Documents, where the "../" entry would lead outside the package; that case
    // expects no answer.
    put(fnd::Sandbox::documents(), "secret.txt", "secret");
    struct Case {
        std::string url;
        std::string data;  // "" for no answer
        std::string type;
    };
    // The query and the fragment are ignored when matching. Both "?from=share#top" and "#top?x=1"
    // reach the page entry.
    const std::vector<Case> cases = {
        {page, "<html>预约拍摄</html>", "text/html"},
        {page + "?from=share#top", "<html>预约拍摄</html>", "text/html"},
        {page + "#top?x=1", "<html>预约拍摄</html>", "text/html"},
        {std::string(kHost) + "/img/cover.png", "png", "image/png"},
        // The type follows the whole address, query included.
        {std::string(kHost) + "/img/cover.png?v=.jpg", "png", "image/jpeg"},
        {std::string(kHost) + "/img/a.gif", "gif", "image/gif"},
        {std::string(kHost) + "/img/b.jpg", "jpg", "image/jpeg"},
        // Style sheets and scripts go by their file's name.
        {std::string(kHost) + "/static/app", "var a;", "text/javascript"},
        {std::string(kHost) + "/escape", "", ""},
        {std::string(kHost) + "/web-host/book/20002", "", ""},
        {"https://other.example/web-host/book/20001", "", ""},
        {"http://web.zorvan.example/web-host/book/20001", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The kept responses are dropped before each case, so an earlier case's response cannot
        // answer this one.
        cache_->remove_mem_cache();
        auto response = get(c.url);
        if (c.data.empty()) {
            EXPECT_EQ(response, nullptr);
            continue;
        }
        ASSERT_NE(response, nullptr);
        EXPECT_EQ(response->data, c.data);
        EXPECT_EQ(response->mimeType, c.type);
        // The length is the byte size of the data, and no text encoding is set.
        EXPECT_EQ(response->expectedContentLength, static_cast<long long>(c.data.size()));
        EXPECT_FALSE(response->textEncodingName);
    }
    // Responses are kept by file name: a second address of the same file gets the first
    // response, its address included.
    cache_->remove_mem_cache();
    auto first = get(page);
    auto second = get(std::string(kHost) + "/also-book");
    ASSERT_NE(second, nullptr);
    // It is the very same response object, kept under the shared file name.
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->url, page);
    // Nothing from the network is kept.
    net::CachedResponse fetched;
    fetched.url = std::string(kHost) + "/n";
    fetched.data = "n";
    // A response handed to the cache from the network is not kept: the lookup still finds nothing
    // for it.
    cache_->storeCachedResponse(fetched, net::Request::get(fetched.url));
    EXPECT_EQ(get(std::string(kHost) + "/n"), nullptr);
}

TEST_F(IndividualCacheTest, MissingFilesComeFromTheBundleAndChangesShowAfterADrop) {
    const std::string js = std::string(kHost) + "/static/app.js";
    const std::string css = std::string(kHost) + "/static/pages.css";
    manifest(local_, {{js, "js/app.js"}, {css, "css/pages.css"}});
    // The bundle's manifest names the script differently; it has no entry for the style sheet.
    manifest(bundle_.path(), {{js, "built-in/app.js"}});
    put(bundle_.path(), "built-in/app.js", "var v = 'bundle';");
    put(bundle_.path(), "css/pages.css", "body{}");
    // The local manifest names js/app.js, but no such file exists locally. The script comes from
    // the bundle under the bundle manifest's own path. The style sheet, which the bundle manifest
    // lacks, is found in the bundle under the local manifest's path.
    ASSERT_NE(get(js), nullptr);
    EXPECT_EQ(get(js)->data, "var v = 'bundle';");
    ASSERT_NE(get(css), nullptr);
    EXPECT_EQ(get(css)->data, "body{}");

    // Unpacked later: the kept response stays until memory runs short.
    put(local_, "js/app.js", "var v = 'package 1';");
    cache_->remove_mem_cache();
    EXPECT_EQ(get(js)->data, "var v = 'package 1';");
    put(local_, "js/app.js", "var v = 'package 2';");
    // The file changed, but the kept response still answers until the memory warning drops it.
    EXPECT_EQ(get(js)->data, "var v = 'package 1';");
    fnd::NotificationCenter::defaultCenter().post(individual_cache::kMemoryWarning);
    EXPECT_EQ(get(js)->data, "var v = 'package 2';");
    // An installed package drops what was built.
    put(local_, "js/app.js", "var v = 'package 3';");
    fnd::NotificationCenter::defaultCenter().post(web_package_installer::kInstalledNotification);
    EXPECT_EQ(get(js)->data, "var v = 'package 3';");
    // A manifest that is not JSON lists nothing; the bundle's still does.
    put(local_, "cacheConfig.json", "{not json");
    // With the local manifest unreadable, no manifest lists the style sheet. The script is still
    // answered from memory until the warning, and then from the bundle's own entry.
    EXPECT_EQ(get(css), nullptr);
    fnd::NotificationCenter::defaultCenter().post(individual_cache::kMemoryWarning);
    EXPECT_EQ(get(js)->data, "var v = 'bundle';");
}

}  // namespace
}  // namespace zorvan::testing
