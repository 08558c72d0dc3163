/*
 * Runs scripts in the page's web process and carries messages from the page back. run blocks on an
 * answer through runScript and waitForEngine, which spin the default main context until the answer
 * or the budget's timer comes; send posts a script and hands its answer to a callback later, and
 * drops it if the page's alive pointer has expired. setMessageHandler installs, once, a relay
 * script in a world of its own that turns 'nativemessage' DOM events into nativeRelay messages,
 * which messageReceived bounds in size and depth and dispatches by name. While a script dialog is
 * open, dialogsOpen keeps scripts from being run or posted.
 */
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "fnd/json.h"
#include "ui/web/webkit/webkit_page_impl.h"

namespace ui {

namespace {

// What the engine answered to a script (a guarded call when `guarded`), as text.
ScriptResult scriptAnswer(GObject* source, GAsyncResult* answer, bool guarded) {
    // Only string, number and boolean answers give text; any other value (an object, null,
    // undefined) gives an empty text with no failure.
    ScriptResult result;
    GError* error = nullptr;
    JSCValue* value = guarded ? webkit_web_view_call_async_javascript_function_finish(
                                    WEBKIT_WEB_VIEW(source), answer, &error)
                              : webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source),
                                                                           answer, &error);
    if (value) {
        if (jsc_value_is_string(value) || jsc_value_is_number(value) ||
            jsc_value_is_boolean(value)) {
            char* text = jsc_value_to_string(value);
            result.text = text ? text : "";
            g_free(text);
        }
        g_object_unref(value);
    } else {
        // No value means the script threw or could not run; the engine's message is kept when it
        // gave one.
        result.failure = ScriptFailure::Exception;
        result.error = error ? error->message : "the script failed";
    }
    if (error) g_error_free(error);
    return result;
}

// Runs in a script world of its own in every frame: pages cannot replace it, and what it reads
// of `location` is the frame's true origin.
const char* kMessageRelay = R"(document.addEventListener('nativemessage', function (event) {
  if (typeof event.detail !== 'string') return;
  try { var message = JSON.parse(event.detail); } catch (e) { return; }
  if (!message || typeof message.name !== 'string') return;
  window.webkit.messageHandlers.nativeRelay.postMessage(JSON.stringify({
    origin: location.origin, name: message.name,
    body: message.body === undefined ? null : message.body}));
}, true);)";
// The relay script and the nativeRelay handler are both registered in this world; the handler
// hears only messages posted from it, so the two must match.
const char* kRelayWorld = "native-relay";

// Runs first in the page's own world: its console and uncaught errors go out through the relay.
const char* kConsoleRelay = R"((function () {
  function send(level, args) {
    var text = Array.prototype.map.call(args, function (a) { return String(a); }).join(' ');
    document.dispatchEvent(new CustomEvent('nativemessage', {detail: JSON.stringify(
        {name: '__console', body: {level: level, text: text}})}));
  }
  ['log', 'info', 'warn', 'error'].forEach(function (level) {
    var original = console[level];
    console[level] = function () { send(level, arguments); return original.apply(console, arguments); };
  });
  window.addEventListener('error', function (e) {
    send('error', ['Uncaught ' + (e.error && e.error.name ? e.error.name + ': ' : '') + e.message +
        ' (line ' + e.lineno + ')']);
  });
})();)";

// Any level but these three is reported as a plain log.
ConsoleLevel consoleLevel(const std::string& name) {
    if (name == "error") return ConsoleLevel::Error;
    if (name == "warn") return ConsoleLevel::Warning;
    if (name == "info") return ConsoleLevel::Info;
    return ConsoleLevel::Log;
}

// Page messages are small commands: a larger or deeper one is dropped unread, so nothing
// after this walks an unbounded nesting. The depth is the body's (the envelope is one more).
constexpr std::size_t kMessageSizeLimit = 8u << 20;
// Parsing allows one level more than this, for the envelope around the body.
constexpr int kMessageDepthLimit = 64;

// A script for the start of each top document whose address matches one of the patterns.
WebKitUserScript* documentStartScript(const std::string& source,
                                      const std::vector<std::string>& addressPatterns) {
    // The engine takes a null-terminated array of C strings; the pointers point into
    // addressPatterns.
    std::vector<const char*> allow;
    for (const auto& pattern : addressPatterns)
        allow.push_back(pattern.c_str());
    allow.push_back(nullptr);
    return webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow.data(),
                                  nullptr);
}

// Hands a posted script's answer to its caller, unless the page has gone.
template <typename Call, bool guarded>
void answeredCall(GObject* source, GAsyncResult* answer, gpointer data) {
    // The unique_ptr frees the record on every path; it is null when the poster asked for no
    // answer, and the answer is then only discarded.
    std::unique_ptr<Call> call(static_cast<Call*>(data));
    ScriptResult result = scriptAnswer(source, answer, guarded);
    // An expired weak pointer means the page has gone, so its callback is not called.
    if (call && !call->page.expired()) call->answered(result);
}

// Starts a script in the main frame: the page's own world runs a plain one, the guard's world a
// guarded call (its body the same text each time, the call in its arguments).
void startScript(WebKitWebView* view, const std::string& script, const origin_guard::Call* guarded,
                 GAsyncReadyCallback answered, gpointer data) {
    if (!guarded) {
        webkit_web_view_evaluate_javascript(view, script.c_str(),
                                            static_cast<gssize>(script.size()), nullptr, nullptr,
                                            nullptr, answered, data);
        return;
    }
    // Sinking the floating reference lets the variant be released right after the call.
    GVariant* arguments = g_variant_ref_sink(origin_guard::arguments(*guarded));
    webkit_web_view_call_async_javascript_function(view, origin_guard::body(), -1, arguments,
                                                   origin_guard::kWorld, nullptr, nullptr, answered,
                                                   data);
    g_variant_unref(arguments);
}

}  // namespace

// Blocks in the default main context, one event at a time, until a callback sets done or the timer
// sets expired; other sources of that context run meanwhile. A budget of 0.3 s makes a 300 ms
// timer. Returns whether the answer came.
bool waitForEngine(const bool& done, double budgetSeconds) {
    bool expired = false;
    guint timer = g_timeout_add(
        static_cast<guint>(budgetSeconds * 1000),
        [](gpointer flag) {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &expired);
    while (!done && !expired)
        g_main_context_iteration(nullptr, TRUE);
    // A fired timer has already removed itself by returning G_SOURCE_REMOVE; only a live one is
    // removed here.
    if (!expired) g_source_remove(timer);
    return done;
}

bool runScript(WebKitWebView* view, const std::string& script, double budgetSeconds,
               ScriptResult& result, const origin_guard::Call* guarded) {
    struct Call {
        bool guarded = false;
        bool done = false;
        bool abandoned = false;
        ScriptResult result;
    };
    // The answer may come after we gave up on it; the call record outlives this frame then.
    auto* call = new Call;
    // The callback must finish the call with the function that matches how it was started.
    call->guarded = guarded != nullptr;
    startScript(
        view, script, guarded,
        [](GObject* source, GAsyncResult* answer, gpointer data) {
            auto* call = static_cast<Call*>(data);
            call->result = scriptAnswer(source, answer, call->guarded);
            call->done = true;
            // After a timeout this callback is the record's only holder and frees it.
            if (call->abandoned) delete call;
        },
        call);
    if (!waitForEngine(call->done, budgetSeconds)) {
        // The record is left for the callback to free; result is left as it was.
        call->abandoned = true;
        return false;
    }
    result = std::move(call->result);
    delete call;
    return true;
}

// Registers a __console handler that forwards each message's level and text to a copy of
// hooks.console taken now, and adds kConsoleRelay to every frame at document start. Setting the
// handler through setMessageHandler also installs the message relay that the console script's
// events need.
void WebKitPage::Impl::relayConsole(WebKitPage& page) {
    auto console = hooks.console;
    page.setMessageHandler("__console", [console](const std::string&, const std::string& body) {
        auto message = nlohmann::json::parse(body, nullptr, false);
        // Any body that is not an object with string level and text is dropped silently.
        if (!message.is_object() || !message["level"].is_string() || !message["text"].is_string())
            return;
        console(consoleLevel(message["level"].get<std::string>()),
                message["text"].get<std::string>());
    });
    WebKitUserScript* relay =
        webkit_user_script_new(kConsoleRelay, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view), relay);
    webkit_user_script_unref(relay);
}

void WebKitPage::Impl::messageReceived(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                       gpointer data) {
    auto* self = static_cast<Impl*>(data);
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) return;
    char* text = jsc_value_to_string(value);
    std::string json = text ? text : "";
    g_free(text);
    // Checked before parsing, so an oversized message is never walked at all.
    if (json.size() > kMessageSizeLimit) {
        engine_host::get().warn("a page message of " + std::to_string(json.size()) +
                                " bytes was dropped");
        return;
    }
    // The relay writes the envelope with JSON.stringify: what does not parse is nested too deep.
    auto parsed = fnd::json::parseBounded(json, kMessageSizeLimit, kMessageDepthLimit + 1);
    if (!parsed) {
        engine_host::get().warn("a page message nested deeper than " +
                                std::to_string(kMessageDepthLimit) + " levels was dropped");
        return;
    }
    nlohmann::json& message = *parsed;
    // The message must be an object with a string origin and name; anything else is dropped
    // without a warning.
    if (!message.is_object() || !message["origin"].is_string() || !message["name"].is_string())
        return;
    auto found = self->messageHandlers.find(message["name"].get<std::string>());
    // A name with no handler is dropped.
    if (found == self->messageHandlers.end()) return;
    MessageHandler handler = found->second;  // the handler may replace itself
    // The body goes out as JSON text; an envelope without a body gives "null", since a missing key
    // reads as null.
    handler(message["origin"].get<std::string>(), message["body"].dump());
}

// Counts the dialog as open while the owner's hook runs, and the Closed guard counts it closed on
// every way out. Returning TRUE stops other handlers, so the engine shows no dialog of its own.
gboolean WebKitPage::Impl::scriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    std::string message = webkit_script_dialog_get_message(dialog);
    ++self->dialogsOpen;
    struct Closed {
        int& open;
        ~Closed() { --open; }
    } closed{self->dialogsOpen};
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
        case WEBKIT_SCRIPT_DIALOG_ALERT:
            if (self->hooks.alert) self->hooks.alert(message);
            break;
        case WEBKIT_SCRIPT_DIALOG_CONFIRM:
        case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
            // Without a confirm hook, both kinds of confirm answer no.
            webkit_script_dialog_confirm_set_confirmed(
                dialog, self->hooks.confirm && self->hooks.confirm(message));
            break;
        case WEBKIT_SCRIPT_DIALOG_PROMPT: {
            std::optional<std::string> answer;
            if (self->hooks.prompt)
                answer = self->hooks.prompt(message,
                                            webkit_script_dialog_prompt_get_default_text(dialog));
            // No answer is a cancelled prompt (null in the page).
            if (answer) webkit_script_dialog_prompt_set_text(dialog, answer->c_str());
            break;
        }
    }
    return TRUE;
}

// A plain script in the page's own world, with no origin guard.
ScriptResult WebKitPage::evaluate(const std::string& script, double budgetSeconds) {
    return run(script, budgetSeconds);
}

// A plain script with no origin guard; its answer comes later from the main loop.
void WebKitPage::post(const std::string& script,
                      std::function<void(const ScriptResult&)> answered) {
    send(script, std::move(answered));
}

// Fails without running when there is no view, the process does not answer or a dialog is open.
// Unlike askForFrame, no frame allowance cuts the budget. A script that runs past its budget ends
// the page's web process.
ScriptResult WebKitPage::run(const std::string& script, double budgetSeconds,
                             const origin_guard::Call* guarded) {
    ScriptResult result;
    if (!impl_->view) {
        result.failure = ScriptFailure::NoContext;
        result.error = "no web engine";
        return result;
    }
    if (!impl_->load.answers()) {
        result.failure = ScriptFailure::NoContext;
        result.error = "the page's web process has ended; the page shows nothing until it loads";
        return result;
    }
    if (impl_->dialogsOpen > 0) {
        result.failure = ScriptFailure::NoContext;
        result.error = "the page waits for the answer to its dialog";
        return result;
    }
    if (!runScript(impl_->view, script, budgetSeconds, result, guarded)) {
        impl_->endUnanswered(budgetSeconds);
        // Cleared so nothing of the unanswered call is reported with the failure.
        result = ScriptResult{};
        result.failure = ScriptFailure::TimeBudget;
        result.error = "the script ran past its time budget; the page was stopped";
        return result;
    }
    return result;
}

// The callback is always called from the main loop, after send has returned, and only while the
// page lives.
void WebKitPage::send(const std::string& script, std::function<void(const ScriptResult&)> answered,
                      const origin_guard::Call* guarded) {
    struct Call {
        std::weak_ptr<int> page;
        std::function<void(const ScriptResult&)> answered;
    };
    // With no callback, no record is made and the answer is discarded.
    auto* call = answered ? new Call{impl_->alive, std::move(answered)} : nullptr;
    if (!impl_->view || !impl_->load.answers() || impl_->dialogsOpen > 0) {
        // Nothing runs: told from the main loop all the same, never from inside the caller.
        if (call)
            g_idle_add(
                [](gpointer data) {
                    std::unique_ptr<Call> call(static_cast<Call*>(data));
                    ScriptResult none;
                    none.failure = ScriptFailure::NoContext;
                    none.error = "the page runs no script now";
                    if (!call->page.expired()) call->answered(none);
                    return G_SOURCE_REMOVE;
                },
                call);
        return;
    }
    startScript(impl_->view, script, guarded,
                guarded ? answeredCall<Call, true> : answeredCall<Call, false>, call);
}

// Scripts added here stay for the page's life; an empty pattern list adds nothing rather than
// matching every address.
void WebKitPage::addDocumentStartScript(const std::string& source,
                                        const std::vector<std::string>& addressPatterns) {
    if (!impl_->view || addressPatterns.empty()) return;
    WebKitUserScript* script = documentStartScript(source, addressPatterns);
    webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(impl_->view),
                                           script);
    webkit_user_script_unref(script);
}

// Setting a key replaces its earlier script, so setting "a" twice leaves one; an empty source or
// no patterns only removes it.
void WebKitPage::setDocumentStartScript(const std::string& key, const std::string& source,
                                        const std::vector<std::string>& addressPatterns) {
    if (!impl_->view) return;
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(impl_->view);
    if (auto found = impl_->keyedScripts.find(key); found != impl_->keyedScripts.end()) {
        webkit_user_content_manager_remove_script(content, found->second);
        webkit_user_script_unref(found->second);
        impl_->keyedScripts.erase(found);
    }
    if (source.empty() || addressPatterns.empty()) return;
    WebKitUserScript* script = documentStartScript(source, addressPatterns);
    webkit_user_content_manager_add_script(content, script);
    // The reference from creating the script is kept, unlike in addDocumentStartScript, so it can
    // be removed later.
    impl_->keyedScripts[key] = script;  // keeps the reference until replaced or the page goes
}

// An empty handler removes the name but leaves the relay installed. The signal, the handler
// registration and the relay script are set up only with the first handler.
void WebKitPage::setMessageHandler(const std::string& name, MessageHandler handler) {
    if (!impl_->view) return;
    if (!handler) {
        impl_->messageHandlers.erase(name);
        return;
    }
    impl_->messageHandlers[name] = std::move(handler);
    if (impl_->relayInstalled) return;
    impl_->relayInstalled = true;
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(impl_->view);
    // The signal detail names the handler registered next, which is the one kMessageRelay posts
    // to.
    g_signal_connect(content, "script-message-received::nativeRelay",
                     G_CALLBACK(Impl::messageReceived), impl_.get());
    webkit_user_content_manager_register_script_message_handler_in_world(content, "nativeRelay",
                                                                         kRelayWorld);
    WebKitUserScript* relay = webkit_user_script_new_for_world(
        kMessageRelay, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kRelayWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, relay);
    webkit_user_script_unref(relay);
}

}  // namespace ui
