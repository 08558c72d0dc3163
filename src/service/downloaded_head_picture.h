#pragma once

#include <string>

#include "gfx/image.h"

namespace zorvan {

// The head picture of the address as downloaded into the web pictures folder, or nullptr when
// there is no such file (or the address makes no safe file name). The last pictures read stay
// decoded in memory while their file is unchanged, so the reload that every picture arrival
// brings redraws the rows without decoding each picture again. Safe on any thread.
gfx::ImagePtr downloaded_head_picture(const std::string& url);

// Whether the address has no downloaded file yet and may be asked for.
bool head_picture_missing(const std::string& url);

}  // namespace zorvan
