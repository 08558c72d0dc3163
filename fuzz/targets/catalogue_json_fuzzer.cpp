// The JSON catalogue readers of the in-house service library (decorations, frames, puzzles,
// beauty classes, custom words): each given its answer as it fetches it.
#include <functional>
#include <nlohmann/json.hpp>

#include "catalogue_reader.h"

using zorvan::HttpOperator;
using Reader = std::function<void(HttpOperator&, const std::string&)>;

// Fourteen readers: readCatalogue takes the first byte modulo the array's size, so a first byte of
// 15 picks index 1, the camera frame reader. Each reader gets the loopback server's base plus
// "/catalogue". Adding, removing or reordering entries changes which reader each kept corpus file
// reaches.
static const Reader kReaders[] = {
    [](HttpOperator& op, const std::string& url) { op.translateDecorateJSON(url); },
    [](HttpOperator& op, const std::string& url) { op.translate_drosk_camera_frame_JSON(url); },
    [](HttpOperator& op, const std::string& url) { op.translate_drosk_camera_heka_JSON(url); },
    [](HttpOperator& op, const std::string& url) {
        op.translate_drosk_camera_puzz_template_json(url);
    },
    [](HttpOperator& op, const std::string& url) {
        op.translate_beauty_decorate_classified_not_check_JSON(url);
    },
    [](HttpOperator& op, const std::string& url) {
        op.translate_beauty_decorate_class_not_check_JSON(url);
    },
    [](HttpOperator& op, const std::string& url) {
        op.translate_onekey_beauty_class_not_check_JSON(url);
    },
    [](HttpOperator& op, const std::string& url) { op.translate_velnor_2_0_0_fram_json(url); },
    [](HttpOperator& op, const std::string& url) { op.translate_beauty_decorate_class_2_2_0(url); },
    [](HttpOperator& op, const std::string& url) { op.translate_drosk_camera_frame_new_JSON(url); },
    [](HttpOperator& op, const std::string& url) {
        op.translate_beauty_decorate_classified_not_check_new_JSON(url);
    },
    [](HttpOperator& op, const std::string& url) {
        op.translate_beauty_decorate_class_not_check_new_JSON(url);
    },
    [](HttpOperator& op, const std::string& url) { op.translate_custom_word_json(url); },
    [](HttpOperator& op, const std::string& url) { op.translate_common_json(url); },
};

// Always returns 0. An empty input returns before any reader runs, but the answering server is
// still made first.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The bytes after the first become the server's answer body, which the chosen reader fetches
    // itself through a shared HttpOperator.
    zorvan::fuzz::readCatalogue(data, size, kReaders);
    return 0;
}
