/*
 * Converts chat text to its face form through Emoji::replace_content_with_face and memoises each
 * result by its stored text in one process-wide map behind a mutex.
 */
#include "sections/chat/bubble_face_cache.h"

#include <mutex>
#include <unordered_map>

#include "service/chat/Emoji.h"

namespace zorvan {

namespace {

struct FaceCache {
    std::mutex mutex;
    std::unordered_map<std::string, std::string> texts;
};

FaceCache& faceCache() {
    static FaceCache cache;
    return cache;
}

}  // namespace

std::string bubble_face_cache::face_form(const std::string& stored) {
    auto& cache = faceCache();
    {
        // The lock covers only the lookup, so the conversion below runs without holding it.
        std::lock_guard lock(cache.mutex);
        auto it = cache.texts.find(stored);
        if (it != cache.texts.end()) return it->second;
    }
    // When the conversion yields nothing, the stored text is kept and cached as its own face form.
    std::string shown = Emoji::replace_content_with_face(stored).value_or(stored);
    std::lock_guard lock(cache.mutex);
    // At kCapacity the whole map is emptied rather than one entry dropped. For example, the 2049th
    // distinct text clears the 2048 held and then starts the map with itself.
    if (cache.texts.size() >= kCapacity) cache.texts.clear();
    cache.texts.emplace(stored, shown);
    return shown;
}

std::size_t bubble_face_cache::size() {
    std::lock_guard lock(faceCache().mutex);
    return faceCache().texts.size();
}

void bubble_face_cache::clear() {
    std::lock_guard lock(faceCache().mutex);
    faceCache().texts.clear();
}

}  // namespace zorvan
