/*
 * Stands in for the remote service in tests. A ServiceStub owns a loopback HttpServer and rewrites
 * the application's bundle settings so that every host role points at that server; the destructor
 * puts the old settings back. Each request goes from route to handle. handle works out how the
 * envelope was posted, checks it, records the call, and makes it wait while its path is held. The
 * answer then comes from the first that applies: a scripted answer, token renewal, a 205 for a
 * missing or wrong token, a handler, or a JSON file. All shared state lives in State behind one
 * mutex, and since handlers run on the server's threads, handle copies what it needs under the
 * lock and runs handlers outside it.
 */
#include "support/service_stub.h"

#include <openssl/evp.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>

#include "fnd/bundle.h"
#include "fnd/clock.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/run_loop.h"
#include "fnd/str.h"
#include "support/fixtures.h"

namespace zorvan::testing {

namespace {

using Json = nlohmann::json;

// Host roles other than the API host live under a path prefix of the same server; the Wi-Fi
// API host is the same server named "localhost".
const std::vector<std::pair<std::string, std::string>> kPrefixes = {
    {"", "api"},
    {"/web-host", "web"},
    {"/account-host", "account"},
    {"/push-host", "device_token"},
    {"/usage-upload-host", "usage_upload"},
    {"/usage-report-host", "usage_report"},
    {"/statistics-host", "reply_statistics"},
    {"/chat-host", "chat_text"},
    {"/chat-media-host", "chat_media"}};

// Calls to this path go to renew unless both a token checker and a handler are set.
constexpr const char* kTokenPath = "/app/token.php";

// Uses OpenSSL's one-shot EVP digest. MD5 fills 16 bytes, giving 32 hex characters.
std::string md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
    return fnd::str::hex(digest, size);
}

// For example, "/mobile_app/event/search_tag.php" becomes "search_tag.json" and "/sendserver.cgi"
// becomes "sendserver.json". Other endings are kept, so "/sendserver.css" becomes
// "sendserver.css.json".
std::string answerName(const std::string& path) {
    std::string name = fnd::file::lastComponent(path);
    if (fnd::str::hasSuffix(name, ".php") || fnd::str::hasSuffix(name, ".cgi"))
        name.resize(name.size() - 4);
    return name + ".json";
}

// The number of files a zip archive holds, from its end record; 0 when it is no archive.
std::size_t zipEntries(const std::string& bytes) {
    // Takes the last end-of-central-directory signature. Twelve bytes from it must exist to read
    // the two-byte little-endian entry count at offset 10.
    const std::size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos || end + 12 > bytes.size()) return 0;
    return std::size_t(static_cast<unsigned char>(bytes[end + 10])) |
           std::size_t(static_cast<unsigned char>(bytes[end + 11])) << 8;
}

// A picture upload's answer: each stored file gets a new address under /pictures/upload/.
StubAnswer uploadAnswer(const std::string& kind, const ServiceCall& call, const std::string& base) {
    // The counter is shared by every stub and kind in the process, so each address handed out is
    // new.
    static std::atomic<int> stored{0};
    const RecordedPart* file = call.request.part("opus");
    // The file part "opus" must be present and non-empty, and the "drosk_id" and "hash" parts must
    // also be present; otherwise the answer is code "1".
    if (!file || file->data.empty() || !call.request.part("drosk_id") || !call.request.part("hash"))
        return StubAnswer::json({{"code", "1"}, {"message", "no file"}});
    auto address = [&] {
        return base + "/pictures/upload/" + kind + "-" + std::to_string(++stored) + ".jpg";
    };
    // An icon gets a single address string. A cover or picture gets an array with one address per
    // zip entry, and data that is not a zip is refused.
    if (kind == "icon") return StubAnswer::json({{"code", "0"}, {"url", address()}});
    Json urls = Json::array();
    for (std::size_t i = 0, n = zipEntries(file->data); i < n; ++i)
        urls.push_back(address());
    if (urls.empty()) return StubAnswer::json({{"code", "1"}, {"message", "not a zip"}});
    return StubAnswer::json({{"code", "0"}, {"url", urls}});
}

}  // namespace

// --- ServiceCall and StubAnswer ------------------------------------------------------------

std::string ServiceCall::text(const std::string& key) const {
    return fnd::json::text(param, key);
}

bool ServiceCall::has(const std::string& key) const {
    // An array param is never an object, so has is false for every key.
    return param.is_object() && param.contains(key);
}

bool ServiceCall::actsForTokenOwner() const {
    // True only when a token checker has mapped the token to a user, and the call either names no
    // user_id or names that same user.
    return !userId.empty() && (!has("user_id") || text("user_id") == userId);
}

StubAnswer StubAnswer::json(const Json& body, int status) {
    return raw(fnd::json::dump(body), status);
}

StubAnswer StubAnswer::code(const std::string& code, const Json& data) {
    Json body = {{"code", code}};
    // A null data is left out, so code("205") dumps as {"code":"205"}.
    if (!data.is_null()) body["data"] = data;
    return json(body);
}

StubAnswer StubAnswer::raw(std::string body, int status) {
    StubAnswer a;
    a.status = status;
    a.body = std::move(body);
    return a;
}

StubAnswer StubAnswer::http(int status) {
    // The fixed success body is sent with whatever HTTP status is given.
    return raw("{\"code\":\"200\",\"data\":{}}", status);
}

StubAnswer StubAnswer::fixture(const std::string& name) {
    auto bytes = fnd::file::read(fixturePath("service/" + name));
    // A missing fixture turns into a 500 that names it.
    return bytes ? raw(*bytes) : raw("missing fixture " + name, 500);
}

StubAnswer StubAnswer::late(double seconds) {
    StubAnswer a = code("200", Json::object());
    a.delaySeconds = seconds;
    return a;
}

StubAnswer StubAnswer::dropped() {
    StubAnswer a;
    a.drop = true;
    return a;
}

// --- State ---------------------------------------------------------------------------------

struct ServiceStub::State {
    // Guards every field below. released is signalled by release and by the destructor.
    mutable std::mutex mutex;
    std::condition_variable released;
    // Set by the destructor so that held calls stop waiting.
    bool stopping = false;
    // The settings from before construction, written back by the destructor.
    Json previousSettings;
    Json override;
    // The folder that file answers are read from.
    std::string answers;

    // These maps are keyed by the path without a host prefix.
    std::map<std::string, Endpoint> endpoints;
    std::map<std::string, Handler> handlers;
    // Scripted answers for each path, used first in, first out, one per call.
    std::map<std::string, std::deque<StubAnswer>> scripts;
    std::map<std::string, bool> held;
    // How many calls on each path are blocked by hold right now.
    std::map<std::string, int> waiting;

    std::string userId, token, refreshToken;
    std::vector<std::string> issued;  // every token handed out, the current one last
    // Also numbers the renewed tokens: the first renewal issues "token-1".
    std::size_t renewals = 0;
    // The version the envelope must carry, taken from the bundle's short version string unless
    // expectVersion changes it.
    std::string version;
    TokenOwner tokenOwner;
    bool keepRecords = true;

    std::vector<ServiceCall> calls;
};

// --- Construction --------------------------------------------------------------------------

ServiceStub::ServiceStub(bool tls) : ServiceStub(Options{tls, nullptr, 0, "", 0}) {}

// The server is made in the initializer list because the host addresses need its port.
ServiceStub::ServiceStub(const Options& options)
    : state_(std::make_unique<State>()),
      server_(std::make_unique<HttpServer>(
          options.tls ? HttpServer::Mode::TLS : HttpServer::Mode::Plain, options.ca, options.port,
          options.payloadLimit)) {
    auto& bundle = fnd::Bundle::main();
    // The current settings are saved before anything is overridden, so the destructor can restore
    // them.
    state_->previousSettings = bundle.settings();
    state_->version = bundle.infoString("CFBundleShortVersionString");
    state_->answers = options.answers.empty() ? fixturePath("service") : options.answers;

    std::string scheme = options.tls ? "https" : "http";
    std::string port = std::to_string(server_->port());
    std::string api = scheme + "://127.0.0.1:" + port;
    // The Wi-Fi host is named localhost so that handle can tell the wifi_api role apart by the
    // Host header.
    std::string wifi = scheme + "://localhost:" + port;
    Json& o = state_->override;
    o["hosts"]["api"] = {{"normal", api}, {"wifi", wifi}};
    o["hosts"]["web"] = {{"normal", api + "/web-host"}, {"wifi", wifi}};
    o["hosts"]["account"] = {{"normal", api + "/account-host"}, {"wifi", api + "/account-host"}};
    o["hosts"]["device_token"] = {{"normal", api + "/push-host"}, {"wifi", api + "/push-host"}};
    o["hosts"]["usage_upload"] = {{"normal", api + "/usage-upload-host"},
                                  {"wifi", api + "/usage-upload-host"}};
    o["hosts"]["usage_report"] = {{"normal", api + "/usage-report-host"},
                                  {"wifi", api + "/usage-report-host"}};
    o["hosts"]["reply_statistics"] = {{"normal", api + "/statistics-host"},
                                      {"wifi", api + "/statistics-host"}};
    o["hosts"]["chat_text"] = {{"normal", api + "/chat-host"}, {"wifi", wifi + "/chat-host"}};
    o["hosts"]["chat_media"] = {{"normal", api + "/chat-media-host"},
                                {"wifi", wifi + "/chat-media-host"}};
    o["protocol"] = {
        {"app_name", kAppName}, {"sign_prefix", kSignPrefix}, {"sign_suffix", kSignSuffix}};
    // With TLS, the client is pointed at the CA file whose server certificate the HttpServer
    // presents.
    if (options.tls) o["tls"]["ca_file"] = (options.ca ? *options.ca : TestCA::shared()).caFile();

    Json settings =
        state_->previousSettings.is_object() ? state_->previousSettings : Json::object();
    // The merge patch replaces or adds only the overridden keys. A previous value that is not an
    // object is replaced by an empty one first.
    settings.merge_patch(o);
    bundle.overrideSettings(settings);
    // Runs after server_ exists, because route registers on it.
    registerDefaults();
}

ServiceStub::~ServiceStub() {
    {
        // stopping is set under the lock, and the notify comes before stop(), so no call stays
        // blocked in handle while the server shuts down.
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->released.notify_all();
    server_->stop();
    // The saved settings are put back after the server stops, so no late request sees them change
    // midway.
    fnd::Bundle::main().overrideSettings(state_->previousSettings);
}

Json ServiceStub::settingsOverride() const {
    return state_->override;
}

std::string ServiceStub::base(const std::string& role) const {
    // "wifi_api" reads hosts/api/wifi, and every other role reads its own normal host, from the
    // live bundle settings.
    std::string variant = role == "wifi_api" ? "wifi" : "normal";
    std::string key = role == "wifi_api" ? "api" : role;
    return fnd::Bundle::main().setting("hosts/" + key + "/" + variant);
}

std::string ServiceStub::signCode(const std::string& paramText) {
    // The 32-character MD5 hex of prefix, parameter text and suffix, cut to the 19 characters
    // starting at index 5.
    return md5Hex(std::string(kSignPrefix) + paramText + kSignSuffix).substr(5, 19);
}

void ServiceStub::registerDefaults() {
    // postings is a bit set of the envelope forms an endpoint accepts, so M | F takes either. 0
    // means the endpoint gets no envelope check at all.
    auto M = EnvelopeForm::Multipart, F = EnvelopeForm::Form, P = EnvelopeForm::Plain;
    auto multipart = static_cast<unsigned>(M), form = static_cast<unsigned>(F),
         plain = static_cast<unsigned>(P);
    struct Row {
        const char* path;
        unsigned postings;
        // When set, the call needs a current token (see handle) or it is answered 205.
        bool token;
    };
    const std::vector<Row> rows = {
        // Token, session and the singleton's own calls.
        {kTokenPath, multipart, false},
        {"/mobile_app/user/logout.php", multipart, true},
        {"/mydrosk/mtmpfile/API/nfc/nfc_v2.php", 0, false},
        {"/mobile_app/user/get_balance.php", multipart, true},
        {"/mobile_app/event/get_location.php", form, false},
        {"/mobile_app/user/my.php", multipart, true},
        {"/mobile_app/user/set_blacklist.php", plain, true},
        {"/mobile_app/user/get_blacklist.php", plain, true},
        {"/mobile_app/user/get_date_info_list.php", plain, true},
        {"/mobile_app/share/share_callback.php", multipart, false},
        {"/mobile_app/event/get_comment_list.php", form, false},
        // The home section's asynchronous requests and the event list.
        {"/mobile_app/event/get_hot_top.php", form, false},
        {"/mobile_app/event/get_hot_ad.php", M | F, false},
        // The request facade.
        {"/mobile_app/event/check_page_show.php", multipart, false},
        {"/mobile_app/event/get_hot_data.php", multipart, false},
        {"/mobile_app/event/get_hot_list.php", multipart, false},
        {"/mobile_app/event/get_find_index.php", multipart, false},
        {"/mobile_app/event/search.php", multipart, false},
        {"/mobile_app/event/search_tag.php", multipart, false},
        {"/mobile_app/user/get_fiend_total.php", multipart, true},
        {"/mobile_app/user/get_fiend_list.php", multipart, true},
        {"/mobile_app/user/check_chat_pass.php", multipart, true},
        {"/mobile_app/event/get_detail_info.php", multipart, false},
        {"/mobile_app/user/set_user_follow.php", multipart, true},
        {"/mobile_app/user/get_user_by_follow.php", multipart, false},
        {"/mobile_app/user/get_user_follow.php", multipart, false},
        {"/mobile_app/user/edit_user.php", multipart, true},
        {"/mobile_app/user/edit_user_post.php", multipart, true},
        {"/app/login.php", multipart, false},
        {"/mobile_app/event/sent_verify_code.php", multipart, false},
        {"/mobile_app/event/verify_phone_code.php", multipart, false},
        {"/app/reg.php", multipart, false},
        {"/app/reset.php", multipart, false},
        {"/mobile_app/user/mobile_ac.php", multipart, true},
        // The shell: the version check (plain form fields) and the device information (a query).
        {"/mobile_app/version/ios_v2.php", 0, false},
        {"/mobile_app/version/ios_v2_test.php", 0, false},
        {"/a_img.php", 0, false},
        // The report of a user: a plain form (no envelope) answered {"code": "0"}.
        {"/mobile_app/user/add_examine_report.php", 0, false},
        // The lookup of a scanned address of the service: a plain GET answered with
        // {"result_data": {"code", "url", "wifi_url", "msg"}}.
        {"/mobile_app/event/get_info_url.php", 0, false},
    };
    // These rows get no handler, so they answer from scripts, from answer() handlers, or from
    // files.
    for (const auto& row : rows)
        endpoint(row.path, {row.postings, row.token});
    // The event list pages by its "limit" window: the first ten rows, then the rest from
    // "get_waipai_list_from<offset>.json", then an empty page.
    endpoint(
        "/mobile_app/event/get_waipai_list.php", {form, false}, [this](const ServiceCall& call) {
            // Only the offset counts. For example, "10,20" reads get_waipai_list_from10.json, and
            // a page with no file gets an empty list.
            const auto window = fnd::str::components(call.text("limit"), ",");
            const int offset = window.empty() ? 0 : fnd::str::intValue(window[0]);
            const std::string name =
                offset == 0 ? std::string("get_waipai_list.json")
                            : "get_waipai_list_from" + std::to_string(offset) + ".json";
            if (auto bytes = fnd::file::read(fnd::file::join(state_->answers, name)))
                return StubAnswer::raw(fnd::str::replace(*bytes, "${base}", server_->baseUrl()));
            return StubAnswer::code("200", {{"list", Json::array()}});
        });
    // The crash report of the usage upload host: no envelope, a plain-text answer.
    endpoint("/phone_err_post.php", {},
             [](const ServiceCall&) { return StubAnswer::fixture("phone_err_post.txt"); });
    // Usage reporting: start information by query, buffered events as an upload; no envelope.
    for (const char* path : {"/phone_tj.php", "/phone_tj_post.php"})
        endpoint(path, {}, [](const ServiceCall&) { return StubAnswer::fixture("phone_tj.txt"); });
    // The chat send hosts: a multipart "data" part (and the picture or voice file), no
    // envelope. The media host answers "10" with the file's address, and the client then
    // posts the message to the text host.
    endpoint("/sendserver.cgi", {});
    // Endpoints without a handler or envelope rules answer from their answerName file, e.g.
    // sendserverpic.json.
    endpoint("/sendserverpic.cgi", {});
    // The card editors' picture uploads: a multipart form ("os", "os_ver", "client_ver",
    // "drosk_id", "hash" and the file "opus"), no envelope. A picture gets its address, a zip
    // one address per archived picture; a form without its file is refused.
    for (const char* kind : {"icon", "cover", "pic"}) {
        // Each upload kind also has a Wi-Fi twin path, such as upload_cover_wifi.php, with the
        // same answer.
        for (const char* twin : {"", "_wifi"}) {
            const std::string path =
                std::string("/mobile_app/upload/upload_") + kind + twin + ".php";
            endpoint(path, {}, [this, kind = std::string(kind)](const ServiceCall& call) {
                return uploadAnswer(kind, call, server_->baseUrl());
            });
        }
    }
    // Orders of a pair awaiting confirmation: plain form fields "from_send_id" and
    // "to_send_id", no envelope.
    endpoint("/mobile_app/event/get_date_info.php", {});
    // Chat partners' names and head pictures: a GET with the ids in the query "drosk_id", no
    // envelope.
    endpoint("/mobile_app/user/app_get_user_icon.php", {});
    // The offline web package check: a plain form ("appver", "osver", "modelver"), no envelope;
    // answered with the package on offer ({"packageVer", "packageUrl", "no_wifi_packageUrl"}).
    endpoint("/mobile/package/ios_package.php", {});
    endpoint("/mobile/package/beta_info.php", {});
    // Payment confirmations on the account host: GETs by payment number (WeChat Pay) or by the
    // Alipay return data, no envelope; answered {"status": ...} for a confirmed payment.
    endpoint("/ecpay/tenpay_wxapp_return_verify.php", {});
    endpoint("/ecpay/alipay_purse_return_verify.php", {});
    // Chat reply statistics: a form field "req", answer ignored by the application.
    endpoint("/sendserver.css", {},
             [](const ServiceCall&) { return StubAnswer::fixture("sendserver_css.json"); });
}

void ServiceStub::route(const std::string& path) {
    // The path is registered under every host prefix for any method, so one endpoint answers for
    // every role. Registering it again replaces the server's earlier routes.
    for (const auto& [prefix, role] : kPrefixes) {
        server_->route("*", prefix + path,
                       [this, prefix = prefix, path](const RecordedRequest& request) {
                           StubAnswer a = handle(prefix, path, request);
                           // A dropped answer closes the connection without a reply. Every other
                           // answer goes out as JSON with its status and delay.
                           if (a.drop) return Reply::close();
                           Reply reply = Reply::json(a.body, a.status);
                           reply.delaySeconds = a.delaySeconds;
                           return reply;
                       });
    }
}

// --- Configuration -------------------------------------------------------------------------

void ServiceStub::endpoint(const std::string& path, Endpoint rules, Handler handler) {
    {
        std::lock_guard lock(state_->mutex);
        // The rules are replaced, but an earlier handler stays when none is given. The routes are
        // added outside the lock.
        state_->endpoints[path] = rules;
        if (handler) state_->handlers[path] = std::move(handler);
    }
    route(path);
}

void ServiceStub::answer(const std::string& path, Handler handler) {
    std::lock_guard lock(state_->mutex);
    // Only sets the handler. A path reaches handle only once endpoint has routed it.
    state_->handlers[path] = std::move(handler);
}

void ServiceStub::answer(const std::string& path, StubAnswer a) {
    answer(path, [a](const ServiceCall&) { return a; });
}

void ServiceStub::script(const std::string& path, std::vector<StubAnswer> answers) {
    std::lock_guard lock(state_->mutex);
    // New answers go after any still queued.
    auto& queue = state_->scripts[path];
    for (auto& a : answers)
        queue.push_back(std::move(a));
}

void ServiceStub::setToken(const std::string& userId, const std::string& token,
                           const std::string& refreshToken) {
    std::lock_guard lock(state_->mutex);
    state_->userId = userId;
    state_->token = token;
    state_->refreshToken = refreshToken;
    // Every token is kept, so renew accepts any token ever given, not only the current one.
    state_->issued.push_back(token);
}

std::string ServiceStub::token() const {
    std::lock_guard lock(state_->mutex);
    return state_->token;
}

std::string ServiceStub::refreshToken() const {
    std::lock_guard lock(state_->mutex);
    return state_->refreshToken;
}

void ServiceStub::expireToken() {
    std::lock_guard lock(state_->mutex);
    // Without a token checker, each needsToken call then gets 205 until a renewal. renew still
    // accepts the expired token, because it stays in issued.
    state_->token = "";
}

std::size_t ServiceStub::renewals() const {
    std::lock_guard lock(state_->mutex);
    return state_->renewals;
}

void ServiceStub::checkTokensWith(TokenOwner owner) {
    std::lock_guard lock(state_->mutex);
    state_->tokenOwner = std::move(owner);
}

void ServiceStub::keepRecords(bool keep) {
    {
        std::lock_guard lock(state_->mutex);
        state_->keepRecords = keep;
        // Turning recording off also drops the calls already kept.
        if (!keep) state_->calls.clear();
    }
    server_->setRecording(keep);
}

void ServiceStub::expectVersion(std::string version) {
    std::lock_guard lock(state_->mutex);
    state_->version = std::move(version);
}

void ServiceStub::hold(const std::string& path) {
    std::lock_guard lock(state_->mutex);
    // Only calls that reach the hold check after this point wait.
    state_->held[path] = true;
}

void ServiceStub::release(const std::string& path) {
    {
        std::lock_guard lock(state_->mutex);
        state_->held[path] = false;
    }
    // The notify comes after the unlock, so woken calls need not wait for the mutex.
    state_->released.notify_all();
}

int ServiceStub::waiting(const std::string& path) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->waiting.find(path);
    return it == state_->waiting.end() ? 0 : it->second;
}

std::vector<ServiceCall> ServiceStub::calls(const std::string& path) const {
    std::lock_guard lock(state_->mutex);
    // An empty path returns every call. Either way, the caller gets copies.
    if (path.empty()) return state_->calls;
    std::vector<ServiceCall> out;
    for (const auto& call : state_->calls)
        if (call.path == path) out.push_back(call);
    return out;
}

std::size_t ServiceStub::count(const std::string& path) const {
    return calls(path).size();
}

std::vector<std::string> ServiceStub::envelopeErrors() const {
    std::lock_guard lock(state_->mutex);
    std::vector<std::string> out;
    for (const auto& call : state_->calls)
        if (!call.envelopeError.empty()) out.push_back(call.path + ": " + call.envelopeError);
    return out;
}

void ServiceStub::clear() {
    std::lock_guard lock(state_->mutex);
    state_->calls.clear();
}

}  // namespace zorvan::testing

// --- Answering ------------------------------------------------------------------------------

namespace zorvan::testing {

namespace {

// An empty text counts as lower-case hex.
bool isLowerHex(const std::string& text) {
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Why the envelope is not one the service accepts; "" when it is.
std::string checkEnvelope(const std::string& req, const std::string& version, Json& envelope) {
    // The checks run in order, and the first failure is the one reported. envelope is filled
    // before the later checks, so the call keeps the parsed object even when it is refused.
    auto parsed = fnd::json::parse(req);
    if (!parsed || !parsed->is_object()) return "the envelope is not a JSON object";
    envelope = *parsed;
    // The seven members are the ones checked below: version, os_type, app_name, is_enc, ctime,
    // param and sign_code.
    if (envelope.size() != 7)
        return "the envelope has " + std::to_string(envelope.size()) + " members";
    const Json& v = envelope.value("version", Json());
    if (!v.is_string() || v.get<std::string>() != version) return "wrong version " + v.dump();
    if (envelope.value("os_type", Json()) != "ios") return "wrong os_type";
    if (envelope.value("app_name", Json()) != ServiceStub::kAppName) return "wrong app_name";
    const Json& enc = envelope.value("is_enc", Json());
    if (!enc.is_number_integer() || enc.get<long long>() != 0) return "wrong is_enc";
    const Json& ctime = envelope.value("ctime", Json());
    if (!ctime.is_number_integer()) return "ctime is not an integer";
    // A ctime 3 seconds off passes; one 6 seconds off fails.
    if (std::fabs(static_cast<double>(ctime.get<long long>()) - fnd::Clock::nowSeconds()) > 5)
        return "ctime is not the current time";
    const Json& param = envelope.value("param", Json());
    if (!param.is_object() && !param.is_array()) return "param is not an object or an array";
    const Json& sign = envelope.value("sign_code", Json());
    if (!sign.is_string() || sign.get<std::string>().size() != 19 ||
        !isLowerHex(sign.get<std::string>()))
        return "sign_code is not 19 lower-case hexadecimal characters";
    // The signature covers the compact dump of param alone.
    if (sign.get<std::string>() != ServiceStub::signCode(fnd::json::dump(param)))
        return "sign_code does not match the parameters";
    // The text must equal the dump of what it parsed to, so extra whitespace, or members in an
    // order other than the dump's, are refused.
    if (req != fnd::json::dump(envelope)) return "the envelope is not in compact form";
    return "";
}

}  // namespace

StubAnswer ServiceStub::handle(const std::string& prefix, const std::string& path,
                               const RecordedRequest& request) {
    ServiceCall call;
    call.path = path;
    call.request = request;
    for (const auto& [p, role] : kPrefixes)
        if (p == prefix) call.role = role;
    // A Host header starting with "localhost" marks the Wi-Fi API host.
    if (call.role == "api" && fnd::str::hasPrefix(request.header("Host"), "localhost"))
        call.role = "wifi_api";

    // How the envelope came.
    std::string contentType = request.header("Content-Type");
    if (!request.parts.empty()) {
        call.posting = EnvelopeForm::Multipart;
        // Only a "req" part without a file name counts as the envelope.
        if (const auto* part = request.part("req"); part && part->filename.empty())
            call.req = part->data;
    } else if (fnd::str::hasPrefix(contentType, "application/x-www-form-urlencoded")) {
        // For example, a body of req={"a":1} with raw JSON after "req=" is Plain, while a
        // percent-encoded body is Form and is read through the decoded field. Other content types
        // leave req empty.
        std::string rest = fnd::str::hasPrefix(request.body, "req=") ? request.body.substr(4) : "";
        auto raw = fnd::json::parse(rest);
        if (raw && (raw->is_object() || raw->is_array())) {
            call.posting = EnvelopeForm::Plain;
            call.req = rest;
        } else {
            call.posting = EnvelopeForm::Form;
            call.req = request.formValue("req").value_or("");
        }
    }

    Endpoint rules;
    std::string version;
    TokenOwner tokenOwner;
    bool keepRecords = true;
    {
        // The rules, version, checker and recording flag are copied here so the checks run without
        // the lock.
        std::lock_guard lock(state_->mutex);
        auto found = state_->endpoints.find(path);
        if (found != state_->endpoints.end()) rules = found->second;
        version = state_->version;
        tokenOwner = state_->tokenOwner;
        keepRecords = state_->keepRecords;
    }
    if (rules.postings != 0) {
        // A form the endpoint does not accept is refused before the envelope is even looked at.
        // param is read either way.
        if ((rules.postings & static_cast<unsigned>(call.posting)) == 0)
            call.envelopeError = "the envelope was not posted the way this endpoint reads it";
        else
            call.envelopeError = checkEnvelope(call.req, version, call.envelope);
        call.param = fnd::json::member(call.envelope, "param");
    }
    // userId is set only by the token checker, and only for a valid envelope that carries an
    // access token.
    if (tokenOwner && call.envelopeError.empty() && !call.text("access_token").empty())
        call.userId = tokenOwner(call.text("access_token"));
    // The call is recorded before any hold, so tests can see calls that are still waiting.
    if (keepRecords) {
        std::lock_guard lock(state_->mutex);
        state_->calls.push_back(call);
    }
    // Tests wait on the main run loop for the calls the stand-in has seen and holds.
    fnd::RunLoop::main().wake();
    // A refused envelope gets 400 and never reaches scripts, token checks or handlers.
    if (!call.envelopeError.empty()) return StubAnswer::json({{"error", call.envelopeError}}, 400);

    std::optional<StubAnswer> scripted;
    Handler handler;
    std::string currentToken;
    {
        std::unique_lock lock(state_->mutex);
        // operator[] adds an unheld entry for a new path. The wake lets tests notice the waiting
        // count, and the wait ends on release or on destruction.
        if (state_->held[path]) {
            ++state_->waiting[path];
            fnd::RunLoop::main().wake();
            state_->released.wait(lock, [&] { return state_->stopping || !state_->held[path]; });
            --state_->waiting[path];
        }
        // One scripted answer is taken per call. Because it comes before the token checks, a
        // scripted answer skips them.
        auto& queue = state_->scripts[path];
        if (!queue.empty()) {
            scripted = std::move(queue.front());
            queue.pop_front();
        }
        if (auto it = state_->handlers.find(path); it != state_->handlers.end())
            handler = it->second;
        currentToken = state_->token;
    }
    if (scripted) return *scripted;
    if (path == kTokenPath && !(tokenOwner && handler)) return renew(call);
    // With a checker, a needsToken call is refused unless its token mapped to a user. Without one,
    // the access token must equal the current token.
    if (rules.needsToken && tokenOwner && call.userId.empty()) return StubAnswer::code("205");
    if (rules.needsToken && !tokenOwner &&
        (currentToken.empty() || call.text("access_token") != currentToken))
        return StubAnswer::code("205");
    if (handler) return handler(call);
    // A paged endpoint may keep one answer per page ("search_tag_page1.json"), falling back to
    // the endpoint's single answer.
    std::string name = answerName(path);
    std::optional<std::string> bytes;
    if (call.has("page")) {
        // For example, search_tag.php with page 2 reads search_tag_page2.json. The name is built
        // from the request, so it is read only when isSafeName accepts it.
        auto paged = name.substr(0, name.size() - 5) + "_page" + call.text("page") + ".json";
        if (fnd::file::isSafeName(paged))
            bytes = fnd::file::read(fnd::file::join(state_->answers, paged));
    }
    if (!bytes) bytes = fnd::file::read(fnd::file::join(state_->answers, name));
    if (bytes) return StubAnswer::raw(fnd::str::replace(*bytes, "${base}", server_->baseUrl()));
    // With no file either, the answer is a success with empty data.
    return StubAnswer::code("200", Json::object());
}

StubAnswer ServiceStub::renew(const ServiceCall& call) {
    std::lock_guard lock(state_->mutex);
    auto& s = *state_;
    bool knownToken = false;
    for (const auto& t : s.issued)
        knownToken = knownToken || t == call.text("access_token");
    // The user is checked only once setToken has set one, and the refresh token only when the call
    // sends one. Failure is code "216".
    bool userMatches = s.userId.empty() || call.text("user_id") == s.userId;
    bool refreshMatches =
        !call.has("refresh_token") || call.text("refresh_token") == s.refreshToken;
    if (!knownToken || !userMatches || !refreshMatches) return StubAnswer::code("216");
    ++s.renewals;
    // The first renewal issues "token-1" and "refresh-1". The new token also goes into issued, so
    // it stays renewable.
    s.token = "token-" + std::to_string(s.renewals);
    s.refreshToken = "refresh-" + std::to_string(s.renewals);
    s.issued.push_back(s.token);
    // Expires two hours (7200 seconds) from now.
    auto expiry = static_cast<long long>(fnd::Clock::nowSeconds()) + 7200;
    return StubAnswer::code(
        "200",
        {{"access_token", s.token}, {"refresh_token", s.refreshToken}, {"expire_time", expiry}});
}

}  // namespace zorvan::testing
