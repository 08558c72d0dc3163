// Three figures of the relation screens:
//   sections: the friend list's sections of 2,000 members (what its fetch computes off the
//             main thread: the pinyin sort keys, the sort, the letters and the members of each
//             letter) against the same steps in bare ICU and the standard library in the same
//             run (the anchor: each name "Han-Latin" transliterated, its marks removed by a
//             second transliterator, title-cased, the keys sorted and grouped by first letter);
//             target: at most 1.5 times the anchor's time. The Han-Latin step alone is printed
//             beside it;
//   replace:  a fetched group of 2,000 members replacing the cached one in the chat database;
//             target: at most 100 ms;
//   fan grid: the fan list of 300 users, three head pictures a row, scrolled 7 points a frame
//             with the table laid out and the window rendered at 320 × 568 @2x with Pango
//             text; target: at most 4 ms a frame.
// Fastest of five rounds for the first two, the mean of 300 frames for the third. Exits with 1
// when a target is missed.
#include <unicode/locid.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/frame_time.h"
#include "fnd/file.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "fnd/user_defaults.h"
#include "gfx/context.h"
#include "gfx/text_measurer.h"
#include "net/reachability.h"
#include "sections/mine/FollowFanListControl.h"
#include "service/GRFriendListData.h"
#include "service/GRUserObject.h"
#include "service/chat/chet_info_db.h"
#include "service/local_picture.h"
#include "service/net_work_fun.h"
#include "support/app_test.h"
#include "support/service_stub.h"
#include "table/table_scene.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/table_view.h"
#include "ui/window.h"

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;
using zorvan::GRFriendListData;

constexpr int kMembers = 2000;
constexpr int kFans = 300;
constexpr int kFrames = 300;
constexpr int kRounds = 5;
constexpr int kDistinctPictures = 20;

double seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// Chinese names of one to three given characters after a common surname, with a Latin name in
// every twenty.
std::vector<std::string> memberNames() {
    static const char* surnames[] = {"张", "李", "王", "刘", "陈", "杨", "赵", "黄", "周", "吴",
                                     "徐", "孙", "胡", "朱", "高", "林", "何", "郭", "马", "罗"};
    static const char* given[] = {"小雨", "晓",   "婷",   "思远", "佳",   "明",   "静怡", "子涵",
                                  "欣",   "浩然", "梓萱", "一诺", "雨桐", "可馨", "宇轩", "诗涵"};
    static const char* latin[] = {"alice", "Bob", "Chloé", "david", "Emma", "Ólafur"};
    std::vector<std::string> names;
    for (int i = 0; i < kMembers; ++i) {
        if (i % 20 == 19)
            names.push_back(std::string(latin[i % 6]) + " " + std::to_string(i));
        else
            names.push_back(std::string(surnames[i % 20]) + given[(i / 20) % 16] +
                            (i % 3 == 0 ? given[(i / 7) % 16] : ""));
    }
    return names;
}

GRFriendListData::Users members(const std::vector<std::string>& names) {
    GRFriendListData::Users users;
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto u = std::make_shared<zorvan::GRUserObject>();
        u->setUserId(std::to_string(50000 + i));
        u->setUserName(names[i]);
        u->setRoleStr(i % 2 ? "model" : "cameraman");
        u->setUserHeadImageName("https://img.zorvan.example/head/" + std::to_string(i) + ".png");
        users.push_back(std::move(u));
    }
    return users;
}

std::string picture(int n) {
    return "https://img.zorvan.example/bench/p" + std::to_string(n % kDistinctPictures) + ".png";
}

double fanGridFrame(zorvan::testing::ServiceStub& stub) {
    stub.answer("/mobile_app/user/get_user_by_follow.php",
                [](const zorvan::testing::ServiceCall& call) {
                    Json users = Json::array();
                    if (call.text("limit") == "0,20")
                        for (int n = 1; n <= kFans; ++n)
                            users.push_back({{"follow_user_id", std::to_string(3000 + n)},
                                             {"nickname", "粉丝" + std::to_string(n)},
                                             {"role", "model"},
                                             {"user_icon", picture(n)}});
                    return zorvan::testing::StubAnswer::code("200", users);
                });
    for (auto folder :
         {zorvan::local_picture::web_folder(), zorvan::local_picture::chat_folder()}) {
        fnd::file::createDirectories(folder);
        for (int i = 0; i < kDistinctPictures; ++i)
            table_scene::picture(i)->writePNG(*zorvan::local_picture::path(folder, picture(i)));
    }
    auto window = fnd::make<ui::Window>();
    window->makeKeyAndVisible();
    auto data = fnd::make<zorvan::FollowFanListData>();
    data->setFriendsType(zorvan::FollowFanListData::kFans);
    data->setUserId("1001");
    auto list = fnd::make<zorvan::FollowFanListControl>();
    list->initWithFrame_data(ui::Screen::main().bounds(), data);
    window->addSubview(list->view());
    fnd::RunLoop::main().runUntil([&] { return list->requestsInFlight() == 0; }, 30);
    fnd::RunLoop::main().drainTasks();
    if (list->reqUserObjArr().size() != kFans) return -1;
    gfx::ScopedTextMeasurer pango(gfx::TextMeasurer::pango());
    gfx::Context context({320, 568}, 2, true);
    auto& table = *list->tableView();
    table.layoutIfNeeded();
    for (int i = 0; i < 20; ++i) {  // warm: every picture decoded once
        table_scene::scrollOneFrame(table);
        ui::renderInContext(*window, context);
    }
    const auto t0 = Clock::now();
    for (int i = 0; i < kFrames; ++i) {
        table_scene::scrollOneFrame(table);
        ui::renderInContext(*window, context);
    }
    const double mean = seconds(t0) / kFrames;
    bench_common::printFrameTime("fan grid, scrolling", bench_common::measureFrames(
                                                            [&] {
                                                                table_scene::scrollOneFrame(table);
                                                                ui::renderInContext(*window,
                                                                                    context);
                                                            },
                                                            120));
    return mean;
}

}  // namespace

int main() {
    fnd::RunLoop::main().bindToCurrentThread();
    zorvan::testing::TempDir home;
    fnd::Sandbox::setHome(home.path());
    fnd::UserDefaults::resetStandard();
    net::Reachability::setOverride(net::NetworkState::Mobile);
    ui::Screen::setProfile(ui::Screen::Profile::iPhone5);
    gfx::Image::setScreenScale(2);
    zorvan::testing::ServiceStub stub;
    zorvan::net_work_fun::net_fun_instance()->login_with_id("1001");

    const auto names = memberNames();
    const auto users = members(names);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> hanLatin(
        icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
    std::unique_ptr<icu::Transliterator> noMarks(icu::Transliterator::createInstance(
        "NFD; [:Nonspacing Mark:] Remove; NFC", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) return 1;
    // The anchor's sections: sort keys, a stable sort, and the names under each first letter.
    const auto bareSections = [&] {
        std::vector<std::pair<std::string, const std::string*>> keyed;
        keyed.reserve(names.size());
        for (const auto& name : names) {
            auto text = icu::UnicodeString::fromUTF8(name);
            hanLatin->transliterate(text);
            noMarks->transliterate(text);
            text.toTitle(nullptr, icu::Locale::getDefault());
            std::string key;
            keyed.emplace_back(text.toUTF8String(key), &name);
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::vector<std::string>> grouped;
        char letter = 0;
        for (const auto& [key, name] : keyed) {
            if (grouped.empty() || key.empty() || key[0] != letter) {
                letter = key.empty() ? 0 : key[0];
                grouped.emplace_back();
            }
            grouped.back().push_back(*name);
        }
        return grouped.size();
    };

    double ours = 1e9, anchor = 1e9, hanLatinAlone = 1e9, replace = 1e9;
    std::size_t sections = 0;
    bool failed = !zorvan::chet_info_db::create_chet_db();
    for (int round = 0; round < kRounds && !failed; ++round) {
        auto t0 = Clock::now();
        std::size_t total = 0;
        for (const auto& name : names) {
            auto text = icu::UnicodeString::fromUTF8(name);
            hanLatin->transliterate(text);
            std::string out;
            total += text.toUTF8String(out).size();
        }
        hanLatinAlone = std::min(hanLatinAlone, seconds(t0));
        if (total == 0) failed = true;

        t0 = Clock::now();
        if (bareSections() == 0) failed = true;
        anchor = std::min(anchor, seconds(t0));

        t0 = Clock::now();
        const auto grouped = GRFriendListData::sectionsOfUsers(users);
        ours = std::min(ours, seconds(t0));
        sections = grouped.letters.size();
        if (grouped.users.size() != sections) failed = true;

        t0 = Clock::now();
        if (!zorvan::chet_info_db::replaceFriendListTableWithUsers_type(users, "date"))
            failed = true;
        replace = std::min(replace, seconds(t0));
    }
    const auto stored = zorvan::chet_info_db::selectFriendListArrayWithType("date");
    if (!stored || stored->size() != kMembers) failed = true;
    const double frame = failed ? -1 : fanGridFrame(stub);
    zorvan::chet_info_db::close_connections();
    if (failed || frame < 0) {
        std::printf("a step failed (no database, a wrong count, or the fan list did not load)\n");
        return 1;
    }
    std::printf(
        "sections of %d members (%zu letters): %.2f ms, the same steps in bare ICU %.2f ms: "
        "%.2fx (at most 1.5x); ICU Han-Latin alone %.2f ms\n",
        kMembers, sections, ours * 1000, anchor * 1000, ours / anchor, hanLatinAlone * 1000);
    std::printf("replacing a group of %d in the chat database: %.2f ms (at most 100 ms)\n",
                kMembers, replace * 1000);
    std::printf("fan grid of %d users scrolled: %.2f ms a frame (at most 4 ms)\n", kFans,
                frame * 1000);
    const bool met = ours <= 1.5 * anchor && replace <= 0.1 && frame <= 0.004;
    fnd::RunLoop::main().reset();
    return met ? 0 : 1;
}
