/*
 * Covers the general_fun helpers that read app state: host swapping by network state, device
 * information, sound settings and alerts, JSON and text conversion, dates, notification observers,
 * and per-user plist caches. The fixture overrides the bundle's host settings, and each test fakes
 * the network state through the Reachability override. Sounds are recorded by media::SystemSound
 * rather than played, and the test reads them back. TearDown resets the Reachability override, the
 * audio session and the recorded sounds, so one test's state does not carry into the next.
 * Settings are written through the standard fnd::UserDefaults, and files are written into the test
 * bundle or Documents.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/upload/uploadlib/drosk/CLReporting.h"
#include "fnd/clock.h"
#include "fnd/date.h"
#include "fnd/notification_center.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "fnd/selector_table.h"
#include "fnd/user_defaults.h"
#include "kit/general_fun.h"
#include "media/audio_session.h"
#include "media/system_sound.h"
#include "net/reachability.h"
#include "src/service/test_bundle.h"
#include "support/app_test.h"
#include "ui/screen.h"

namespace zorvan::testing {
namespace {

using net::NetworkState;
using Json = nlohmann::json;

class GeneralFunHelpersTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // The api and web hosts share one wifi host on port 8443. The account host's wifi value
        // equals its normal one, so swapping it changes nothing.
        fnd::Bundle::main().overrideSettings(Json::parse(R"({"hosts": {
            "api": {"normal": "https://api.example.test", "wifi": "https://wifi.example.test:8443"},
            "web": {"normal": "https://web.example.test", "wifi": "https://wifi.example.test:8443"},
            "account": {"normal": "https://account.example.test",
                        "wifi": "https://account.example.test"}}})"));
        media::SystemSound::reset();
    }
    void TearDown() override {
        net::Reachability::clearOverride();
        media::AudioSession::reset();
        media::SystemSound::reset();
        AppTest::TearDown();
    }

    // Test bundle used to place cacheConfig.json and Voicemail.caf where the code looks for bundle
    // files.
    TestBundle bundle_;
};

TEST_F(GeneralFunHelpersTest, WifiTwinsOnlyOnWifi) {
    const std::string my = "https://web.example.test/mobile_app/user/my.php";
    const std::string login = "https://account.example.test/app/login.php";
    const std::string other = "https://api.example.test/mobile_app/event/unlisted.php";
    struct Case {
        NetworkState state;
        std::string in, out;
    };
    // Only on WiFi does the web URL get the wifi host and port. The api-host URL with this path
    // stays as it is, so the swap does not depend on the host alone.
    std::vector<Case> cases = {
        {NetworkState::Mobile, my, my},
        {NetworkState::None, my, my},
        {NetworkState::WiFi, my, "https://wifi.example.test:8443/mobile_app/user/my.php"},
        {NetworkState::WiFi, login, login},
        {NetworkState::WiFi, other, other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in + " " + std::to_string(int(c.state)));
        net::Reachability::setOverride(c.state);
        EXPECT_EQ(general_fun::get_wifi_url_str_by_key(c.in), c.out);
    }
    net::Reachability::setOverride(NetworkState::WiFi);
    // Only the host name comes back, with no scheme and no ":8443" port.
    EXPECT_EQ(general_fun::get_qiv_us_url(), "wifi.example.test");
    net::Reachability::setOverride(NetworkState::Mobile);
    EXPECT_EQ(general_fun::get_qiv_us_url(), "api.example.test");
}

TEST_F(GeneralFunHelpersTest, AddressPairFollowsTheNetwork) {
    using Opt = std::optional<std::string>;
    struct Case {
        NetworkState state;
        Opt normal, wifi, out;
    };
    // On WiFi the wifi address is preferred and on Mobile the normal one, each falling back to the
    // other when it is absent. With no network, nullopt comes back even when both are present.
    std::vector<Case> cases = {
        {NetworkState::WiFi, "n", "w", "w"},
        {NetworkState::WiFi, "n", std::nullopt, "n"},
        {NetworkState::Mobile, "n", "w", "n"},
        {NetworkState::Mobile, std::nullopt, "w", "w"},
        {NetworkState::None, "n", "w", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.state));
        net::Reachability::setOverride(c.state);
        EXPECT_EQ(general_fun::filter_network_state_url_with_wifi_url(c.normal, c.wifi), c.out);
    }
}

TEST_F(GeneralFunHelpersTest, DebugVersionIsOnlyThePresenceOfTheKey) {
    auto& defaults = fnd::UserDefaults::standard();
    EXPECT_EQ(general_fun::get_version(), "2.3.4");
    // Both false and an empty string switch the version, so the stored value itself is ignored.
    for (Json value : {Json(false), Json("")}) {
        defaults.set("bs_debug_version", value);
        EXPECT_EQ(general_fun::get_version(), "88.8.8");
    }
    // The device information always carries the real version.
    EXPECT_EQ(general_fun::get_device_general_info()["appver"], "2.3.4");
}

TEST_F(GeneralFunHelpersTest, DeviceInformation) {
    auto& defaults = fnd::UserDefaults::standard();
    // machinecode and cachever are left out while no token is stored and no cache config exists.
    Json info = general_fun::get_device_general_info();
    EXPECT_EQ(info["os"], "ios");
    EXPECT_EQ(info["osver"], ui::Screen::main().systemVersion());
    EXPECT_EQ(info["is_developer"], "ent_pro");
    EXPECT_EQ(info["model"], CLReporting::deviceHardwareModel());
    EXPECT_FALSE(info.contains("machinecode"));
    EXPECT_FALSE(info.contains("cachever"));

    defaults.set("kitrel_token_key", "abc123");
    ASSERT_TRUE(bundle_.write("cacheConfig.json", R"({"currentVer": 3})"));
    info = general_fun::get_device_general_info();
    EXPECT_EQ(info["machinecode"], "abc123");
    // A numeric currentVer of 3 in the bundle is reported as the string "3".
    EXPECT_EQ(info["cachever"], "3");
    std::string local = fnd::Sandbox::documentsPath("app_cache_support_dir");
    ASSERT_TRUE(fnd::file::createDirectories(local));
    ASSERT_TRUE(fnd::file::writeAtomic(local + "/cacheConfig.json", R"({"currentVer": "15"})"));
    // The Documents copy of the cache config takes precedence over the bundle copy.
    EXPECT_EQ(general_fun::get_device_general_info()["cachever"], "15");

    struct Case {
        Json debug;
        const char* mode;
    };
    // "preview" needs both debug and cache_onoff to be truthy, and the strings "1" and "2" count
    // as truthy. A truthy debug with cache_onoff 0 or missing gives "debugurl". Null, debug 0 or a
    // non-dictionary value gives "release".
    std::vector<Case> cases = {
        {nullptr, "release"},
        {{{"debug", 0}, {"cache_onoff", 1}}, "release"},
        {{{"debug", 1}, {"cache_onoff", 1}}, "preview"},
        {{{"debug", "1"}, {"cache_onoff", "2"}}, "preview"},
        {{{"debug", 1}, {"cache_onoff", 0}}, "debugurl"},
        {{{"debug", 1}}, "debugurl"},
        {"not a dictionary", "release"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.debug.dump());
        defaults.set("debug", c.debug);
        EXPECT_EQ(general_fun::get_device_general_info()["debugmode"], c.mode);
    }
}

TEST_F(GeneralFunHelpersTest, SoundSettingsPersist) {
    general_fun::init_default_sound_setting();
    // By default vibration and sound are on and remote notifications are off.
    EXPECT_EQ(general_fun::return_tool_setting(),
              (Json{{"msgvibrate", 1}, {"msgsound", 1}, {"remote_notify_setting", 0}}));
    // The string "1" is stored as the integer 1, as the later comparison shows.
    general_fun::set_sound_tool_info({{"msgvibrate", 0}, {"msgsound", "1"}});
    fnd::UserDefaults::standard().set("kitrel_token_key_static", true);
    fnd::UserDefaults::standard().synchronize();
    // synchronize followed by resetStandard forces the settings to be read back from storage,
    // proving they were persisted. remote_notify_setting then reads 1 because
    // kitrel_token_key_static is true.
    fnd::UserDefaults::resetStandard();
    EXPECT_EQ(general_fun::return_tool_setting(),
              (Json{{"msgvibrate", 0}, {"msgsound", 1}, {"remote_notify_setting", 1}}));
}

TEST_F(GeneralFunHelpersTest, NewMessageAlertAtMostOncePerSecond) {
    using Kind = media::PlayedSound::Kind;
    // A start of its own: the last alert second is kept for the whole process.
    auto& clock = useVirtualClock(1.9e9 + 0.2);
    auto& defaults = fnd::UserDefaults::standard();
    ASSERT_TRUE(bundle_.write("Voicemail.caf", "caf bytes"));
    // Drains the recorded sounds and resets the recorder, so each case sees only its own calls.
    auto kinds = [] {
        std::vector<Kind> out;
        for (const auto& s : media::SystemSound::played())
            out.push_back(s.kind);
        media::SystemSound::reset();
        return out;
    };
    struct Case {
        const char* what;
        int shake, sound;
        std::vector<Kind> played;
    };
    // Vibration follows shake_setting and the player follows sound_setting, in that order when
    // both are on.
    std::vector<Case> cases = {
        {"both", 1, 1, {Kind::Vibration, Kind::Player}},
        {"vibration only", 1, 0, {Kind::Vibration}},
        {"sound only", 0, 1, {Kind::Player}},
        {"neither", 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        defaults.set("shake_setting", c.shake);
        defaults.set("sound_setting", c.sound);
        general_fun::play_sys_sound();
        // The clock goes from 0.2 to 0.9 past the same second, so this second call is suppressed.
        clock.advance(0.7);  // still the same whole second
        general_fun::play_sys_sound();
        EXPECT_EQ(kinds(), c.played);
        // 0.9 + 1.3 puts the next case at 0.2 past a later second, so its first call is allowed
        // again.
        clock.advance(1.3);  // the next whole second
    }
    defaults.set("shake_setting", 0);
    defaults.set("sound_setting", 1);
    fnd::file::removeAll(bundle_.file("Voicemail.caf"));
    general_fun::play_sys_sound();
    EXPECT_TRUE(kinds().empty());  // no sound file: nothing to play

    EXPECT_FALSE(general_fun::silenced());
    media::AudioSession::setCurrentRouteName("");
    // An empty audio route name counts as silenced.
    EXPECT_TRUE(general_fun::silenced());
}

TEST_F(GeneralFunHelpersTest, JsonAndText) {
    // Objects and arrays serialize compactly with no spaces. A bare string and a string holding
    // invalid UTF-8 both give nullopt.
    EXPECT_EQ(general_fun::get_json_from_obj({{"a", 1}}), R"({"a":1})");
    EXPECT_EQ(general_fun::get_json_from_obj(Json::array({1, "x"})), R"([1,"x"])");
    EXPECT_EQ(general_fun::get_json_from_obj("text"), std::nullopt);
    EXPECT_EQ(general_fun::get_json_from_obj({{"a", std::string("\xff")}}), std::nullopt);

    struct Case {
        std::string bytes;
        std::optional<Json> value;
    };
    // Only an object or an array parses. A bare number, truncated text, invalid UTF-8 and empty
    // input all give nullopt.
    std::vector<Case> cases = {
        {R"({"a":[1,2]})", Json{{"a", {1, 2}}}},
        {"[]", Json::array()},
        {"12", std::nullopt},
        {R"({"a":)", std::nullopt},
        {"{\"a\":\"\xff\"}", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(general_fun::get_obj_from_json_data(c.bytes), c.value);
    }

    EXPECT_EQ(general_fun::URLDecodedString("a%20b%E4%BD%A0"), "a b你");
    // Unlike the query lookup, which keeps the raw value, invalid UTF-8 here gives nullopt.
    EXPECT_EQ(general_fun::URLDecodedString("%FF"), std::nullopt);
    // Every ":" and "/" becomes ".", so "://" turns into "..." and ":80/" into ".80.".
    EXPECT_EQ(general_fun::stringByReplacingOccurrencesOfString_with_str(
                  "http://img.example.test:80/a/b.jpg", "."),
              "http...img.example.test.80.a.b.jpg");
}

TEST_F(GeneralFunHelpersTest, DatesAndRelativeTimes) {
    std::string zone = fnd::date::localZone();
    fnd::date::setLocalZone("Asia/Shanghai");
    useVirtualClock(1.7e9);
    // The local text is formatted in the Asia/Shanghai zone, and dateFromString reads that same
    // format back to 1.7e9.
    EXPECT_EQ(general_fun::get_sys_date_time(), "2023-11-15 06:13:20");
    EXPECT_EQ(general_fun::dateFromString("2023-11-15 06:13:20"), 1.7e9);
    EXPECT_EQ(general_fun::dateFromString("15/11/2023"), std::nullopt);
    std::string stamp = general_fun::getPrefixDateScript_random();
    EXPECT_EQ(stamp.size(), 18u);
    // The random stamp stays in UTC, eight hours behind the local text above.
    EXPECT_EQ(stamp.substr(0, 14), "20231114221320");
    // Only non-fatal EXPECTs come before this line, so the zone is restored even when one of them
    // fails.
    fnd::date::setLocalZone(zone);

    struct Case {
        double secondsAgo;
        const char* text;
    };
    // Under 60 seconds, including a time in the future, gives the first text. After that the units
    // are whole minutes, hours, days (1440 minutes), months (43200 minutes) and years (518400
    // minutes), each rounded down. For example, 43199 / 1440 = 29.99 gives 29 days.
    std::vector<Case> cases = {
        {-30, "刚刚"},
        {59, "刚刚"},
        {60, "1分钟前"},
        {3599, "59分钟前"},
        {3600, "1小时前"},
        {1440 * 60, "1天前"},
        {43199 * 60, "29天前"},
        {43200 * 60, "1月前"},
        {518399.0 * 60, "11月前"},
        {518400.0 * 60, "1年前"},
        {518400.0 * 60 * 3, "3年前"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondsAgo);
        EXPECT_EQ(general_fun::compareCurrentTime(1.7e9 - c.secondsAgo), c.text);
    }
}

// Counts its calls so the test can see which notifications reached it.
class Listener : public fnd::Object {
  public:
    void city() { ++cities; }
    void logout() { ++logouts; }
    // The selector names map to member functions, letting a notification be dispatched by its name
    // string.
    static const fnd::SelectorTable& table() {
        static const fnd::SelectorTable t = fnd::SelectorTable()
                                                .add("city_changed", &Listener::city)
                                                .add("logout:", &Listener::logout);
        return t;
    }
    const fnd::SelectorTable* selectors() const override { return &table(); }
    int cities = 0, logouts = 0;
};

TEST_F(GeneralFunHelpersTest, ObserverTables) {
    auto listener = fnd::make<Listener>();
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Each notification name is paired with the selector name to call on the listener.
    general_fun::register_pos_array_with_delegate_with_pos_dic(
        listener, {{"SWITCH_QIV_CITY_NOTIFY", "city_changed"}, {"LOGOUT_QIV_CLIENT", "logout:"}});
    center.post("SWITCH_QIV_CITY_NOTIFY");
    center.post("LOGOUT_QIV_CLIENT");
    EXPECT_EQ(listener->cities, 1);
    EXPECT_EQ(listener->logouts, 1);

    // Only the listed notification is removed, so city changes still reach the listener.
    general_fun::unregister_pos_array_with_delegate_with_sel_array(listener, {"LOGOUT_QIV_CLIENT"});
    center.post("SWITCH_QIV_CITY_NOTIFY");
    center.post("LOGOUT_QIV_CLIENT");
    EXPECT_EQ(listener->cities, 2);
    EXPECT_EQ(listener->logouts, 1);
}

TEST_F(GeneralFunHelpersTest, PeerInfoCacheMergesEntries) {
    // A sender with no cache file gives an empty object.
    EXPECT_EQ(general_fun::return_info_with_send_id("me"), Json::object());
    general_fun::syn_info_with_droskid_with_send_id_with_dic("p1", "me",
                                                             {{"name", "A"}, {"head", "h1"}});
    // Entries are merged per peer: the name is overwritten while the head value from the first
    // call is kept.
    general_fun::syn_info_with_droskid_with_send_id_with_dic("p1", "me", {{"name", "B"}});
    general_fun::syn_info_with_droskid_with_send_id_with_dic("p2", "me", {{"name", "C"}});
    // The cache file is named by the send id followed by "zorvan_info_plist".
    EXPECT_TRUE(fnd::file::exists(fnd::Sandbox::documentsPath("mezorvan_info_plist")));
    EXPECT_EQ(general_fun::return_info_with_send_id("me"),
              (Json{{"p1", {{"name", "B"}, {"head", "h1"}}}, {"p2", {{"name", "C"}}}}));
    EXPECT_EQ(general_fun::return_info_with_send_id("other"), Json::object());

    // An id that would leave the Documents folder writes nothing.
    general_fun::syn_info_with_droskid_with_send_id_with_dic("p", "../x/", {{"name", "D"}});
    EXPECT_FALSE(fnd::file::exists(fnd::file::join(home(), "zorvan_info_plist")));
    EXPECT_EQ(general_fun::return_info_with_send_id("../x/"), Json::object());
}

TEST_F(GeneralFunHelpersTest, IdentityAndPhoneNumber) {
    // The archived dictionary maps each user id to its info. The role decides the identity letter.
    ASSERT_TRUE(fnd::plist::archive({{"u1", {{"role", "model"}}},
                                     {"u2", {{"role", "photographer"}}},
                                     {"u3", {{"nickname", "n"}}}},
                                    fnd::Sandbox::documentsPath("request_file_info_path")));
    struct Case {
        const char* user;
        const char* identity;
    };
    // "model" gives "M" and "photographer" gives "P". A user with no role, or an unknown user,
    // gives "".
    for (const Case& c : {Case{"u1", "M"}, Case{"u2", "P"}, Case{"u3", ""}, Case{"u4", ""}}) {
        SCOPED_TRACE(c.user);
        EXPECT_EQ(general_fun::getIdentityWithUserId(c.user), c.identity);
    }

    std::string session = fnd::Sandbox::documentsPath("obj_id_key.plist");
    general_fun::archivePhoneNumber("13800000000");
    EXPECT_EQ(fnd::plist::unarchive(session), (Json{{"kitrel_phont_num_key", "13800000000"}}));
    // A second key is stored alongside the number so the next call can show it is kept.
    ASSERT_TRUE(fnd::plist::archive({{"kitrel_client_id_key", "u1"}}, session));
    general_fun::archivePhoneNumber("13900000000");
    // archivePhoneNumber adds its key to the existing dictionary, keeping other entries, rather
    // than replacing the file.
    EXPECT_EQ(fnd::plist::unarchive(session),
              (Json{{"kitrel_client_id_key", "u1"}, {"kitrel_phont_num_key", "13900000000"}}));
}

}  // namespace
}  // namespace zorvan::testing
