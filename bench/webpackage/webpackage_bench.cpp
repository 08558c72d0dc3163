// The offline web package and the local web cache, each against an anchor doing the same work
// in the same run (best of five rounds per side, so a moment of load on a shared machine does
// not decide a figure):
//  1. install: a 5 MB package of 500 files downloaded from the loopback HTTPS server, unpacked
//     with its bounds, its manifest checked and moved into place, against the same download by
//     a fresh libcurl easy handle into a file and `unzip -o -q` of that file into a folder.
//     Target: at most 2x the anchor's time. Beside it: our unpacking of the archive already on
//     disk against `unzip -o -q` alone. The peak resident memory of this process (both sides run
//     in it) is reported.
//  2. lookups: warm lookups of the local web cache with a 200-entry manifest (its responses
//     built). Target: at least 50,000 a second. Anchor: the same number of lookups of a plain
//     in-memory map of the 200 addresses.
//  3. page: a page with 20 scripts and pictures loaded in a web view from the package through the
//     cache, against the same page and files from the loopback HTTPS server, each load timed until
//     its scripts have run and its pictures are complete. Target: at most 0.7x the anchor's time.
// The program exits with 1 when a target is missed or a step fails (the web engine not running
// here is a failure too).
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include <curl/curl.h>

#include <nlohmann/json.hpp>

#include "common/web_engine.h"
#include "fnd/file.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "kit/down_zip_cache.h"
#include "net/http_client.h"
#include "net/url_cache.h"
#include "sections/web/individual_cache.h"
#include "service/web_package_installer.h"
#include "src/base/zip_test_support.h"
#include "support/service_stub.h"
#include "ui/web/web_view.h"

extern char** environ;

namespace {

using namespace zorvan;
using Clock = std::chrono::steady_clock;
constexpr int kRounds = 5;
bool failed = false;

double seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

void check(bool ok, const char* what) {
    if (ok) return;
    std::printf("FAILED: %s\n", what);
    failed = true;
}

std::string makeFolder(const char* name) {
    std::string path = (std::filesystem::temp_directory_path() / name).string() + "-XXXXXX";
    return mkdtemp(path.data()) ? path : std::string();
}

// 500 files of ~10 KB of incompressible bytes (pictures are), listed in the manifest.
std::vector<testing::ZipEntry> package(const std::string& origin) {
    std::mt19937 random(7);
    std::vector<testing::ZipEntry> entries;
    nlohmann::json table = nlohmann::json::object();
    for (int i = 0; i < 500; ++i) {
        std::string bytes(10 * 1024, '\0');
        for (auto& b : bytes)
            b = static_cast<char>(random());
        std::string name = "img/" + std::to_string(i) + ".jpg";
        table[origin + "/web-host/" + name] = name;
        entries.push_back({name, bytes});
    }
    entries.insert(entries.begin(),
                   {"cacheConfig.json",
                    nlohmann::json{{"currentVer", "bench"}, {"cacheTable", table}}.dump()});
    return entries;
}

double runUnzip(const std::string& archive, const std::string& folder) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string a = archive, d = folder;
    char* args[] = {const_cast<char*>("unzip"),
                    const_cast<char*>("-o"),
                    const_cast<char*>("-q"),
                    a.data(),
                    const_cast<char*>("-d"),
                    d.data(),
                    nullptr};
    auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "unzip", nullptr, nullptr, args, environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    double took = seconds(start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took : -1;
}

// The anchor's download: the archive into a file by a fresh easy handle; false when it fails.
bool curlDownload(const std::string& url, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    CURL* curl = curl_easy_init();
    const std::string caFile = net::HttpClient::shared().caFile();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
    if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    const bool ok = curl_easy_perform(curl) == CURLE_OK;
    curl_easy_cleanup(curl);
    return std::fclose(file) == 0 && ok;
}

void installRounds(testing::ServiceStub& stub) {
    const std::string origin = stub.server().baseUrl();
    std::string work = makeFolder("zorvan-webpackage-bench");
    const std::string archive = work + "/web.zip";
    check(testing::writeZip(archive, package(origin)), "write the package");
    const std::string bytes = fnd::file::read(archive).value_or("");
    testing::Reply zip = testing::Reply::text(bytes);
    zip.contentType = "application/zip";
    stub.server().route("GET", "/web-host/package/web.zip", zip);
    const std::string url = stub.server().url("/web-host/package/web.zip");
    const std::string destination = fnd::Sandbox::documentsPath(down_zip_cache::kPackageFolder);
    double ours = 1e9, anchor = 1e9, local = 1e9, unzipAlone = 1e9;
    const std::string downloaded = work + "/downloaded.zip";
    for (int round = 0; round < kRounds; ++round) {
        std::filesystem::remove_all(destination);
        auto unpackStart = Clock::now();
        check(web_package_installer::install_archive(archive, destination,
                                                     web_package_installer::default_limits()) ==
                  web_package_installer::Outcome::Installed,
              "install the archive");
        local = std::min(local, seconds(unpackStart));
        std::filesystem::remove_all(destination);
        auto start = Clock::now();
        auto outcome = web_package_installer::install_from_url(
            url, destination, 60, web_package_installer::default_limits());
        double took = seconds(start);
        check(outcome == web_package_installer::Outcome::Installed, "install the package");
        ours = std::min(ours, took);
        std::filesystem::remove(downloaded);
        auto anchorStart = Clock::now();
        const bool fetched = curlDownload(url, downloaded);
        check(fetched, "download the package with libcurl");
        double unzipTook = fetched ? runUnzip(downloaded, work + "/unzipped") : -1;
        check(unzipTook >= 0, "run unzip");
        if (unzipTook >= 0) {
            anchor = std::min(anchor, seconds(anchorStart));
            unzipAlone = std::min(unzipAlone, unzipTook);
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double ratio = ours / anchor;
    std::printf(
        "install: %.1f KB archive, 500 files: %.1f ms (download, unpack, check, move) vs "
        "libcurl download and unzip -o -q %.1f ms: %.2fx (target <= 2x: %s); the archive on "
        "disk %.1f ms vs unzip -o -q alone %.1f ms; peak resident (both sides) %ld KB\n",
        bytes.size() / 1024.0, ours * 1e3, anchor * 1e3, ratio, ratio <= 2 ? "met" : "MISSED",
        local * 1e3, unzipAlone * 1e3, usage.ru_maxrss);
    if (ratio > 2) failed = true;
    std::filesystem::remove_all(work);
}

void lookupRounds(const std::string& origin) {
    individual_cache cache;
    std::vector<std::string> addresses;
    std::map<std::string, std::string> plain;
    for (int i = 0; i < 200; ++i) {
        addresses.push_back(origin + "/web-host/img/" + std::to_string(i) + ".jpg?v=3");
        plain[addresses.back()] = "img/" + std::to_string(i) + ".jpg";
    }
    for (const auto& address : addresses)
        check(cache.cachedResponseForRequest(net::Request::get(address)) != nullptr, "warm up");
    constexpr int kLookups = 200000;
    double ours = 1e9, anchor = 1e9;
    std::size_t sink = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto start = Clock::now();
        for (int i = 0; i < kLookups; ++i)
            sink +=
                cache.cachedResponseForRequest(net::Request::get(addresses[i % 200]))->data.size();
        ours = std::min(ours, seconds(start));
        start = Clock::now();
        for (int i = 0; i < kLookups; ++i)
            sink += plain.find(addresses[i % 200])->second.size();
        anchor = std::min(anchor, seconds(start));
    }
    const double rate = kLookups / ours;
    std::printf(
        "lookups: %.0f a second with a 200-entry manifest (target >= 50,000: %s); a plain "
        "map: %.0f a second (%zu)\n",
        rate, rate >= 50000 ? "met" : "MISSED", kLookups / anchor, sink % 10);
    if (rate < 50000) failed = true;
}

// What the view tells of its loads. A load that a newer one supersedes ends cancelled: the
// engine's own reload of the first page served from the package (once the host's certificate
// has been checked beside it) is one the bench never asked for, so an error counts only when it
// names the address the bench is loading.
struct Loaded : ui::WebViewDelegate {
    void webViewDidStartLoad(ui::WebView&) override { ++started; }
    void webViewDidFinishLoad(ui::WebView&) override { ++finished; }
    void webView_didFailLoadWithError(ui::WebView&, const ui::WebError& error) override {
        if (error.code == ui::WebErrorCode::Cancelled && error.failingURL != loading) return;
        ++errors;
        std::printf("%s: %s\n", error.failingURL.c_str(), error.description.c_str());
    }
    std::string loading;
    int started = 0;
    int finished = 0;
    int errors = 0;
};

void pageRounds(testing::ServiceStub& stub) {
    if (!bench_common::webEngineOrSay("page")) {
        failed = true;
        return;
    }
    // The page and its files, under the package's addresses and, the same, on the server.
    std::string body = "<!DOCTYPE html><html><head><meta charset='utf-8'>";
    std::map<std::string, std::pair<std::string, std::string>> files;  // path -> (bytes, type)
    for (int i = 0; i < 10; ++i) {
        std::string script =
            "window.v" + std::to_string(i) + " = '" + std::string(8000, 'x') + "';";
        files["/s" + std::to_string(i) + ".js"] = {script, "text/javascript"};
        body += "<script src='s" + std::to_string(i) + ".js'></script>";
    }
    body += "</head><body><h1>预约拍摄</h1>";
    std::mt19937 random(3);
    for (int i = 0; i < 10; ++i) {
        std::string bytes(6000, '\0');
        for (auto& b : bytes)
            b = static_cast<char>(random());
        files["/p" + std::to_string(i) + ".gif"] = {bytes, "image/gif"};
        body += "<img src='p" + std::to_string(i) + ".gif'>";
    }
    body += "</body></html>";
    files["/index.html"] = {body, "text/html"};
    const std::string package = fnd::Sandbox::documentsPath(down_zip_cache::kPackageFolder);
    nlohmann::json table = nlohmann::json::object();
    fnd::file::createDirectories(package + "/page");
    for (const auto& [path, file] : files) {
        fnd::file::writeAtomic(package + "/page" + path, file.first);
        table[stub.server().url("/web-host/cached" + path)] = "page" + path;
        testing::Reply reply = testing::Reply::text(file.first);
        reply.contentType = file.second;
        stub.server().route("GET", "/web-host/net" + path, reply);
    }
    fnd::file::writeAtomic(package + "/cacheConfig.json",
                           nlohmann::json{{"currentVer", "bench"}, {"cacheTable", table}}.dump());
    auto cache = std::make_shared<individual_cache>();
    net::URLCache::setShared(cache);
    auto web = fnd::make<ui::WebView>(gfx::Rect{0, 0, 320, 480});
    auto delegate = std::make_shared<Loaded>();
    web->setDelegate(delegate);
    // Loaded: its last script has run and every picture is complete, which the engine may
    // report a little after the load itself has finished.
    const auto whole = [&] {
        return web->stringByEvaluatingJavaScriptFromString(
                   "String(!!window.v9 && document.images.length == 10 && "
                   "Array.prototype.every.call(document.images, i => i.complete))") == "true";
    };
    // `judged`: the load itself must end whole (the warm-up's need not, see below).
    auto load = [&](const std::string& url, bool judged) {
        const int finishedBefore = delegate->finished, errorsBefore = delegate->errors;
        delegate->loading = url;
        auto start = Clock::now();
        web->loadRequest(net::Request::get(url));
        // Finished: a load has ended since, the view shows this address and nothing else is
        // under way.
        bool done = fnd::RunLoop::main().runUntil(
            [&] {
                return delegate->errors > errorsBefore ||
                       (delegate->finished > finishedBefore && !web->isLoading() &&
                        web->request().url == url);
            },
            20);
        const bool loaded =
            done && delegate->errors == errorsBefore && fnd::RunLoop::main().runUntil(whole, 10);
        double took = seconds(start);
        if (!loaded && judged) {
            std::printf("%s: finished %d, errors %d, scripts and pictures %s\n", url.c_str(), done,
                        delegate->errors - errorsBefore, whole() ? "complete" : "not complete");
            check(false, "load the page");
        }
        return took;
    };
    // Once each first: the engine's processes start on the first load, and the first page
    // served from the package has the host's certificate checked beside it, after which the
    // engine loads it again; that reload is let run out (it may also have been dropped). When
    // the check ends just before the first load has started, the reload cancels that load
    // under its own address, so that one is judged by the page being whole afterwards.
    load(stub.server().url("/web-host/net/index.html"), true);
    load(stub.server().url("/web-host/cached/index.html"), false);
    const int startedBefore = delegate->started;
    fnd::RunLoop::main().runUntil(
        [&] { return delegate->started > startedBefore && !web->isLoading(); }, 1);
    check(fnd::RunLoop::main().runUntil(whole, 10), "the package page reloaded");
    double ours = 1e9, anchor = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        ours = std::min(
            ours, load(stub.server().url("/web-host/cached/index.html?r=" + std::to_string(round)),
                       true));
        anchor = std::min(
            anchor,
            load(stub.server().url("/web-host/net/index.html?r=" + std::to_string(round)), true));
    }
    const double ratio = ours / anchor;
    std::printf(
        "page: 20 files from the package %.1f ms vs from the loopback network %.1f ms: "
        "%.2fx (target <= 0.7x: %s)\n",
        ours * 1e3, anchor * 1e3, ratio, ratio <= 0.7 ? "met" : "MISSED");
    if (ratio > 0.7) failed = true;
    web.reset();
    net::URLCache::setShared(nullptr);
}

}  // namespace

int main() {
    fnd::RunLoop::main().bindToCurrentThread();
    const std::string home = makeFolder("zorvan-webpackage-home");
    fnd::Sandbox::setHome(home);
    {
        testing::ServiceStub stub;
        stub.keepRecords(false);
        installRounds(stub);
        lookupRounds(stub.server().baseUrl());
        pageRounds(stub);
    }
    std::filesystem::remove_all(home);
    return failed ? 1 : 0;
}
