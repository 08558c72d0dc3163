#pragma once

#include <functional>
#include <string>

namespace zorvan {

// One payment check as both payment commands run it: the loading overlay over the key window
// for the whole check, the check on a new serial queue of the given name, then, on the main
// queue, the overlay removed and the status handed to `done`. Main thread only; `done` runs on
// the main thread and keeps what it captured alive until then.
class pay_verification {
  public:
    static void run(const std::string& queueName, std::function<std::string()> check,
                    std::function<void(const std::string& status)> done);
};

}  // namespace zorvan
