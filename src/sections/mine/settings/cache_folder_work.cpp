/*
 * Runs the cache pages' folder measuring and clearing off the main thread. Each call uses a named
 * serial queue and hands its result back through async_main.
 */
#include "sections/mine/settings/cache_folder_work.h"

#include "fnd/dispatch.h"
#include "sections/mine/settings/my_set_view_control.h"

namespace zorvan::cache_folder_work {

void measure(std::vector<std::string> folders, std::function<void(std::vector<double>)> done) {
    auto queue = fnd::dispatch::serial("file_size_for_dir");
    // The folders and the callback are moved into the task, so the background task owns its own
    // copies.
    queue->async([folders = std::move(folders), done = std::move(done)]() mutable {
        auto sizes = my_set_view_control::fileSizeForDir(folders);
        fnd::dispatch::async_main(
            [done = std::move(done), sizes = std::move(sizes)] { done(sizes); });
    });
}

void clear(std::string folder, std::function<void()> done) {
    auto queue = fnd::dispatch::serial("set_clear_cache");
    // The task captures its own queue, which keeps the queue alive until the main-queue step drops
    // it.
    queue->async([queue, folder = std::move(folder), done = std::move(done)]() mutable {
        my_set_view_control::remove_info_dir(folder);
        // The queue is let go on the main queue, after its own task has finished.
        fnd::dispatch::async_main([queue = std::move(queue), done = std::move(done)]() mutable {
            queue.reset();
            done();
        });
    });
}

}  // namespace zorvan::cache_folder_work
