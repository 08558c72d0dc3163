#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gfx/image.h"

namespace zorvan {

// Where downloaded pictures live. Both the picture client and the image loader name files by
// this one rule, so a picture fetched by either is found by the other. Safe on any thread.
class local_picture {
  public:
    static constexpr const char* kChatFolder = "near_collision_img_support_dir";
    static constexpr const char* kWebFolder = "near_collision_img_web_support_dir";

    // The address with every "/" and then every ":" replaced by ".".
    static std::string name(const std::string& url);
    // The folder joined with the local picture name, or nullopt when the name is not a single
    // safe file name (an address can come from anyone).
    static std::optional<std::string> path(const std::string& folder, const std::string& url);
    // Full paths of the two Documents folders (not created here).
    static std::string chat_folder();
    static std::string web_folder();

    // The picture the bytes hold, or nullptr when they are no picture or one cut short. Bytes
    // after the end of the picture (trailers some cameras add) are ignored.
    static gfx::ImagePtr decode_whole(std::string_view bytes, float scale = 1);
    // Bytes worth keeping as a downloaded file: a picture that decodes.
    static bool is_picture(std::string_view bytes);
    // The same, or a voice recording (an Ogg stream or an MP3 file), which chat bubbles fetch
    // the same way.
    static bool is_picture_or_voice(std::string_view bytes);
};

}  // namespace zorvan
