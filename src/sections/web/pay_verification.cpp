#include "sections/web/pay_verification.h"

#include "fnd/dispatch.h"
#include "kit/general_fun.h"
#include "ui/application.h"
#include "ui/window.h"

namespace zorvan {

void pay_verification::run(const std::string& queueName, std::function<std::string()> check,
                           std::function<void(const std::string& status)> done) {
    fnd::dispatch::async_main([] {
        if (auto window = ui::Application::shared().keyWindow())
            general_fun::showProgressView_in_view(window);
    });
    // A queue of its own for this one check; its worker keeps it until the check is done.
    fnd::dispatch::serial(queueName)->async(
        [check = std::move(check), done = std::move(done)]() mutable {
            std::string status = check();
            fnd::dispatch::async_main([status, done = std::move(done)] {
                general_fun::dismissProgressionAlter();
                done(status);
            });
        });
}

}  // namespace zorvan
