// Replays kept inputs through a fuzz target without the fuzzer: `fuzz_replay TARGET PATH...`,
// each path a file or a folder of files, each file handed to the named target once. The ordinary test run uses it to
// catch a regression on every corpus without fuzzing time.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Targets reach the text and web libraries, whose reports the sanitizer builds leave out.
#include "fnd/sanitizer_suppressions.h"

#include "fuzz_replay_targets.h"

namespace {

using OneInput = int (*)(const std::uint8_t*, std::size_t);

bool replay(OneInput oneInput, const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A copy of exactly the input's size, so a read past its end is caught by a sanitizer build.
    std::vector<std::uint8_t> input(bytes.begin(), bytes.end());
    oneInput(input.empty() ? nullptr : input.data(), input.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    OneInput oneInput = nullptr;
    if (argc > 1)
        for (const auto& target : kFuzzReplayTargets)
            if (std::string(target.name) == argv[1]) oneInput = target.oneInput;
    if (!oneInput) {
        std::fprintf(stderr, "usage: fuzz_replay TARGET FILE-OR-FOLDER...; targets:");
        for (const auto& target : kFuzzReplayTargets)
            std::fprintf(stderr, " %s", target.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::size_t replayed = 0;
    bool ok = true;
    for (int i = 2; i < argc; ++i) {
        std::filesystem::path root(argv[i]);
        std::error_code error;
        if (std::filesystem::is_directory(root, error)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root, error))
                if (entry.is_regular_file()) files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            for (const auto& file : files) {
                ok = replay(oneInput, file) && ok;
                ++replayed;
            }
        } else {
            ok = replay(oneInput, root) && ok;
            ++replayed;
        }
    }
    std::printf("%zu inputs replayed\n", replayed);
    if (replayed == 0) {
        std::fprintf(stderr, "no inputs found\n");
        return 1;
    }
    return ok ? 0 : 1;
}
