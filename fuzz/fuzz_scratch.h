#pragma once

#include <string>
#include <string_view>

// A private application home for one fuzzing process: made on first use under the system's
// temporary folder and removed when the process ends, so targets that read stored files or
// unpack archives never touch a real home.
namespace zorvan::fuzz {

// The home's path; the application's sandbox is moved there on first use.
const std::string& scratchHome();

// Writes the bytes to a file of that name in the home and returns its path.
std::string writeScratchFile(const std::string& name, std::string_view bytes);

}  // namespace zorvan::fuzz
