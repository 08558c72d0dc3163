// General helpers: the new-message sound and vibration and their settings.
#include <cmath>
#include <mutex>

#include "fnd/bundle.h"
#include "fnd/clock.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/user_defaults.h"
#include "kit/general_fun.h"
#include "media/audio_session.h"
#include "media/sound_player.h"
#include "media/system_sound.h"

namespace zorvan {

namespace {

constexpr const char* kShakeKey = "shake_setting";
constexpr const char* kSoundKey = "sound_setting";
constexpr const char* kTokenStaticKey = "kitrel_token_key_static";
constexpr const char* kAlertSound = "Voicemail.caf";

// Shared by every play_sys_sound call: the whole second of the last call, and the player, which is
// kept here so it outlives the call. The mutex guards both.
struct AlertState {
    std::mutex mutex;
    long long lastSecond = 0;
    std::unique_ptr<media::SoundPlayer> player;
};

AlertState& alertState() {
    static AlertState state;
    return state;
}

}  // namespace

// Turns vibration and sound on, overwriting any stored choice.
void general_fun::init_default_sound_setting() {
    auto& defaults = fnd::UserDefaults::standard();
    defaults.set(kShakeKey, 1);
    defaults.set(kSoundKey, 1);
}

// remote_notify_setting is 1 only when the stored token flag reads true.
nlohmann::json general_fun::return_tool_setting() {
    auto& defaults = fnd::UserDefaults::standard();
    return {{"msgvibrate", defaults.integer(kShakeKey)},
            {"msgsound", defaults.integer(kSoundKey)},
            {"remote_notify_setting", defaults.boolean(kTokenStaticKey) ? 1 : 0}};
}

// Writes both settings from info and synchronizes at once, so they are saved immediately.
void general_fun::set_sound_tool_info(const nlohmann::json& info) {
    auto& defaults = fnd::UserDefaults::standard();
    defaults.set(kShakeKey, fnd::json::intValue(info, "msgvibrate"));
    defaults.set(kSoundKey, fnd::json::intValue(info, "msgsound"));
    defaults.synchronize();
}

void general_fun::play_sys_sound(const nlohmann::json&) {
    AlertState& state = alertState();
    std::lock_guard lock(state.mutex);
    // Each call moves the stamp, and a call in the same whole second as the previous one is
    // dropped. Example: calls at 10.2 and 10.9 play once, but calls at 10.9 and 11.1 both play,
    // because the truncated seconds differ.
    auto now = static_cast<long long>(std::trunc(fnd::Clock::nowSeconds()));
    long long previous = state.lastSecond;
    state.lastSecond = now;
    if (now - previous < 1) return;

    auto& defaults = fnd::UserDefaults::standard();
    // Vibration does not depend on the sound setting, so it still happens with sound off.
    if (defaults.integer(kShakeKey) != 0) media::SystemSound::vibrate();
    if (defaults.integer(kSoundKey) == 0) return;
    auto path = fnd::Bundle::main().pathForResource(kAlertSound);
    auto bytes = path ? fnd::file::read(*path) : std::nullopt;
    // A missing or empty sound file ends the call after any vibration.
    if (!bytes || bytes->empty()) return;

    // A sound still playing is cut off before its player is replaced.
    if (state.player && state.player->isPlaying()) state.player->stop();
    state.player = std::make_unique<media::SoundPlayer>(kAlertSound, std::move(*bytes));
    state.player->setVolume(1.0f);
    state.player->prepareToPlay();
    state.player->play();
}

// Counted as silenced when the audio session reports no route name.
bool general_fun::silenced() {
    return media::AudioSession::currentRouteName().empty();
}

}  // namespace zorvan
