/*
 * Carries WebKitPage's public calls onto a WebKit view held in its Impl. The constructor starts
 * the engine; when that fails the view stays null, so each later call checks for it and does
 * nothing or answers empty or false. A page that was made connects its handlers with the Impl as
 * their data, joins the set of live pages and registers with the served scheme under its view's
 * page id. The destructor undoes these before it destroys the window. Navigations the owner asks
 * for pass through ownerNavigates first.
 */
#include "ui/web/webkit/webkit_page.h"

#include <memory>
#include <string>
#include <utility>

#include "ui/web/webkit/served_scheme.h"
#include "ui/web/webkit/webkit_page_impl.h"

namespace ui {

void WebKitPage::setEphemeral(bool ephemeral) {
    setEphemeralData(ephemeral);
}

bool WebKitPage::available() {
    return startEngine();
}

// The hooks are kept even when the engine cannot start; the page then stays without a view.
WebKitPage::WebKitPage(int width, int height, Hooks hooks) : impl_(std::make_unique<Impl>()) {
    impl_->hooks = std::move(hooks);
    if (!startEngine()) return;
    // Every page shares one context, so cookies, cache and the served scheme are common to all of
    // them.
    impl_->view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(sharedContext()));
    WebKitSettings* settings = webkit_web_view_get_settings(impl_->view);
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    // An offscreen window gives the view a size and drawing without showing anything on the
    // display.
    impl_->window = gtk_offscreen_window_new();
    gtk_window_set_default_size(GTK_WINDOW(impl_->window), width, height);
    gtk_container_add(GTK_CONTAINER(impl_->window), GTK_WIDGET(impl_->view));
    // Each handler gets the Impl as its data, which lets the destructor drop all of them with one
    // disconnect per object.
    g_signal_connect(impl_->view, "decide-policy", G_CALLBACK(Impl::decidePolicy), impl_.get());
    g_signal_connect(impl_->view, "load-changed", G_CALLBACK(Impl::loadChanged), impl_.get());
    g_signal_connect(impl_->view, "load-failed", G_CALLBACK(Impl::loadFailed), impl_.get());
    g_signal_connect(impl_->view, "load-failed-with-tls-errors", G_CALLBACK(Impl::tlsFailed),
                     impl_.get());
    g_signal_connect(impl_->view, "script-dialog", G_CALLBACK(Impl::scriptDialog), impl_.get());
    Impl::livePages().insert(impl_.get());
    g_signal_connect(impl_->view, "web-process-terminated", G_CALLBACK(Impl::processTerminated),
                     impl_.get());
    g_signal_connect(impl_->window, "damage-event", G_CALLBACK(Impl::windowDamaged), impl_.get());
    if (impl_->hooks.console) impl_->relayConsole(*this);
    impl_->installOriginGuard();
    // Only pages with a serve hook are registered. The lambda holds the raw Impl, which stays
    // usable because the destructor removes the page id before the Impl is freed.
    if (impl_->hooks.serve)
        served_scheme::addPage(
            webkit_web_view_get_page_id(impl_->view), impl_->hooks.serve,
            [impl = impl_.get()](const net::Request& request, ServedAnswer answer) {
                return impl->takeDocument(request, std::move(answer));
            });
    gtk_widget_show_all(impl_->window);
}

WebKitPage::~WebKitPage() {
    // A page whose engine never started registered nothing, so there is nothing to undo.
    if (!impl_->view) return;
    for (auto& [key, script] : impl_->keyedScripts)
        webkit_user_script_unref(script);
    // The pending direct load and retry are dropped first, so neither runs after the page is gone.
    impl_->cancelDirect();
    impl_->cancelRetry();
    Impl::livePages().erase(impl_.get());
    // Once the page id is removed, the served scheme no longer calls takeDocument on this Impl.
    served_scheme::removePage(webkit_web_view_get_page_id(impl_->view));
    g_signal_handlers_disconnect_by_data(impl_->view, impl_.get());
    g_signal_handlers_disconnect_by_data(impl_->window, impl_.get());
    // The user content manager's handlers were connected with the Impl too, and would otherwise
    // outlive it.
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(impl_->view),
                                         impl_.get());
    // Destroying the window also destroys the view it contains.
    gtk_widget_destroy(impl_->window);
}

void WebKitPage::load(const net::Request& request) {
    // Served addresses and retries are worked out in loadForOwner; a page without a view ignores
    // the request.
    if (impl_->view) impl_->loadForOwner(request);
}

void WebKitPage::loadHTML(const std::string& html, const std::string& baseURL) {
    if (!impl_->view) return;
    impl_->ownerNavigates();
    // Given text is no fetch: no document the web process asks about is taken over for it.
    impl_->lastNavigation = {baseURL.empty() ? "about:blank" : baseURL, "text"};
    webkit_web_view_load_html(impl_->view, html.c_str(),
                              baseURL.empty() ? nullptr : baseURL.c_str());
}

void WebKitPage::stop() {
    // Drops the owner's pending direct load and retry even when there is no view, then stops the
    // engine's own load.
    impl_->cancelDirect();
    impl_->cancelRetry();
    if (impl_->view) webkit_web_view_stop_loading(impl_->view);
}

void WebKitPage::reload() {
    // ownerNavigates runs before the view check, so its bookkeeping is reset even on a page
    // without a view.
    impl_->ownerNavigates();
    if (impl_->view) webkit_web_view_reload(impl_->view);
}

void WebKitPage::goBack() {
    impl_->ownerNavigates();
    if (impl_->view) webkit_web_view_go_back(impl_->view);
}

void WebKitPage::goForward() {
    impl_->ownerNavigates();
    if (impl_->view) webkit_web_view_go_forward(impl_->view);
}

bool WebKitPage::canGoBack() const {
    return impl_->view && webkit_web_view_can_go_back(impl_->view);
}

bool WebKitPage::canGoForward() const {
    return impl_->view && webkit_web_view_can_go_forward(impl_->view);
}

bool WebKitPage::isLoading() const {
    // The loading state comes from the page's own PageLoad record, not from the view.
    return impl_->load.open();
}

std::string WebKitPage::url() const {
    // While a served document waits on the main loop to be handed to the engine, the page reports
    // that document's address instead of the view's.
    if (impl_->directSource) return impl_->directURL;
    const char* uri = impl_->view ? webkit_web_view_get_uri(impl_->view) : nullptr;
    return uri ? uri : "";
}

void WebKitPage::setZoom(double pixelsPerPoint) {
    // The pixels per point are used directly as the zoom level (2.0 draws at twice the size); zero
    // or negative values are ignored.
    if (impl_->view && pixelsPerPoint > 0)
        webkit_web_view_set_zoom_level(impl_->view, pixelsPerPoint);
}

void WebKitPage::resize(int width, int height) {
    if (impl_->window) gtk_window_resize(GTK_WINDOW(impl_->window), width, height);
}

void WebKitPage::setUserAgent(const std::string& userAgent) {
    if (!impl_->view) return;
    // An empty string passes null, which brings back the engine's default agent.
    webkit_settings_set_user_agent(webkit_web_view_get_settings(impl_->view),
                                   userAgent.empty() ? nullptr : userAgent.c_str());
}

std::string WebKitPage::engineUserAgent() {
    // Read once from fresh default settings, so it stays the engine's own agent whatever a page's
    // setUserAgent has set.
    static const std::string agent = [] {
        WebKitSettings* settings = webkit_settings_new();
        std::string text = webkit_settings_get_user_agent(settings);
        g_object_unref(settings);
        return text;
    }();
    return agent;
}

int WebKitPage::terminations() const {
    // Counted by the page's web-process termination handler.
    return impl_->terminations;
}

}  // namespace ui
