/*
 * Exposes the WebKit backend through one exported entry point. zorvan_web_engine records the host
 * that engine_host::get returns to the rest of the module, and it returns a single static engine
 * whose methods forward to WebKitPage's static calls and constructor.
 */
#include "ui/web/webkit/engine_host.h"
#include "ui/web/webkit/webkit_page.h"

namespace ui {

namespace {

WebEngineHost* programHost = nullptr;

class WebKitEngine final : public WebEngine {
  public:
    void setEphemeral(bool ephemeral) override { WebKitPage::setEphemeral(ephemeral); }
    bool available() override { return WebKitPage::available(); }
    std::string engineUserAgent() override { return WebKitPage::engineUserAgent(); }
    std::unique_ptr<WebPageBackend> makePage(int width, int height, WebPageHooks hooks) override {
        return std::make_unique<WebKitPage>(width, height, std::move(hooks));
    }
};

}  // namespace

namespace engine_host {

void set(WebEngineHost* host) {
    programHost = host;
}

WebEngineHost& get() {
    // Valid only after zorvan_web_engine has recorded a host.
    return *programHost;
}

}  // namespace engine_host

}  // namespace ui

extern "C" __attribute__((visibility("default"))) ui::WebEngine* zorvan_web_engine(
    ui::WebEngineHost* host) {
    // A null host gets null back and leaves any host recorded earlier in place.
    if (!host) return nullptr;
    static ui::WebKitEngine engine;
    ui::engine_host::set(host);
    return &engine;
}
