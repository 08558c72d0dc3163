// Path pieces, numbers in texts and the effect opacity table.
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>

#include "fnd/format.h"
#include "kit/pictures/dealImagePart.h"

namespace zorvan {

namespace {

// The four opacity functions below share this one table, and each holds its lock for its whole
// body.
struct OpacityTable {
    std::mutex lock;
    std::map<std::string, float> values;
};

OpacityTable& opacities() {
    static OpacityTable table;
    return table;
}

// Keeps only the lowest 8 bits as two lowercase hex digits. For example, 300 (0x12c) gives "2c"
// and -1 gives "ff".
std::string lowByte(long long value) {
    return fnd::format("%02x", static_cast<unsigned>(value & 0xff));
}

}  // namespace

// Puts the table back to exactly these sixteen defaults, dropping any other names.
void dealImagePart::init_color() {
    static const std::pair<const char*, float> kEffects[] = {
        {"effect_film.png", 0.6f},    {"effect_dust.png", 0.5f},   {"effect_light.png", 0.7f},
        {"effect_grain.png", 0.55f},  {"effect_paper.png", 0.65f}, {"effect_leak.png", 0.8f},
        {"effect_rain.png", 0.5f},    {"effect_snow.png", 0.75f},  {"effect_bokeh.png", 0.85f},
        {"effect_scratch.png", 0.6f}, {"effect_haze.png", 0.7f},   {"effect_sun.png", 0.8f},
        {"effect_glow.png", 0.75f},   {"effect_stars.png", 0.65f}, {"effect_frost.png", 0.55f},
        {"effect_smoke.png", 0.85f},
    };
    OpacityTable& table = opacities();
    std::lock_guard<std::mutex> hold(table.lock);
    table.values.clear();
    for (const auto& [name, opacity] : kEffects)
        table.values[name] = opacity;
}

// Sets every name already present to 0.75. Before init_color the table is empty and this changes
// nothing.
void dealImagePart::re_init_color() {
    OpacityTable& table = opacities();
    std::lock_guard<std::mutex> hold(table.lock);
    for (auto& entry : table.values)
        entry.second = 0.75f;
}

// Only names already in the table change; unknown names are ignored rather than added.
void dealImagePart::replace_object_with_key(float opacity, const std::string& name) {
    OpacityTable& table = opacities();
    std::lock_guard<std::mutex> hold(table.lock);
    auto entry = table.values.find(name);
    if (entry != table.values.end()) entry->second = opacity;
}

// A name not in the table reads as fully opaque, 1.0.
float dealImagePart::return_color_toumin(const std::string& name) {
    OpacityTable& table = opacities();
    std::lock_guard<std::mutex> hold(table.lock);
    auto entry = table.values.find(name);
    return entry == table.values.end() ? 1.0f : entry->second;
}

// For example, "a/b/c.png" gives "c.png", and text with no slash comes back whole.
std::string dealImagePart::get_back_sub_dir(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Keeps the slash: "a/b/c.png" gives "/c.png". Text with no slash gives nullopt.
std::optional<std::string> dealImagePart::getFileNameFromTwoCD(
    const std::optional<std::string>& path) {
    if (!path) return std::nullopt;
    auto slash = path->rfind('/');
    if (slash == std::string::npos) return std::nullopt;
    return path->substr(slash);
}

std::optional<std::string> dealImagePart::getFileNameFromOneCD(
    const std::optional<std::string>& path) {
    return getSeperateNameFromFileNameByTwo_withCode(path, '/');
}

// Returns the last two parts with the separator in front of them. For example, "a/b/c.png" gives
// "/b/c.png". It needs two separators; a single one gives nullopt.
std::optional<std::string> dealImagePart::getSeperateNameFromFileNameByTwo_withCode(
    const std::optional<std::string>& text, char separator) {
    if (!text) return std::nullopt;
    auto last = text->rfind(separator);
    // A separator at index 0 has nothing before it, and last - 1 would wrap to npos.
    if (last == std::string::npos || last == 0) return std::nullopt;
    auto before = text->rfind(separator, last - 1);
    if (before == std::string::npos) return std::nullopt;
    return text->substr(before);
}

// Returns the first run of digits, cut to at most 99 characters. For example, "ab12c34" gives
// "12", and text without digits gives "".
std::string dealImagePart::getNumberFromString(const std::string& text) {
    auto start = text.find_first_of("0123456789");
    if (start == std::string::npos) return "";
    auto end = text.find_first_not_of("0123456789", start);
    std::string digits = text.substr(start, end == std::string::npos ? end : end - start);
    return digits.substr(0, 99);
}

// Text with no leading number reads as 0 and gives "00". For example, " -1x" gives "ff".
std::string dealImagePart::getFFfromStr(const std::string& text) {
    // The text's leading integer, as a number reader takes it: blanks, a sign, digits.
    return lowByte(std::strtoll(text.c_str(), nullptr, 10));
}

std::string dealImagePart::getFFfromInt(int value) {
    return lowByte(value);
}

// A null JSON value also counts as empty.
bool dealImagePart::isEmptyArray(const nlohmann::json& array) {
    return array.empty();
}

}  // namespace zorvan
