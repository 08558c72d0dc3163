// A person's whole job with the demo, through the program's window on a private Xvfb: the real
// program, the demo service with its store and its mosquitto broker. A new phone number
// registers, chooses an identity, edits and saves the own card and is still signed in with the
// edit after a restart; a keyword search opens the card of the person tapped, who is followed
// and answers a chat; a message reaches a second instance signed in as its recipient, kept while
// that instance is not running and live once it is; the service restarted under a running
// program keeps it signed in and chatting. Every step waits for what the window shows
// (bounded); what the service keeps is read from its store.
//
// Text is typed in ASCII only: xdotool cannot type Chinese into an Xvfb window without an input
// method, so names and keywords the steps type are Latin letters and digits.
#include <gtest/gtest.h>
#include <signal.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "demo/demo_service.h"
#include "demo/store_db.h"
#include "fnd/bundle.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "gfx/image.h"
#include "platform/ui/desktop/xvfb_support.h"
#include "service/request_envelope.h"
#include "service/voice/PlayerManager.h"
#include "src/app/program/program_window.h"
#include "support/app_test.h"
#include "support/mosquitto_daemon.h"
#include "support/screens.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

struct Colour {
    int r, g, b;
};
constexpr Colour kPageGrey{234, 234, 234}, kButtonGrey{221, 221, 221}, kPink{252, 46, 100},
    kAlertBox{248, 248, 248}, kWhite{255, 255, 255}, kPickerBar{247, 247, 247}, kBlack{0, 0, 0},
    kTitlePink{255, 73, 120}, kChatGrey{230, 230, 230}, kSentPink{255, 127, 168};

bool at(const gfx::Image& shot, int x, int y, Colour c, int tolerance = 2) {
    auto p = shot.pixel(x, y);
    return std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
           std::abs(p.b - c.b) <= tolerance;
}

// Whether some pixel of the rectangle (x, y, width, height) is of the kind.
bool anyIn(const gfx::Image& shot, std::array<int, 4> r,
           const std::function<bool(gfx::Rgba8)>& kind) {
    for (int y = r[1]; y < r[1] + r[3]; ++y)
        for (int x = r[0]; x < r[0] + r[2]; ++x)
            if (kind(shot.pixel(x, y))) return true;
    return false;
}
// The grey of a label beside a bubble, and the red of a message's failure mark or of an unread
// count.
bool isLabelGrey(gfx::Rgba8 p) {
    return p.r < 190 && std::abs(p.r - p.g) < 12 && std::abs(p.g - p.b) < 12;
}
bool isFailureRed(gfx::Rgba8 p) {
    return p.r > 180 && p.g < 90 && p.b < 90;
}

// One running program: its home, its window.
struct Program {
    std::string home;
    std::unique_ptr<ChildProgram> child;
    ProgramWindow window;
};

// A sanitizer build starts and draws several times slower (its test time-outs are raised alike).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kJourneyPatienceSeconds = 160;
#else
constexpr double kJourneyPatienceSeconds = 40;
#endif

class DemoJourneyTest : public AppTest {
  protected:
    static constexpr double kPatienceSeconds = kJourneyPatienceSeconds;

    static void SetUpTestSuite() { SuiteXvfb::start(); }
    static void TearDownTestSuite() { SuiteXvfb::stop(); }

    void SetUp() override {
        AppTest::SetUp();
        if (auto why = SuiteXvfb::unavailable(); !why.empty()) GTEST_SKIP() << why;
        if (!fnd::file::exists(MosquittoDaemon::kProgram)) GTEST_SKIP() << "no mosquitto";
        bundleSettings_ = fnd::Bundle::main().settings();
        startService();
        if (HasFatalFailure()) return;
        settings_ = work_.file("settings.json");
        ASSERT_TRUE(fnd::file::writeAtomic(settings_, fnd::Bundle::main().settings().dump()));
    }
    void TearDown() override {
        programs_.clear();
        service_.reset();
        if (!bundleSettings_.is_null()) fnd::Bundle::main().overrideSettings(bundleSettings_);
        AppTest::TearDown();
    }

    // The service with its broker, on the ports given (free ones for 0).
    void startService(int port = 0, int brokerPort = 0) {
        demo::DemoService::Options options;
        options.folder = work_.file("service");
        options.data = fnd::Bundle::main().path() + "/demo";
        options.chat = true;
        options.replyDelay = {1, 1};
        options.port = port;
        options.brokerPort = brokerPort;
        std::string error;
        service_ = demo::DemoService::start(options, error);
        ASSERT_TRUE(service_) << error;
    }
    // Stops the service and starts it again where the programs' settings say it is.
    void restartService() {
        const int port = service_->port(), brokerPort = service_->brokerPort();
        service_.reset();
        startService(port, brokerPort);
        if (HasFatalFailure()) return;
        ASSERT_EQ(service_->port(), port);
        ASSERT_EQ(service_->brokerPort(), brokerPort);
    }

    // A program with its own home, whose photo album holds a demo picture.
    Program& newProgram(const std::string& name) {
        auto p = std::make_unique<Program>(
            Program{.home = work_.file(name),
                    .child = nullptr,
                    .window = ProgramWindow({.patienceSeconds = kPatienceSeconds,
                                             .clickRetrySeconds = kPatienceSeconds / 4,
                                             .failurePrefix = "zorvan-demo-journey"})});
        fnd::file::createDirectories(p->home + "/Photos");
        fnd::file::writeAtomic(
            p->home + "/Photos/cover.jpg",
            *fnd::file::read(fnd::Bundle::main().path() + "/demo/pictures/person-1003.jpg"));
        programs_.push_back(std::move(p));
        // Two programs' windows overlap on the display: the one looked at goes on top.
        if (programs_.size() > 1)
            for (auto& each : programs_)
                each->window.setRaise(true);
        return *programs_.back();
    }

    // Starts the program past the intro pages; waits for its window and the home screen's tiles.
    // `zone`: the device's time zone (TZ), the system's when empty.
    void start(Program& p, const std::vector<std::string>& extraArgs = {},
               const std::string& zone = "") {
        std::vector<std::string> args{ZORVAN_PROGRAM, "--home", p.home, "--skip-intro"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        std::map<std::string, std::string> env{{"DISPLAY", SuiteXvfb::display()},
                                               {"ZORVAN_SETTINGS", settings_}};
        if (!zone.empty()) env["TZ"] = zone;
        p.child = std::make_unique<ChildProgram>(args, env);
        ASSERT_TRUE(p.child->started());
        p.window.setPid(p.child->pid());
        ASSERT_TRUE(eventually([&] { return !p.window.find().empty(); }, kPatienceSeconds))
            << "no window";
        ASSERT_TRUE(shows(p, homePage, "home")) << "the home screen never showed";
    }
    void stop(Program& p) {
        p.child->signal(SIGTERM);
        EXPECT_EQ(p.child->finish(kPatienceSeconds), 0);
        p.child.reset();
    }

    gfx::ImagePtr capture(Program& p) { return p.window.capture(); }
    // The capture once the window is still and the condition holds of it; nullptr on time-out,
    // the last capture kept under `name` for the failure's message.
    gfx::ImagePtr settled(Program& p, const std::function<bool(const gfx::Image&)>& condition,
                          const std::string& name = "unsettled") {
        return p.window.settled(condition, name);
    }
    // A capture of which the condition holds, settled or not (the home carousel moves on by
    // itself).
    bool shows(Program& p, const std::function<bool(const gfx::Image&)>& condition,
               const std::string& name) {
        return p.window.shows(condition, name) != nullptr;
    }
    // The home tab: its first tile in the demo's blue, under the carousel.
    static bool homePage(const gfx::Image& shot) {
        return at(shot, 25, 453, {59, 140, 230}, 30) && at(shot, 320, 1060, kWhite, 30);
    }
    void click(Program& p, int x, int y) { ASSERT_EQ(p.window.clickAt(x, y), 0); }
    gfx::ImagePtr clickUntil(Program& p, int x, int y,
                             const std::function<bool(const gfx::Image&)>& shown,
                             const std::string& name, bool settle = true) {
        return p.window.clickUntil({float(x), float(y)}, shown, name,
                                   settle ? ProgramWindow::Settle::Yes : ProgramWindow::Settle::No);
    }
    // Clicks into a field and types there.
    void typeAt(Program& p, int x, int y, const std::string& text, int erase = 0) {
        ASSERT_EQ(ProgramWindow::xdotool({"windowfocus", "--sync", p.window.id()}), 0);
        click(p, x, y);
        if (erase > 0) {
            ASSERT_EQ(
                ProgramWindow::xdotool({"key", "--repeat", std::to_string(erase), "BackSpace"}), 0);
        }
        ASSERT_EQ(ProgramWindow::xdotool({"type", "--delay", "5", text}), 0);
    }
    bool called(const std::string& path, std::size_t times = 1) {
        return eventually([&] { return service_->stub().count(path) >= times; }, kPatienceSeconds);
    }

    // Registers a phone number through the service, as another device would.
    std::string registerElsewhere(const std::string& phone, const std::string& password) {
        Json param = {{"phone", phone},
                      {"pwd", password},
                      {"verify_code", service_->signInCode()},
                      {"role", "model"},
                      {"app_name", "zorvan"}};
        auto envelope = request_envelope::build(param);
        if (!envelope) return "";
        net::Response r = request_envelope::post(
            service_->stub().server().baseUrl() + "/account-host/app/reg.php", *envelope,
            request_envelope::Posting::Multipart, 10);
        auto answer = fnd::json::parse(r.body).value_or(Json());
        if (fnd::json::text(fnd::json::member(answer, "data"), "code") != "1") return "";
        return storeText("select user_id from accounts where phone = ?", {phone});
    }
    // The Mine tab of a signed-in user, model or photographer: the settings gear in its bar, the
    // grey band under the bar and the header's white.
    static bool minePage(const gfx::Image& shot) {
        return at(shot, 575, 84, {102, 102, 102}, 4) && at(shot, 320, 140, {238, 235, 235}) &&
               at(shot, 240, 236, kWhite);
    }
    static bool signInPage(const gfx::Image& shot) {
        return at(shot, 320, 900, kPageGrey, 0) && at(shot, 100, 413, kButtonGrey, 0);
    }
    // Signs in on the Mine tab's sign-in page; waits for the home tab it goes back to.
    void signIn(Program& p, const std::string& phone, const std::string& password) {
        ASSERT_TRUE(clickUntil(p, 560, 1090, signInPage, "sign-in")) << "no sign-in page";
        typeAt(p, 320, 213, phone);
        typeAt(p, 320, 303, password);
        const auto before = service_->stub().count("/app/login.php");
        click(p, 320, 413);
        ASSERT_TRUE(called("/app/login.php", before + 1));
        ASSERT_TRUE(shows(p, homePage, "signed-in")) << "not signed in";
    }
    // From the home tab: the search page, the keyword typed and searched for; waits for the
    // result list.
    void search(Program& p, const std::string& keyword) {
        click(p, 240, 1090);
        ASSERT_TRUE(clickUntil(
            p, 510, 84, [](const gfx::Image& s) { return at(s, 320, 1000, kPageGrey, 0); },
            "search"));
        const auto before = service_->stub().count("/mobile_app/event/search.php");
        typeAt(p, 300, 84, keyword);
        ASSERT_EQ(ProgramWindow::xdotool({"key", "Return"}), 0);
        ASSERT_TRUE(called("/mobile_app/event/search.php", before + 1));
        ASSERT_TRUE(settled(
            p,
            [](const gfx::Image& s) {
                return at(s, 320, 480, kWhite) && at(s, 320, 700, kPageGrey);
            },
            "results"))
            << "no single result";
    }
    // Taps the first result; waits for the card and says whose it is.
    std::string openFirstResult(Program& p) {
        const auto before = service_->stub().count("/mobile_app/event/get_detail_info.php");
        auto asked = [&](const gfx::Image&) {
            return service_->stub().count("/mobile_app/event/get_detail_info.php") > before;
        };
        // The card's pictures keep moving: not awaited settled.
        if (!clickUntil(p, 400, 300, asked, "card-asked", false)) return "";
        // Another person's card has its pink chat (and booking) buttons along the bottom; a
        // card's pictures keep moving, so it is not awaited settled.
        auto card = [](const gfx::Image& s) {
            for (int x = 0; x < 640; ++x)
                if (at(s, x, 1085, kTitlePink)) return true;
            return false;
        };
        if (!shows(p, card, "card")) return "";
        return service_->stub().calls("/mobile_app/event/get_detail_info.php").back().text("v_id");
    }
    // From a card, by its chat button: the chat screen, a text typed and sent.
    void chatFromCard(Program& p, int x, int y, const std::string& text) {
        ASSERT_TRUE(clickUntil(
            p, x, y, [](const gfx::Image& s) { return at(s, 320, 600, kChatGrey); }, "chat"));
        sendText(p, text);
    }
    void sendText(Program& p, const std::string& text) {
        const auto before = service_->stub().count("/sendserver.cgi");
        typeAt(p, 270, 1092, text);
        ASSERT_EQ(ProgramWindow::xdotool({"key", "Return"}), 0);
        ASSERT_TRUE(called("/sendserver.cgi", before + 1));
    }

    std::string storeText(const char* sql, std::initializer_list<demo::StoreValue> values) {
        auto lock = service_->store().db().lock();
        demo::StoreQuery q(service_->store().db(), sql, values);
        return q.next() ? q.text(0) : "";
    }
    std::int64_t storeCount(const char* sql, std::initializer_list<demo::StoreValue> values) {
        auto lock = service_->store().db().lock();
        demo::StoreQuery q(service_->store().db(), sql, values);
        return q.next() ? q.integer(0) : -1;
    }

    TempDir work_;
    Json bundleSettings_;
    std::unique_ptr<demo::DemoService> service_;
    std::string settings_;
    std::vector<std::unique_ptr<Program>> programs_;
};

TEST_F(DemoJourneyTest, ANewNumberRegistersEditsItsCardAndStaysSignedInWithTheEditAfterARestart) {
    Program& a = newProgram("a");
    start(a);
    if (HasFatalFailure()) return;
    const std::string phone = "13912340001";

    // Registration: the number, the printed code, the agreement; then the password twice.
    ASSERT_TRUE(clickUntil(a, 560, 1090, signInPage, "sign-in"));
    click(a, 530, 514);
    ASSERT_TRUE(settled(
        a, [](const gfx::Image& s) { return at(s, 430, 195, kPink); }, "register"));
    typeAt(a, 240, 213, phone);
    click(a, 490, 213);
    ASSERT_TRUE(called("/mobile_app/event/sent_verify_code.php"));
    typeAt(a, 240, 303, service_->signInCode());
    click(a, 57, 507);
    click(a, 320, 413);
    ASSERT_TRUE(called("/mobile_app/event/verify_phone_code.php"));
    ASSERT_TRUE(settled(
        a,
        [](const gfx::Image& s) {
            return at(s, 430, 195, kWhite) && at(s, 100, 413, kButtonGrey) &&
                   at(s, 320, 900, kPageGrey);
        },
        "password"));
    typeAt(a, 320, 213, "pass-1234");
    typeAt(a, 320, 303, "pass-1234");
    click(a, 320, 413);

    // The identity: photographer, confirmed. Registration then signs in and opens the editor.
    ASSERT_TRUE(settled(
        a, [](const gfx::Image& s) { return at(s, 180, 470, kPink) && at(s, 460, 470, kPink); },
        "identity"));
    click(a, 460, 540);
    ASSERT_TRUE(settled(
        a, [](const gfx::Image& s) { return at(s, 100, 500, kAlertBox); }, "confirm"));
    click(a, 185, 640);
    ASSERT_TRUE(called("/app/reg.php"));
    auto editor = [](const gfx::Image& s) {
        return at(s, 290, 200, {220, 220, 220}) && at(s, 590, 84, {250, 250, 250}, 255);
    };
    auto unedited = settled(a, editor, "editor");
    ASSERT_TRUE(unedited) << "the card editor never opened";
    const std::string userId = storeText("select user_id from accounts where phone = ?", {phone});
    ASSERT_FALSE(userId.empty());
    EXPECT_EQ(storeText("select role from people where user_id = ?", {userId}), "photographer");

    // The name: its page, erased and typed, saved back to the editor.
    click(a, 320, 463);
    ASSERT_TRUE(settled(
        a,
        [](const gfx::Image& s) {
            return at(s, 320, 500, {238, 238, 238}) && at(s, 320, 220, kWhite);
        },
        "name"));
    typeAt(a, 320, 193, "Lin Yu", 12);
    click(a, 590, 84);
    ASSERT_TRUE(settled(
        a, [&](const gfx::Image& s) { return editor(s) && countMismatches(s, *unedited) > 0; },
        "named"));

    // The cover, from the album, cropped and uploaded.
    click(a, 110, 897);
    ASSERT_TRUE(settled(
        a, [](const gfx::Image& s) { return at(s, 320, 940, kAlertBox); }, "sheet"));
    click(a, 320, 884);
    ASSERT_TRUE(settled(
        a, [&](const gfx::Image& s) { return at(s, 200, 84, kPickerBar, 4) && !editor(s); },
        "albums"));
    click(a, 200, 173);
    ASSERT_TRUE(settled(
        a,
        [&](const gfx::Image& s) {
            return at(s, 200, 84, kPickerBar, 4) && !editor(s) && !at(s, 80, 210, kWhite, 10);
        },
        "album"));
    click(a, 80, 210);
    ASSERT_TRUE(settled(
        a,
        [](const gfx::Image& s) { return at(s, 10, 1000, kBlack) && at(s, 600, 1080, kTitlePink); },
        "crop"));
    click(a, 554, 1091);
    ASSERT_TRUE(called("/mobile_app/upload/upload_cover.php"));
    ASSERT_TRUE(settled(
        a, [&](const gfx::Image& s) { return editor(s) && !at(s, 40, 830, kAlertBox); }, "covered"))
        << "the cover never showed";

    // Saved: the notice, and the store keeps the name.
    click(a, 590, 84);
    ASSERT_TRUE(called("/mobile_app/user/edit_user_post.php"));
    ASSERT_TRUE(settled(
        a, [](const gfx::Image& s) { return at(s, 320, 520, kAlertBox); }, "saved"));
    EXPECT_EQ(storeText("select nickname from people where user_id = ?", {userId}), "Lin Yu");
    click(a, 320, 640);

    // The Mine tab names the user; the own card shows the edit.
    auto mine = clickUntil(a, 560, 1090, minePage, "mine");
    ASSERT_TRUE(mine);
    mine->writePNG(screenPath("zorvan-demo-journey-mine.png"));
    const auto cards = service_->stub().count("/mobile_app/event/get_detail_info.php");
    click(a, 320, 248);
    ASSERT_TRUE(called("/mobile_app/event/get_detail_info.php", cards + 1));
    auto ownCard = settled(
        a, [&](const gfx::Image& s) { return countMismatches(s, *mine) > 1000; }, "own-card");
    ASSERT_TRUE(ownCard);
    ownCard->writePNG(screenPath("zorvan-demo-journey-own-card.png"));

    // After a restart: still signed in (no sign-in page), the same Mine tab and own card.
    stop(a);
    start(a);
    if (HasFatalFailure()) return;
    auto mineAgain = clickUntil(a, 560, 1090, minePage, "mine-again");
    ASSERT_TRUE(mineAgain) << "signed out by the restart";
    std::string first;
    EXPECT_EQ(countMismatches(*mineAgain, *mine, &first), 0) << "first at " << first;
    click(a, 320, 248);
    ASSERT_TRUE(called("/mobile_app/event/get_detail_info.php", cards + 2));
    auto ownCardAgain = settled(
        a, [&](const gfx::Image& s) { return countMismatches(s, *ownCard) == 0; },
        "own-card-again");
    EXPECT_TRUE(ownCardAgain) << "the own card changed across the restart";
}

TEST_F(DemoJourneyTest, ASearchOpensThePersonTappedWhoIsFollowedAndAnswersAChat) {
    const std::string phone = "13900005555";
    const std::string userId = registerElsewhere(phone, "pass-5555");
    ASSERT_FALSE(userId.empty());
    Program& a = newProgram("a");
    start(a);
    if (HasFatalFailure()) return;
    signIn(a, phone, "pass-5555");
    if (HasFatalFailure()) return;

    // The one person the keyword names in the store is the card that opens.
    const std::string wanted =
        storeText("select user_id from people where nickname like '%Mia%'", {});
    ASSERT_EQ(storeCount("select count(*) from people where nickname like '%Mia%'", {}), 1);
    search(a, "Mia");
    if (HasFatalFailure()) return;
    EXPECT_EQ(openFirstResult(a), wanted);

    // Followed: the store keeps it for this user, and the button changes.
    ASSERT_TRUE(settled(
        a, [](const gfx::Image& s) { return at(s, 262, 700, kTitlePink); }, "mia"))
        << "no follow button";
    click(a, 310, 708);
    EXPECT_TRUE(eventually(
        [&] {
            return storeCount("select count(*) from follows where follower = ? and followed = ?",
                              {userId, wanted}) == 1;
        },
        kPatienceSeconds));
    EXPECT_TRUE(settled(
        a, [](const gfx::Image& s) { return at(s, 262, 700, kWhite); }, "followed"));

    // The chat: the text sent shows in its pink bubble, the demo person's answer beneath it.
    chatFromCard(a, 320, 1085, "hello");
    if (HasFatalFailure()) return;
    auto answered = settled(
        a,
        [](const gfx::Image& s) { return at(s, 405, 270, kSentPink) && at(s, 300, 430, kWhite); },
        "answered");
    ASSERT_TRUE(answered) << "no answer came";
    answered->writePNG(screenPath("zorvan-demo-journey-answered.png"));
    // Delivered and acknowledged: nothing is kept for the user any more.
    EXPECT_TRUE(eventually([&] { return service_->relay().kept(userId).empty(); }));
}

// What the microphone hears: raw 16-bit mono PCM at 16 kHz, a voice-like rising and falling
// tone for a few seconds.
std::string spokenPcm(double seconds) {
    constexpr int kRate = 16000;
    std::string pcm;
    const int samples = int(seconds * kRate);
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / kRate;
        const double loudness = 0.5 + 0.5 * std::sin(2 * M_PI * 3 * t);
        const auto v = std::int16_t(9000 * loudness * std::sin(2 * M_PI * (180 + 40 * t) * t));
        pcm.push_back(char(v & 0xff));
        pcm.push_back(char((v >> 8) & 0xff));
    }
    return pcm;
}

// The first hold of the voice button records and sends: the bubble ends sent, with the voice's
// length beside it and no failure mark; the demo person receives a voice that plays for as
// long as it was held, and answers it.
TEST_F(DemoJourneyTest, TheFirstHoldOfTheVoiceButtonSendsTheVoiceWithItsLength) {
    const std::string phone = "13900007777";
    const std::string userId = registerElsewhere(phone, "pass-7777");
    ASSERT_FALSE(userId.empty());
    const std::string microphone = work_.file("spoken.pcm");
    ASSERT_TRUE(fnd::file::writeAtomic(microphone, spokenPcm(8)));
    Program& a = newProgram("a");
    start(a, {"--microphone", microphone});
    if (HasFatalFailure()) return;
    signIn(a, phone, "pass-7777");
    if (HasFatalFailure()) return;
    search(a, "Mia");
    if (HasFatalFailure()) return;
    const std::string mia = openFirstResult(a);
    ASSERT_FALSE(mia.empty());
    ASSERT_TRUE(clickUntil(
        a, 320, 1085, [](const gfx::Image& s) { return at(s, 320, 600, kChatGrey); }, "chat"));
    // The bar's left button turns it to the hold-to-talk button; a single hold, then release.
    const auto before = service_->stub().count("/sendserverpic.cgi");
    auto typing = capture(a);
    ASSERT_TRUE(typing);
    const gfx::Rgba8 field = typing->pixel(300, 1092);
    ASSERT_TRUE(clickUntil(
        a, 42, 1092, [&](const gfx::Image& s) { return !(s.pixel(300, 1092) == field); },
        "voice-mode"));
    ASSERT_EQ(ProgramWindow::xdotool({"mousemove", "--window", a.window.id(), "300", "1092",
                                      "mousedown", "1", "sleep", "2.5", "mouseup", "1"}),
              0);
    ASSERT_TRUE(called("/sendserverpic.cgi", before + 1)) << "the first hold sent no voice";

    // The partner's side: a voice message kept for the demo person, whose file plays for about
    // as long as the button was held.
    std::string body;
    ASSERT_TRUE(eventually(
        [&] {
            body = storeText("select body from messages where recipient = ? and sender = ?",
                             {mia, userId});
            return !body.empty();
        },
        kPatienceSeconds))
        << "the demo person received nothing";
    const Json message = fnd::json::parse(body).value_or(Json());
    EXPECT_EQ(fnd::json::text(message, "media_type"), "sound");
    const std::string address = fnd::json::text(message, "file_url");
    const std::string name = address.substr(address.find_last_of('/') + 1);
    std::string voice;
    {
        auto lock = service_->store().db().lock();
        demo::StoreQuery q(service_->store().db(), "select bytes from uploads where name = ?",
                           {name});
        if (q.next()) voice = q.text(0);
    }
    const std::string heard = work_.file(name);
    ASSERT_TRUE(fnd::file::writeAtomic(heard, voice)) << address;
    const float seconds = PlayerManager::getTimeFromFilePath(heard);
    EXPECT_GT(seconds, 1.7f);
    EXPECT_LT(seconds, 4.0f);

    // What the user sees: the own pink voice bubble, its length in grey to its left and no red
    // failure mark there; the demo person's answer beneath it.
    auto sent = settled(
        a,
        [](const gfx::Image& s) {
            return at(s, 450, 230, kSentPink) && anyIn(s, {325, 225, 40, 40}, isLabelGrey) &&
                   !anyIn(s, {250, 200, 140, 95}, isFailureRed) &&
                   anyIn(s, {200, 320, 1, 300},
                         [](gfx::Rgba8 p) { return p.r == 255 && p.g == 255 && p.b == 255; });
        },
        "voice-sent");
    ASSERT_TRUE(sent) << "the voice bubble never showed sent with its length and the answer";
    sent->writePNG(screenPath("zorvan-demo-journey-voice-sent.png"));
}

// The bubbles of a chat screen from top to bottom: "P" for an own pink one (right), "W" for a
// white one of the partner (left); bubbles of one kind next to each other count once.
std::string bubbleOrder(const gfx::Image& shot) {
    std::string order;
    char last = 0;
    for (int y = 140; y < 1040; ++y) {
        char kind = 0;
        bool pink = false;
        for (int x = 380; x < 520 && !pink; ++x)
            pink = at(shot, x, y, kSentPink);
        if (pink)
            kind = 'P';
        else if (at(shot, 200, y, kWhite, 0))
            kind = 'W';
        if (kind && kind != last) order += kind;
        if (kind) last = kind;
    }
    return order;
}

// On a device west of the service's zone the conversation keeps its order across a restart:
// each answer stays beneath the text it answers. Answers that came while the conversation was
// open are read: the list shows no unread count for it.
TEST_F(DemoJourneyTest, AConversationKeepsItsOrderAcrossARestartInAnotherTimeZone) {
    const std::string phone = "13900007772";
    ASSERT_FALSE(registerElsewhere(phone, "pass-7772").empty());
    const std::string zone = "America/New_York";
    Program& a = newProgram("a");
    start(a, {}, zone);
    if (HasFatalFailure()) return;
    signIn(a, phone, "pass-7772");
    if (HasFatalFailure()) return;
    search(a, "Mia");
    if (HasFatalFailure()) return;
    ASSERT_FALSE(openFirstResult(a).empty());
    auto answered = [](const std::string& order) {
        return [order](const gfx::Image& s) { return bubbleOrder(s) == order; };
    };
    chatFromCard(a, 320, 1085, "hello");
    if (HasFatalFailure()) return;
    auto first = settled(a, answered("PW"), "first-answer");
    ASSERT_TRUE(first) << "no answer came: " << bubbleOrder(*capture(a));
    sendText(a, "again");
    if (HasFatalFailure()) return;
    auto live = settled(a, answered("PWPW"), "second-answer");
    ASSERT_TRUE(live) << "no second answer came";
    live->writePNG(screenPath("zorvan-demo-journey-zone-live.png"));

    stop(a);
    start(a, {}, zone);
    if (HasFatalFailure()) return;
    auto again = clickUntil(
        a, 400, 1090, [](const gfx::Image& s) { return !at(s, 320, 170, kPageGrey); },
        "list-again");
    ASSERT_TRUE(again);
    again->writePNG(screenPath("zorvan-demo-journey-zone-list.png"));
    // The conversation on top has no red count on its picture; the welcome below still has one.
    EXPECT_FALSE(anyIn(*again, {90, 140, 40, 40}, isFailureRed)) << "answers counted unread";
    EXPECT_TRUE(anyIn(*again, {90, 280, 40, 40}, isFailureRed));
    auto reopened = clickUntil(a, 320, 200, answered("PWPW"), "reopened");
    if (!reopened) {
        auto shot = capture(a);
        ASSERT_TRUE(shot);
        shot->writePNG(screenPath("zorvan-demo-journey-zone-reopened.png"));
        FAIL() << "after the restart the order is " << bubbleOrder(*shot);
    }
    reopened->writePNG(screenPath("zorvan-demo-journey-zone-reopened.png"));
}

TEST_F(DemoJourneyTest, AMessageReachesASecondInstanceStartedLaterAndThenLive) {
    const std::string phoneA = "13900006661", phoneB = "13900006662";
    ASSERT_FALSE(registerElsewhere(phoneA, "pass-6661").empty());
    const std::string userB = registerElsewhere(phoneB, "pass-6662");
    ASSERT_FALSE(userB.empty());
    Program& a = newProgram("a");
    start(a);
    if (HasFatalFailure()) return;
    signIn(a, phoneA, "pass-6661");
    if (HasFatalFailure()) return;

    // B's registered name ends in its number's last digits.
    search(a, "6662");
    if (HasFatalFailure()) return;
    ASSERT_EQ(openFirstResult(a), userB);
    // A new model's card, its chat button beside the booking one.
    chatFromCard(a, 467, 1085, "first");
    if (HasFatalFailure()) return;
    // B runs nowhere: the message is kept for it.
    EXPECT_TRUE(
        eventually([&] { return service_->relay().kept(userB).size() == 1; }, kPatienceSeconds));

    Program& b = newProgram("b");
    start(b);
    if (HasFatalFailure()) return;
    auto before = settled(
        b, [](const gfx::Image&) { return true; }, "b-home");
    ASSERT_TRUE(before);
    signIn(b, phoneB, "pass-6662");
    if (HasFatalFailure()) return;
    // Delivered once B's chat connection is up, and acknowledged by it.
    EXPECT_TRUE(eventually([&] { return service_->relay().kept(userB).empty(); }, kPatienceSeconds))
        << "the kept message never reached the second instance";
    auto list = clickUntil(
        b, 400, 1090, [](const gfx::Image& s) { return !at(s, 320, 170, kPageGrey); }, "b-list");
    ASSERT_TRUE(list);
    list->writePNG(screenPath("zorvan-demo-journey-second-list.png"));

    // Live: a second text reaches B while it runs.
    sendText(a, "second");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(eventually(
        [&] {
            return service_->relay().kept(userB).empty() &&
                   storeCount("select count(*) from messages where recipient = ?", {userB}) == 0;
        },
        kPatienceSeconds));
    auto live = settled(
        b, [&](const gfx::Image& s) { return countMismatches(s, *list) > 0; }, "b-live");
    ASSERT_TRUE(live) << "the second instance showed nothing new";
    live->writePNG(screenPath("zorvan-demo-journey-second-live.png"));
}

TEST_F(DemoJourneyTest, AServiceRestartWhileTheProgramRunsKeepsTheUserSignedInAndChatWorking) {
    const std::string phone = "13900007771";
    const std::string userId = registerElsewhere(phone, "pass-7771");
    ASSERT_FALSE(userId.empty());
    Program& a = newProgram("a");
    start(a);
    if (HasFatalFailure()) return;
    signIn(a, phone, "pass-7771");
    if (HasFatalFailure()) return;

    restartService();
    if (HasFatalFailure()) return;
    // Still signed in: the Mine tab (its header right of the longer registered name), not the
    // sign-in page.
    auto signedInMine = [](const gfx::Image& s) {
        return at(s, 560, 375, {252, 44, 101}) && at(s, 420, 236, kWhite);
    };
    ASSERT_TRUE(clickUntil(a, 560, 1090, signedInMine, "mine-after-restart"))
        << "signed out by the service's restart";

    // Requests reach the new service, and the chat connection finds its broker again: a text
    // sent is answered in the window, and the answer is acknowledged.
    const std::string wanted =
        storeText("select user_id from people where nickname like '%Mia%'", {});
    search(a, "Mia");
    if (HasFatalFailure()) return;
    ASSERT_EQ(openFirstResult(a), wanted);
    ASSERT_TRUE(settled(
        a, [](const gfx::Image& s) { return at(s, 262, 700, kTitlePink); }, "mia-after-restart"));
    chatFromCard(a, 320, 1085, "hello");
    if (HasFatalFailure()) return;
    auto answered = settled(
        a,
        [](const gfx::Image& s) { return at(s, 405, 270, kSentPink) && at(s, 300, 430, kWhite); },
        "answered-after-restart");
    ASSERT_TRUE(answered) << "no answer came after the restart";
    answered->writePNG(screenPath("zorvan-demo-journey-answered-after-restart.png"));
    EXPECT_TRUE(
        eventually([&] { return service_->relay().kept(userId).empty(); }, kPatienceSeconds));
}

}  // namespace
}  // namespace zorvan::testing
