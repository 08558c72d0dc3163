#pragma once

#include <optional>
#include <string>

#include "gfx/image.h"

namespace zorvan {

// The head pictures of the friend list, kept in the chat pictures folder under the local
// picture name of their address. Safe on any thread.
namespace friend_head_picture {

// The file of the address, or nullopt for an empty address or one that makes no safe name.
std::optional<std::string> path(const std::string& url);
// The stored picture, or nullptr when there is none.
gfx::ImagePtr stored(const std::string& url);
enum class fetch_result {
    written,  // a new picture is in the file
    present,  // the file already held a readable picture; nothing was asked
    failed,   // no picture: no safe name, no answer, or not a whole picture
};
// Downloads the address and stores it when a whole picture of more than 1000 bytes came back
// with status 200. A stored file that does not decode (empty, cut short) counts as missing:
// it is removed and asked for again. Blocks: call it off the main thread.
fetch_result download(const std::string& url);

}  // namespace friend_head_picture

}  // namespace zorvan
