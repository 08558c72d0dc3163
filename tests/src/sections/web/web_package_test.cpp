/*
 * Tests the web package flow from check to served page. A check posts to the release or beta
 * address, picked by the debug default and the network, and reads the offered version and address.
 * It then downloads the archive from the stub service, and web_package_installer unpacks it into
 * the package folder under documents, which individual_cache serves from. The fixture starts each
 * test on a mobile network with a fresh ServiceStub and down_zip_cache, and check() drives one
 * check through the main run loop. Other tests call install_archive directly to test manifest
 * filtering, size limits and a forked install killed partway.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include <nlohmann/json.hpp>

#include "fnd/bundle.h"
#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "fnd/user_defaults.h"
#include "kit/down_zip_cache.h"
#include "net/reachability.h"
#include "sections/web/individual_cache.h"
#include "service/web_package_installer.h"
#include "src/base/zip_test_support.h"
#include "support/app_test.h"
#include "support/http_server.h"
#include "support/service_stub.h"

namespace zorvan::testing {
namespace {

using Outcome = web_package_installer::Outcome;

// The folder the tests hand to install_archive, built from the cache's own folder constant.
std::string packageFolder() {
    return fnd::Sandbox::documentsPath(down_zip_cache::kPackageFolder);
}

// Manifest text with currentVer and a cacheTable that maps page URLs to archive paths; dump()
// writes it compact, with no spaces.
std::string manifest(const std::string& version, const nlohmann::json& table) {
    return nlohmann::json{{"currentVer", version}, {"cacheTable", table}}.dump();
}

// A package of two pages and a picture, as the service ships one.
std::vector<ZipEntry> goodPackage(const std::string& version, const std::string& base) {
    // The manifest comes first and maps each of its three URLs to one of the other entries; the
    // page and the script embed the version, so a test can tell which install it reads.
    return {{"cacheConfig.json",
             manifest(version, {{base + "/web-host/book/20001", "pages/book.html"},
                                {base + "/web-host/static/js/app.js", "js/app.js"},
                                {base + "/web-host/static/cover.png", "img/cover.png"}})},
            {"pages/book.html", "<html><body>预约拍摄 " + version + "</body></html>"},
            {"js/app.js", "var version = '" + version + "';"},
            {"img/cover.png", std::string("\x89PNG\r\n\x1a\n", 8) + "cover"}};
}

// Writes the entries to a temporary zip and returns its bytes; the string is empty if reading
// fails, and a failed write is already marked by the EXPECT.
std::string zipBytes(const std::vector<ZipEntry>& entries) {
    TempDir dir;
    EXPECT_TRUE(writeZip(dir.file("p.zip"), entries));
    return fnd::file::read(dir.file("p.zip")).value_or("");
}

// Nothing of a check is left beside the package or in the temporary folder.
std::vector<std::string> leftovers() {
    std::vector<std::string> out;
    // Staging folders start with .web-package- and unzip scratch folders with .unzip-; any entry
    // at all in the sandbox tmp folder counts.
    for (const auto& name : fnd::file::list(fnd::Sandbox::documents()))
        if (name.rfind(".web-package-", 0) == 0 || name.rfind(".unzip-", 0) == 0)
            out.push_back(name);
    for (const auto& name : fnd::file::list(fnd::Sandbox::tmp()))
        out.push_back("tmp/" + name);
    return out;
}

class PackageTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // Mobile is the starting network, so a check uses the reply's no_wifi_packageUrl unless a
        // test switches to WiFi, as the tests below rely on.
        net::Reachability::setOverride(net::NetworkState::Mobile);
        stub_ = std::make_unique<ServiceStub>();
        cache_ = fnd::make<down_zip_cache>();
    }
    void TearDown() override {
        // A check may still be working in the background, so that work is drained before the cache
        // and the stub it talks to are destroyed.
        fnd::dispatch::waitForBackgroundIdle(10);
        cache_.reset();
        stub_.reset();
        net::Reachability::clearOverride();
        AppTest::TearDown();
    }
    // The service offers the package at the address, on both networks.
    void offer(const std::string& version, const std::string& bytes,
               const std::string& path = "/web-host/package/web.zip") {
        // Both network addresses point at the same path, and the route serves the given bytes,
        // whatever they are, as a zip.
        const std::string url = stub_->server().url(path);
        stub_->answer(
            down_zip_cache::kReleasePath,
            StubAnswer::json(
                {{"packageVer", version}, {"packageUrl", url}, {"no_wifi_packageUrl", url}}));
        Reply zip = Reply::text(bytes);
        zip.contentType = "application/zip";
        stub_->server().route("GET", path, zip);
    }
    bool check() {
        // Counts ended checks before starting, so the wait ends when this check ends, whatever
        // earlier ones did; false after 20 seconds.
        const int ended = cache_->ended_checks();
        cache_->start_check();
        return fnd::RunLoop::main().runUntil([&] { return cache_->ended_checks() > ended; }, 20);
    }
    std::size_t downloads(const std::string& path = "/web-host/package/web.zip") {
        // Counts every request the stub server saw for the path during the whole test, across all
        // checks.
        std::size_t n = 0;
        for (const auto& request : stub_->server().requests())
            n += request.path == path;
        return n;
    }
    std::string base() {
        // Keeps everything before /web-host, the origin of the stub's pages, so manifest URLs name
        // the pages the stub serves.
        return stub_->base("web").substr(0, stub_->base("web").find("/web-host"));
    }

    std::unique_ptr<ServiceStub> stub_;
    std::shared_ptr<down_zip_cache> cache_;
};

TEST_F(PackageTest, TheCheckAsksByDebugSettingsAndNetwork) {
    // debug is stored under the "debug" user default (null for none); path and role are what the
    // stub must see asked.
    struct Case {
        nlohmann::json debug;
        net::NetworkState network;
        std::string path;
        std::string role;
    };
    // Only debug 1 with cache_onoff 1 picks the beta path; no debug, cache_onoff 0 or debug 0 keep
    // the release path, and the network alone picks the api or wifi_api role.
    const std::vector<Case> cases = {
        {nullptr, net::NetworkState::Mobile, down_zip_cache::kReleasePath, "api"},
        {nullptr, net::NetworkState::WiFi, down_zip_cache::kReleasePath, "wifi_api"},
        {{{"debug", 1}, {"cache_onoff", 1}},
         net::NetworkState::Mobile,
         down_zip_cache::kBetaPath,
         "api"},
        {{{"debug", 1}, {"cache_onoff", 0}},
         net::NetworkState::Mobile,
         down_zip_cache::kReleasePath,
         "api"},
        {{{"debug", 0}, {"cache_onoff", 1}},
         net::NetworkState::WiFi,
         down_zip_cache::kReleasePath,
         "wifi_api"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.debug.dump() + " " + c.path);
        // Cleared so calls() sees this case's request only.
        stub_->clear();
        fnd::UserDefaults::standard().set("debug", c.debug);
        net::Reachability::setOverride(c.network);
        ASSERT_TRUE(check());
        auto calls = stub_->calls(c.path);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].role, c.role);
        EXPECT_EQ(calls[0].request.method, "POST");
        // Each post carries appver, osver and modelver form fields.
        for (const char* field : {"appver", "osver", "modelver"})
            EXPECT_TRUE(calls[0].request.formValue(field)) << field;
    }
    // A check asked for while one runs does nothing.
    stub_->hold(down_zip_cache::kReleasePath);
    // The first call starts a check that waits on the held reply; the second comes while it runs.
    cache_->start_check();
    cache_->start_check();
    // Five cases each started one check and the held one adds a sixth, so 5 + 1 = 6; the second
    // call counted nothing.
    EXPECT_EQ(cache_->started_checks(), static_cast<int>(cases.size()) + 1);
    stub_->release(down_zip_cache::kReleasePath);
    // Once released, the held check ends and the ended count catches up with the started count.
    EXPECT_TRUE(fnd::RunLoop::main().runUntil(
        [&] { return cache_->ended_checks() == cache_->started_checks(); }, 20));
}

TEST_F(PackageTest, ANewVersionIsInstalledOnceKeepingOtherFiles) {
    // A file the package does not contain, to show that an install adds files rather than
    // replacing the folder.
    ASSERT_TRUE(fnd::file::createDirectories(packageFolder()));
    ASSERT_TRUE(fnd::file::writeAtomic(fnd::file::join(packageFolder(), "old.css"), "body{}"));
    EXPECT_EQ(down_zip_cache::get_current_version(), std::nullopt);
    offer("2026.12.13", zipBytes(goodPackage("2026.12.13", base())));
    ASSERT_TRUE(check());
    EXPECT_EQ(down_zip_cache::get_current_version(), std::optional<std::string>("2026.12.13"));
    EXPECT_EQ(fnd::file::read(fnd::file::join(packageFolder(), "js/app.js")),
              std::optional<std::string>("var version = '2026.12.13';"));
    EXPECT_TRUE(fnd::file::exists(fnd::file::join(packageFolder(), "old.css")));
    // zip_dic keeps the fields of the last reply.
    EXPECT_EQ(cache_->zip_dic().value("packageVer", ""), "2026.12.13");
    EXPECT_EQ(downloads(), 1u);
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    // The same version again is not downloaded; a reply without the address for this network
    // does nothing.
    ASSERT_TRUE(check());
    EXPECT_EQ(downloads(), 1u);
    // Only packageUrl, while the network is mobile, leaves the check no address to fetch from, so
    // the count stays 1.
    stub_->answer(
        down_zip_cache::kReleasePath,
        StubAnswer::json({{"packageVer", "2026.12.14"},
                          {"packageUrl", stub_->server().url("/web-host/package/web.zip")}}));
    ASSERT_TRUE(check());
    EXPECT_EQ(downloads(), 1u);
    // A package whose manifest names another version is downloaded again at the next check.
    offer("2026.12.15", zipBytes(goodPackage("2026.12.15-b", base())));
    ASSERT_TRUE(check());
    ASSERT_TRUE(check());
    EXPECT_EQ(downloads(), 3u);
}

TEST_F(PackageTest, HostilePackagesLeaveTheOldOneServed) {
    // Version 1 installed whole is the baseline that every bad package must leave in place.
    offer("1", zipBytes(goodPackage("1", base())));
    ASSERT_TRUE(check());
    ASSERT_EQ(down_zip_cache::get_current_version(), std::optional<std::string>("1"));
    auto good = goodPackage("2", base());
    // Drops every entry of the given name from the good version 2 package.
    auto without = [&](const std::string& name) {
        std::vector<ZipEntry> out;
        for (const auto& e : good)
            if (e.name != name) out.push_back(e);
        return out;
    };
    // Appends, so the cases that add cacheConfig.json hold two entries of that name, with the good
    // manifest first.
    auto with = [&](std::vector<ZipEntry> extra) {
        auto out = good;
        out.insert(out.end(), extra.begin(), extra.end());
        return out;
    };
    // An entry that declares a few bytes and inflates to a megabyte.
    std::string bomb = zipBytes(with({{"big.bin", std::string(1 << 20, '\0')}}));
    // Only the headers are patched after zipping, so the data still inflates to 1 << 20 = 1048576
    // bytes.
    ASSERT_TRUE(patchEntryHeaders(bomb, "big.bin", std::nullopt, 16));
    struct Case {
        const char* name;
        std::string bytes;
        std::string path = "/web-host/package/web.zip";
    };
    // Each case offers version 2 built to fail one way: a path out of the folder, a symbolic link,
    // the bomb, a missing or malformed manifest, a manifest name out of the folder or onto a
    // folder, a body that is no zip, or an archive cut at 200 bytes.
    const std::vector<Case> cases = {
        {"traversal", zipBytes(with({{"../escaped.html", "x"}}))},
        {"absolute", zipBytes(with({{"/tmp/escaped.html", "x"}}))},
        {"link", zipBytes(with({{"js/link.js", "/etc/passwd", S_IFLNK | 0777}}))},
        {"bomb", bomb},
        {"manifest-less", zipBytes(without("cacheConfig.json"))},
        {"missing file", zipBytes(without("js/app.js"))},
        {"manifest not an object", zipBytes(with({{"cacheConfig.json", "[1,2]"}}))},
        {"no version", zipBytes(with({{"cacheConfig.json", R"({"cacheTable":{}})"}}))},
        {"escaping name", zipBytes(with({{"cacheConfig.json",
                                          manifest("2", {{base() + "/a", "../../Library/x"}})}}))},
        {"folder as file",
         zipBytes(with({{"cacheConfig.json", manifest("2", {{base() + "/a", "pages"}})}}))},
        {"not a zip", "<html>Service Unavailable</html>"},
        {"truncated", zipBytes(good).substr(0, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        offer("2", c.bytes, c.path);
        ASSERT_TRUE(check());
        // After each rejection the served version and the script file are still those of version
        // 1.
        EXPECT_EQ(down_zip_cache::get_current_version(), std::optional<std::string>("1"));
        EXPECT_EQ(fnd::file::read(fnd::file::join(packageFolder(), "js/app.js")),
                  std::optional<std::string>("var version = '1';"));
        // Where the traversal entry would land.
        EXPECT_FALSE(fnd::file::exists(fnd::file::join(fnd::Sandbox::documents(), "escaped.html")));
        EXPECT_FALSE(fnd::file::exists(fnd::file::join(packageFolder(), "big.bin")));
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
    }
    // A package offered over plain HTTP is not fetched.
    stub_->answer(down_zip_cache::kReleasePath,
                  StubAnswer::json(
                      {{"packageVer", "3"}, {"no_wifi_packageUrl", "http://127.0.0.1:9/web.zip"}}));
    // The only address is plain http on the loopback; version 1 stays.
    ASSERT_TRUE(check());
    EXPECT_EQ(down_zip_cache::get_current_version(), std::optional<std::string>("1"));
    // Nor one offered by another site, over HTTPS with a good certificate.
    HttpServer elsewhere(HttpServer::Mode::TLS);
    Reply zip = Reply::text(zipBytes(goodPackage("4", base())));
    zip.contentType = "application/zip";
    elsewhere.route("GET", "/web.zip", zip);
    stub_->answer(
        down_zip_cache::kReleasePath,
        StubAnswer::json({{"packageVer", "4"}, {"no_wifi_packageUrl", elsewhere.url("/web.zip")}}));
    ASSERT_TRUE(check());
    EXPECT_EQ(down_zip_cache::get_current_version(), std::optional<std::string>("1"));
    // No request reached it, so the address was refused before any fetch.
    EXPECT_TRUE(elsewhere.requests().empty());
}

// A package stands in for the service's own pages only: entries its manifest lists for other
// sites are left out of the installed manifest, and the rest installs.
TEST_F(PackageTest, AManifestNamingAnotherOriginInstallsWithoutThatEntry) {
    auto package = goodPackage("5", base());
    nlohmann::json table = {
        {base() + "/web-host/static/js/app.js", "js/app.js"},
        {"https://other.example/static/js/app.js", "js/app.js"},
        {"http://" + base().substr(8) + "/web-host/book/20001", "pages/book.html"},
        {base() + "/web-host/book/20001", "pages/book.html"}};
    package[0] = {"cacheConfig.json", manifest("5", table)};
    TempDir dir;
    ASSERT_TRUE(writeZip(dir.file("web.zip"), package));
    // Called directly with the default limits, with no check and no download.
    ASSERT_EQ(web_package_installer::install_archive(dir.file("web.zip"), packageFolder(),
                                                     web_package_installer::default_limits()),
              Outcome::Installed);
    auto installed = nlohmann::json::parse(
        fnd::file::read(fnd::file::join(packageFolder(), "cacheConfig.json")).value_or(""), nullptr,
        false);
    ASSERT_TRUE(installed.is_object());
    EXPECT_EQ(installed["currentVer"], "5");
    // JSON objects compare without regard to key order.
    EXPECT_EQ(installed["cacheTable"],
              (nlohmann::json{{base() + "/web-host/static/js/app.js", "js/app.js"},
                              {base() + "/web-host/book/20001", "pages/book.html"}}));
    // A fresh individual_cache answers from the installed package by request URL; the foreign URL
    // gets nullptr.
    auto served = std::make_shared<individual_cache>();
    auto response =
        served->cachedResponseForRequest(net::Request::get(base() + "/web-host/static/js/app.js"));
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->data, "var version = '5';");
    EXPECT_EQ(served->cachedResponseForRequest(
                  net::Request::get("https://other.example/static/js/app.js")),
              nullptr);
}

// The package folder holds one version whole: the manifest's, in every page. "" otherwise.
std::string wholeVersion(int pages) {
    // Gives the manifest's currentVer only if each of the first pages files reads <p>version</p>;
    // a missing or non-object manifest, or any page absent or of another version, gives "".
    auto text = fnd::file::read(fnd::file::join(packageFolder(), "cacheConfig.json"));
    auto parsed = nlohmann::json::parse(text.value_or(""), nullptr, false);
    if (!parsed.is_object()) return "";
    const std::string version = parsed.value("currentVer", "");
    for (int i = 0; i < pages; ++i) {
        auto page = fnd::file::read(
            fnd::file::join(packageFolder(), "pages/p" + std::to_string(i) + ".html"));
        if (page != "<p>" + version + "</p>") return "";
    }
    return version;
}

// An install killed at any moment (while it unpacks, or once anything of the new version
// shows in the package folder) leaves one version whole there, the old one or the new.
TEST_F(PackageTest, AnInstallCutShortLeavesOneVersionWhole) {
    // Many pages stretch the install out so the parent can catch it partway.
    constexpr int kPages = 1500;
    // Every page holds <p>version</p> and its URL under base(); the manifest is the last entry.
    auto package = [&](const std::string& version) {
        nlohmann::json table = nlohmann::json::object();
        std::vector<ZipEntry> entries;
        for (int i = 0; i < kPages; ++i) {
            const std::string name = "pages/p" + std::to_string(i) + ".html";
            table[base() + "/web-host/p" + std::to_string(i)] = name;
            entries.push_back({name, "<p>" + version + "</p>"});
        }
        entries.push_back({"cacheConfig.json", manifest(version, table)});
        return entries;
    };
    TempDir dir;
    ASSERT_TRUE(writeZip(dir.file("1.zip"), package("1")));
    ASSERT_TRUE(writeZip(dir.file("2.zip"), package("2")));
    // True once a .web-package- staging folder appears in documents, that is, while the install is
    // under way.
    auto stagingShown = [] {
        for (const auto& name : fnd::file::list(fnd::Sandbox::documents()))
            if (name.rfind(".web-package-", 0) == 0) return true;
        return false;
    };
    // The text search matches only the compact form, with no space after the colon. Pages are
    // sampled every seventh, 0, 7, ... 1498, which is 215 of the 1500.
    auto newerShown = [&] {
        if (fnd::file::read(fnd::file::join(packageFolder(), "cacheConfig.json"))
                .value_or("")
                .find(R"("currentVer":"2")") != std::string::npos)
            return true;
        for (int i = 0; i < kPages; i += 7)
            if (fnd::file::read(
                    fnd::file::join(packageFolder(), "pages/p" + std::to_string(i) + ".html")) ==
                std::optional<std::string>("<p>2</p>"))
                return true;
        return false;
    };
    struct Case {
        const char* name;
        std::function<bool()> killWhen;
        bool oldStays;
    };
    // A kill while unpacking must leave version 1; once version 2 shows, either whole version
    // passes.
    const std::vector<Case> cases = {{"while it unpacks", stagingShown, true},
                                     {"once the new version shows", newerShown, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder with version 1 installed whole.
        fnd::file::removeAll(packageFolder());
        ASSERT_EQ(web_package_installer::install_archive(dir.file("1.zip"), packageFolder(),
                                                         web_package_installer::default_limits()),
                  Outcome::Installed);
        ASSERT_EQ(wholeVersion(kPages), "1");
        // The child installs version 2 and leaves by _exit, so it never returns into the test body
        // or runs exit handlers and destructors that belong to the parent.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            web_package_installer::install_archive(dir.file("2.zip"), packageFolder(),
                                                   web_package_installer::default_limits());
            ::_exit(0);
        }
        int status = 0;
        bool ended = false;
        // Polls without sleeping for up to 60 seconds; it stops when the predicate holds, or notes
        // that the child finished on its own and was reaped.
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
             std::chrono::steady_clock::now() < until;) {
            if (c.killWhen()) break;
            if (::waitpid(child, &status, WNOHANG) == child) {
                ended = true;
                break;
            }
        }
        // SIGKILL gives the install no chance to clean up; the wait then reaps the child.
        if (!ended) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        const std::string version = wholeVersion(kPages);
        // Anything but exactly one whole version, for example a version 2 manifest over version 1
        // pages, fails.
        EXPECT_TRUE(version == "1" || version == "2") << "a mix of versions";
        if (c.oldStays) {
            EXPECT_EQ(version, "1");
        }
        // What the killed install left beside the package.
        for (const auto& name : fnd::file::list(fnd::Sandbox::documents()))
            if (name.rfind(".web-package-", 0) == 0 || name.rfind(".unzip-", 0) == 0)
                fnd::file::removeAll(fnd::file::join(fnd::Sandbox::documents(), name));
    }
}

TEST_F(PackageTest, TheInstallerBoundsWhatAnArchiveUnpacksTo) {
    TempDir dir;
    auto entries = goodPackage("5", base());
    // goodPackage has 4 entries, so this makes 5, with 3 << 20 = 3145728 unpacked bytes.
    entries.push_back({"zeros.bin", std::string(3 << 20, '\0')});
    ASSERT_TRUE(writeZip(dir.file("big.zip"), entries));
    struct Case {
        const char* name;
        web_package_installer::Limits limits;
        Outcome outcome;
    };
    // 1 MiB is below 3 MiB, so TooLarge; 3 entries are below 5, so TooLarge; 16 MiB and a limit of
    // 5 admit all 5 entries, so the entry limit includes its bound.
    const std::vector<Case> cases = {
        {"total size",
         {.unpacked = {.maxTotalBytes = 1 << 20, .maxEntries = 100}},
         Outcome::TooLarge},
        {"entries", {.unpacked = {.maxTotalBytes = 16 << 20, .maxEntries = 3}}, Outcome::TooLarge},
        {"within", {.unpacked = {.maxTotalBytes = 16 << 20, .maxEntries = 5}}, Outcome::Installed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            web_package_installer::install_archive(dir.file("big.zip"), packageFolder(), c.limits),
            c.outcome);
        // zeros.bin appears only after an install; "within" runs last, so the earlier cases cannot
        // see a copy from it.
        EXPECT_EQ(fnd::file::exists(fnd::file::join(packageFolder(), "zeros.bin")),
                  c.outcome == Outcome::Installed);
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace zorvan::testing
