#include "demo/demo_web_package.h"

#include <minizip/zip.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <future>
#include <nlohmann/json.hpp>

#include "demo/demo_web_pages.h"
#include "fnd/file.h"
#include "support/service_stub.h"

namespace zorvan::demo {

namespace {

// "/web-host/book/20001" -> "files/web-host_book_20001": one flat name per address, so a page
// and the pages below its address never need a file and a folder of one name.
std::string fileNameFor(const std::string& path) {
    // substr(1) drops the leading slash, so the name does not begin with an underscore.
    std::string name = path.substr(1);
    for (char& c : name)
        if (c == '/') c = '_';
    return "files/" + name;
}

// Writes one deflated entry; the && chain stops at the first failing step, so a failed open never
// writes or closes.
bool addEntry(zipFile zip, const std::string& name, const std::string& bytes) {
    zip_fileinfo info{};
    return zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                 Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0) == ZIP_OK &&
           zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK &&
           zipCloseFileInZip(zip) == ZIP_OK;
}

// Zips through a file on disk because minizip writes to a path: mkstemp only reserves a unique
// name, which zipOpen64 then creates over. Returns the archive's bytes, or "" when any step fails,
// and removes the temporary file in every case past mkstemp.
std::string buildZip(const std::map<std::string, std::string>& entries) {
    char pattern[] = "/tmp/zorvan-demo-package-XXXXXX";
    int fd = ::mkstemp(pattern);
    if (fd < 0) return "";
    ::close(fd);
    zipFile zip = zipOpen64(pattern, APPEND_STATUS_CREATE);
    bool ok = zip != nullptr;
    for (const auto& [name, bytes] : entries)
        ok = ok && addEntry(zip, name, bytes);
    // zipClose still runs after a failed entry so the handle is released; ok stays false then.
    ok = zip && zipClose(zip, nullptr) == ZIP_OK && ok;
    std::string out = ok ? fnd::file::read(pattern).value_or("") : "";
    ::unlink(pattern);
    return out;
}

// Local time to the second, so two starts within the same second share one version.
std::string stamp() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "demo-%Y%m%d.%H%M%S", &parts);
    return text;
}

}  // namespace

std::string add_demo_web_package(testing::ServiceStub& stub, const std::string& dataFolder,
                                 const DemoPageFacts& facts) {
    auto& server = stub.server();
    const std::string version = stamp();
    const std::string origin = server.baseUrl();
    // The Wi-Fi API host is the same server named "localhost".
    std::string wifiOrigin = origin;
    if (auto at = wifiOrigin.find("127.0.0.1"); at != std::string::npos)
        wifiOrigin.replace(at, 9, "localhost");
    std::map<std::string, std::string> entries;
    nlohmann::json table = nlohmann::json::object();
    for (const auto& [path, file] : demo_web_files(dataFolder, facts)) {
        const std::string name = fileNameFor(path);
        entries[name] = file.body;
        table[origin + path] = name;
        table[wifiOrigin + path] = name;
    }
    entries["cacheConfig.json"] =
        nlohmann::json{{"currentVer", version}, {"cacheTable", table}}.dump();
    // Compressing takes a good part of the service's start: it goes on beside the start, and a
    // download that comes first waits for it.
    std::shared_future<std::string> zip = std::async(
        std::launch::async, [entries = std::move(entries)] { return buildZip(entries); });
    const std::string packagePath = "/web-host/package/web-" + version + ".zip";
    // The lambda holds its own copy of the shared_future; get() blocks until buildZip returns, and
    // the body is empty if building failed.
    server.route("GET", packagePath, [zip](const testing::RecordedRequest&) {
        testing::Reply reply = testing::Reply::text(zip.get());
        reply.contentType = "application/zip";
        return reply;
    });
    // packageUrl uses the localhost origin, while no_wifi_packageUrl uses the origin the server
    // reports.
    const nlohmann::json offer = {{"packageVer", version},
                                  {"packageUrl", wifiOrigin + packagePath},
                                  {"no_wifi_packageUrl", origin + packagePath},
                                  {"isShowAppTips", "0"},
                                  {"appUpdateTips", ""}};
    for (const char* path : {"/mobile/package/ios_package.php", "/mobile/package/beta_info.php"})
        stub.answer(path, testing::StubAnswer::json(offer));
    return version;
}

}  // namespace zorvan::demo
