/*
 * Stands in for the maker service over a TLS test server. The constructor routes each service
 * path, and the same path under /wifi, to a fixture file whose {{BASE}} marks are replaced by the
 * server's escaped address. install points the bundle settings at this server, and requestsTo and
 * fields read back what clients sent. Free helpers build text replies that change one of type,
 * delay, chunking or body length. framesXml and decorateXml generate catalogue XML of any size.
 */
#include "support/maker_service_standin.h"

#include <fstream>
#include <sstream>

#include "fnd/bundle.h"
#include "fnd/str.h"
#include "support/fixtures.h"

namespace zorvan::testing {

namespace {

// One table entry: a service path with the fixture file and content type it answers with.
struct Route {
    std::string path;
    const char* fixture;
    const char* type;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

Reply typedReply(std::string body, std::string contentType) {
    Reply r = Reply::text(std::move(body));
    r.contentType = std::move(contentType);
    return r;
}

Reply delayedReply(std::string body, double seconds) {
    Reply r = Reply::text(std::move(body));
    r.delaySeconds = seconds;
    return r;
}

Reply chunkedReply(std::string body) {
    Reply r = Reply::text(std::move(body));
    r.chunked = true;
    return r;
}

// The reply's body is cut after `after` bytes.
Reply cutReply(std::string body, std::size_t after) {
    Reply r = Reply::text(std::move(body));
    r.cutBodyAfter = after;
    return r;
}

MakerServiceStandin::MakerServiceStandin() : server_(HttpServer::Mode::TLS) {
    // Short copies of the path prefixes keep each table line readable.
    const std::string m = kMobile, a = kApi, u = kUpload, l = kLight, t = kTopicWeb, c = kCatalogue;
    const std::vector<Route> routes = {
        {m + "/User/login.php", "login_ok.xml", "text/xml"},
        {m + "/User/registe_v2.php", "register_ok.xml", "text/xml"},
        {m + "/Recommend/get_topic_list_more2.php", "topics.txt", "text/plain"},
        {m + "/Share/share_agent_state.php", "agent_state.xml", "text/xml"},
        {m + "/Share/save_oauth_info.php", "agent_state.xml", "text/xml"},
        {m + "/Share/get_case_info.php", "case_info.xml", "text/xml"},
        {m + "/Share/stop_send_share.php", "agent_state.xml", "text/xml"},
        {m + "/ApplePush/token_save.php", "status_ok.xml", "text/xml"},
        {m + "/Other/get_friend_app.php", "recommend.xml", "text/xml"},
        {m + "/Other/update_check.php", "version_update.xml", "text/xml"},
        {m + "/Other/greetings.php", "greetings.xml", "text/xml"},
        {m + "/Other/settings.php", "settings.xml", "text/xml"},
        {m + "/Ad/drosk_camera_ads.php", "cover.xml", "text/xml"},
        {a + "/weather/get_simple_weather_by_city_name.php", "weather.txt", "text/plain"},
        {a + "/share_agent/callback_keywords.php", "status_ok.xml", "text/xml"},
        {a + "/partner_login/create_bind_account.php", "onereg.xml", "text/xml"},
        {a + "//drosk_camera/sns/bind_drosk.php", "bind.json", "application/json"},
        {a + "/drosk_camera/get_share_keyword_list_iphone.php", "content_push.json",
         "application/json"},
        {a + "/Other/topics.php", "topic_list.xml", "text/xml"},
        {u + "/TinyBlog/weibo_post.php", "blog_ok.xml", "text/xml"},
        {u + "/Share/send_share_data.php", "send_ok.xml", "text/xml"},
        {l + "/Share/send_share_data.php", "send_ok.xml", "text/xml"},
        {t + "/topic/interface/vozerarorad_topic_list_iphone_v2.php", "wap.xml", "text/xml"},
        {t + "/topic/printtest/index.php", "game.json", "application/json"},
    };
    // Each table path is served its fixture with the content type listed beside it.
    for (const auto& r : routes)
        answer(r.path, typedReply(fixture(r.fixture), r.type));
    // Every name in this list is served under the catalogue prefix with the type application/json,
    // whatever its file extension.
    for (const char* name :
         {"decorate.json", "frame.json", "heka.json", "puzzle.json", "classified.json",
          "class.json", "onekey.json", "frame_new.json", "classified_new.json", "common.json",
          "custom_word.json", "decorate.xml", "class.xml", "recommend_apps.xml"})
        answer(c + "/" + name, typedReply(fixture(name), "application/json"));
    // Both the frames and festival lists get two generated plain frames with no festival entries.
    answer(c + "/frames.xml", typedReply(framesXml(2, 0, false), "text/xml"));
    answer(c + "/festival.xml", typedReply(framesXml(2, 0, false), "text/xml"));
    answer(kAlbum, Reply::text("+OK 1201"));
    answer("/pictures/cover.jpg",
           typedReply(std::string("\xFF\xD8\xFF\xE0 cover", 10), "image/jpeg"));
}

void MakerServiceStandin::install() {
    nlohmann::json settings = fnd::Bundle::main().settings();
    // Settings that are not an object are replaced by an empty object so the keys below can be
    // set.
    if (!settings.is_object()) settings = nlohmann::json::object();
    // Each base gives a normal host and a /wifi variant. answer mirrors every route under /wifi,
    // so both variants reach the same reply.
    const std::string host = server_.baseUrl(), wifi = server_.baseUrl() + "/wifi";
    auto base = [&](const char* path) {
        return nlohmann::json{{"normal", host}, {"wifi", wifi}, {"path", path}};
    };
    settings["maker_service"] = {
        {"mobile_api", base(kMobile)},   {"api", base(kApi)},
        {"upload", base(kUpload)},       {"light_upload", base(kLight)},
        {"album_upload", host + kAlbum}, {"topic_web", host + kTopicWeb},
        {"user_agent", kUserAgent},      {"registration_text", kRegistrationText},
        {"album_prefix", kAlbumPrefix},  {"print_game_suffix", kGameSuffix},
        {"xxtea_key", kXxteaKey},
    };
    fnd::Bundle::main().overrideSettings(settings);
}

void MakerServiceStandin::answer(const std::string& path, Reply reply) {
    // "*" matches any method. The same reply is registered for the plain path and its /wifi twin.
    server_.route("*", path, reply);
    server_.route("*", "/wifi" + path, reply);
}

void MakerServiceStandin::answer(const std::string& path, HttpServer::Handler handler) {
    server_.route("*", path, handler);
    server_.route("*", "/wifi" + path, handler);
}

std::string MakerServiceStandin::fixture(const std::string& name) const {
    std::string text = readFile(fixturePath("maker_service/" + name));
    return fnd::str::replace(text, "{{BASE}}", fnd::str::percentEscape(server_.baseUrl()));
}

std::vector<RecordedRequest> MakerServiceStandin::requestsTo(const std::string& path) const {
    std::vector<RecordedRequest> out;
    // Matches either the plain path or its /wifi twin and keeps the server's recorded order.
    for (auto& r : server_.requests())
        if (r.path == path || r.path == "/wifi" + path) out.push_back(r);
    return out;
}

std::vector<std::pair<std::string, std::string>> MakerServiceStandin::fields(
    const RecordedRequest& r) {
    // Multipart parts take precedence; only a request without parts falls back to its form fields.
    if (!r.parts.empty()) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& p : r.parts)
            out.emplace_back(p.name, p.data);
        return out;
    }
    return r.form;
}

std::string MakerServiceStandin::framesXml(int n, int festivalEvery, bool longFrames) {
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<frames>\n";
    // Long frames carry nine pictures and others carry five.
    const int pictures = longFrames ? 9 : 5;
    for (int i = 0; i < n; ++i) {
        // festivalEvery 0 marks no frame. For example, n=4 with festivalEvery=2 marks frames 0 and
        // 2 as long="3" and the rest as long="1".
        bool festival = festivalEvery > 0 && i % festivalEvery == 0;
        std::string id = std::to_string(i);
        x += "<frame id=\"" + std::to_string(1000 + i) + "\" tj_id=\"fr" + id + "\" long=\"" +
             (festival ? "3" : "1") + "\"><name>相框" + id + "</name><thumb>th" + id +
             "</thumb><thumb_120>tb" + id + "</thumb_120><type>2</type><no>" +
             std::to_string(i + 1) + "</no><size>" + std::to_string(20 + i % 7) + "</size><res>";
        for (int p = 0; p < pictures; ++p)
            x += "<pic>p" + id + "_" + std::to_string(p) + ".png</pic>";
        // The texts type cycles 0, 1, 2 across frames. Each frame holds three text entries at y 0,
        // 40 and 80.
        x += "</res><texts type=\"" + std::to_string(i % 3) + "\">";
        for (int t = 0; t < 3; ++t)
            x += "<text type=\"" + std::to_string(t) +
                 "\" size=\"18\" font=\"kai\" color=\"#c03\" x=\"10\" y=\"" +
                 std::to_string(40 * t) + "\" w=\"200\" h=\"40\" pos=\"" + std::to_string(t) +
                 "\" default_pic=\"d.png\" lines=\"1\" line_num=\"1\" btype=\"0\" "
                 "bg_color=\"#fff\" systemfont_size=\"16\"/>";
        x += "</texts><bkcolor>#f5f0e6</bkcolor></frame>\n";
    }
    return x + "</frames>\n";
}

std::string MakerServiceStandin::decorateXml(int n) {
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<frames>\n";
    for (int i = 0; i < n; ++i) {
        std::string id = std::to_string(i);
        // Ids run from 5000. Each item has three res pictures with compose 1, cut 0, tp 80, and
        // two res1 pictures with compose 2, cut 1, tp 60.
        x += "<frame id=\"" + std::to_string(5000 + i) + "\" tj_id=\"dc" + id + "\"><name>饰品" +
             id + "</name><thumb>dt" + id + "</thumb><thumb_120>db" + id +
             "</thumb_120><type>2</type><no>" + std::to_string(i + 1) +
             "</no><size>9</size><res_count>2</res_count><res>";
        for (int p = 0; p < 3; ++p)
            x += "<pic type=\"" + std::to_string(p) +
                 "\" compose_operation=\"1\" cut_operation=\"0\" tp=\"80\">r0_" + id + "_" +
                 std::to_string(p) + ".png</pic>";
        x += "</res><res1>";
        for (int p = 0; p < 2; ++p)
            x += "<pic type=\"" + std::to_string(p) +
                 "\" compose_operation=\"2\" cut_operation=\"1\" tp=\"60\">r1_" + id + "_" +
                 std::to_string(p) + ".png</pic>";
        x += "</res1></frame>\n";
    }
    return x + "</frames>\n";
}

}  // namespace zorvan::testing
