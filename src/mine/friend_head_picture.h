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
// Downloads the address and stores it when a whole picture of more than 1000 bytes came back
// with status 200; true when the file is there afterwards. Blocks: call it off the main thread.
bool download(const std::string& url);

}  // namespace friend_head_picture

}  // namespace zorvan
