#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zorvan {

// The background work of the cache pages. Each call runs on a queue of its own and hands its
// result to the main queue; what `done` captures lives until it has run there, so a page that
// is closed meanwhile is still updated (and then released) on the main thread.
namespace cache_folder_work {

// Measures the folders (see my_set_view_control::fileSizeForDir), then calls `done` with one
// size per folder on the main queue.
void measure(std::vector<std::string> folders, std::function<void(std::vector<double>)> done);
// Empties the folder on a new "set_clear_cache" queue (see my_set_view_control::remove_info_dir),
// then calls `done` on the main queue.
void clear(std::string folder, std::function<void()> done);

}  // namespace cache_folder_work

}  // namespace zorvan
