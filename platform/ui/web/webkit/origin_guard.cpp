#include "ui/web/webkit/origin_guard.h"

#include <nlohmann/json.hpp>

#include "ui/web/webkit/webkit_page_impl.h"

namespace ui::origin_guard {

namespace {

// The guard's first statements: a document of another origin is refused before anything of the
// call is looked at.
const char* kCheck = R"js(
  var port = location.port || (location.protocol === 'https:' ? '443' :
      location.protocol === 'http:' ? '80' : '');
  var origin = location.protocol + '//' + location.hostname + ':' + port;
  if (origins.indexOf(origin) < 0) return JSON.stringify({refused: origin});)js";

// The guard's way into the page's own world where the runner is missing (a document the start
// scripts did not reach, or one that document.open() stripped of its listeners): a script
// element runs there at once when inserted, and tells its outcome on its own attributes.
const char* kByElement = R"js(
  var runner = document.createElement('script');
  runner.textContent = '(function (fn, arg) { var me = document.currentScript, kind = "other",' +
      ' value = ""; try { var v = fn ? (0, eval)("(" + fn + ")")(arg) : (0, eval)(arg);' +
      ' var t = typeof v; if (t === "string" || t === "number" || t === "boolean") {' +
      ' kind = "value"; value = String(v); } } catch (e) { kind = "error"; value = String(e); }' +
      ' me.setAttribute("data-kind", kind); me.setAttribute("data-value", value); })(' +
      JSON.stringify(fn) + ', ' + JSON.stringify(arg) + ');';
  (document.head || document.documentElement || document).appendChild(runner);
  var answer = {kind: runner.getAttribute('data-kind'), value: runner.getAttribute('data-value')};
  runner.remove();
  return JSON.stringify(answer);)js";

// The guard, defined once in its world at the start of each top document. The check and the
// hand-over to the runner run in one go, so no other document can come in between. The call
// travels as "<length of fn>:<fn><arg>"; the runner answers ("kind:value") with an event while
// the guard waits in the dispatch: no answer, no runner heard.
const char* kGuardStart = R"js(var zorvanOriginGuard = (function () {
  var heard = null;
  document.addEventListener('zorvan-guarded-answer', function (e) {
    heard = typeof e.detail === 'string' ? e.detail : null; }, true);
  return function (origins, fn, arg) {%CHECK%
    heard = null;
    document.dispatchEvent(new CustomEvent('zorvan-guarded-run',
        {detail: fn.length + ':' + fn + arg}));
    var told = heard;
    heard = null;
    if (told !== null) {
      var colon = told.indexOf(':');
      return JSON.stringify({kind: told.slice(0, colon), value: told.slice(colon + 1)});
    }%BY_ELEMENT%
  };
})();)js";

// The runner, first in the page's own world. It keeps the built-ins it uses before the page can
// bend them, so what it tells is what the call gave, and the few functions it compiled.
const char* kRunnerStart = R"js((function () {
  var run = eval, text = String, apply = Reflect.apply, Told = CustomEvent, doc = document,
      number = Number, dispatch = EventTarget.prototype.dispatchEvent,
      detail = Object.getOwnPropertyDescriptor(CustomEvent.prototype, 'detail').get,
      find = String.prototype.indexOf, cut = String.prototype.slice,
      compiled = new Map(), get = Map.prototype.get, set = Map.prototype.set,
      clear = Map.prototype.clear, size = Object.getOwnPropertyDescriptor(Map.prototype, 'size').get;
  doc.addEventListener('zorvan-guarded-run', function (e) {
    var call = apply(detail, e, []);
    if (typeof call !== 'string') return;
    var colon = apply(find, call, [':']), length = number(apply(cut, call, [0, colon]));
    var fn = apply(cut, call, [colon + 1, colon + 1 + length]);
    var arg = apply(cut, call, [colon + 1 + length]);
    var kind = 'other', value = '';
    try {
      var v;
      if (fn) {
        var f = apply(get, compiled, [fn]);
        if (!f) {
          if (apply(size, compiled, []) >= 16) apply(clear, compiled, []);
          f = run('(' + fn + ')');
          apply(set, compiled, [fn, f]);
        }
        v = f(arg);
      } else {
        v = run(arg);
      }
      var t = typeof v;
      if (t === 'string' || t === 'number' || t === 'boolean') { kind = 'value'; value = text(v); }
    } catch (x) { kind = 'error'; value = text(x); }
    apply(dispatch, doc, [new Told('zorvan-guarded-answer', {detail: kind + ':' + value})]);
  }, true);
})();)js";

std::string replaced(std::string text, const std::string& mark, const std::string& by) {
    return text.replace(text.find(mark), mark.size(), by);
}

}  // namespace

const std::string& guardStartScript() {
    static const std::string script =
        replaced(replaced(kGuardStart, "%CHECK%", kCheck), "%BY_ELEMENT%", kByElement);
    return script;
}

const char* runnerStartScript() {
    return kRunnerStart;
}

const char* body() {
    static const std::string text =
        std::string(
            "return (typeof zorvanOriginGuard === 'function' ? zorvanOriginGuard :"
            " function (origins, fn, arg) {") +
        kCheck + kByElement + "})(JSON.parse(origins), fn, arg);";
    return text.c_str();
}

GVariant* arguments(const Call& call) {
    // The engine takes UTF-8 text: what is not is mended, as a JSON literal of it would be.
    auto text = [](const std::string& value) {
        if (g_utf8_validate(value.data(), static_cast<gssize>(value.size()), nullptr))
            return g_variant_new_string(value.c_str());
        gchar* mended = g_utf8_make_valid(value.data(), static_cast<gssize>(value.size()));
        GVariant* variant = g_variant_new_string(mended);
        g_free(mended);
        return variant;
    };
    GVariantBuilder all;
    g_variant_builder_init(&all, G_VARIANT_TYPE_VARDICT);
    // Plain values only: the list goes as its JSON text.
    g_variant_builder_add(&all, "{sv}", "origins", text(nlohmann::json(call.origins).dump()));
    g_variant_builder_add(&all, "{sv}", "fn", text(call.function));
    g_variant_builder_add(&all, "{sv}", "arg", text(call.argument));
    return g_variant_builder_end(&all);
}

ScriptResult unwrap(const ScriptResult& answer) {
    if (!answer.ok()) return answer;
    ScriptResult result;
    auto told = nlohmann::json::parse(answer.text, nullptr, false);
    if (!told.is_object()) {
        result.failure = ScriptFailure::NoContext;
        result.error = "the page's guard gave no answer";
        return result;
    }
    if (auto refused = told.find("refused"); refused != told.end()) {
        result.failure = ScriptFailure::Refused;
        result.error = "the document of " + refused->dump() + " is not one the script was for";
        return result;
    }
    auto kind = told.find("kind");
    auto value = told.find("value");
    std::string text = value != told.end() && value->is_string() ? value->get<std::string>() : "";
    if (kind == told.end() || !kind->is_string()) {
        // The page's world ran nothing: the script element did not run (a page policy).
        result.failure = ScriptFailure::NoContext;
        result.error = "the page did not run the script";
    } else if (*kind == "error") {
        result.failure = ScriptFailure::Exception;
        result.error = text;
    } else if (*kind == "value") {
        result.text = text;
    }
    return result;
}

}  // namespace ui::origin_guard

namespace ui {

// WebKitPage's scripts meant for some origins only; the rest of the page is in webkit_page.cpp.
void WebKitPage::Impl::installOriginGuard() {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    for (WebKitUserScript* script :
         {webkit_user_script_new_for_world(
              origin_guard::guardStartScript().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
              WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, origin_guard::kWorld, nullptr, nullptr),
          webkit_user_script_new(origin_guard::runnerStartScript(),
                                 WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                 WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr)}) {
        webkit_user_content_manager_add_script(content, script);
        webkit_user_script_unref(script);
    }
}

ScriptResult WebKitPage::evaluateIn(const std::vector<std::string>& origins,
                                    const std::string& script, double budgetSeconds) {
    const std::string none;
    origin_guard::Call call{origins, none, script};
    return origin_guard::unwrap(run(script, budgetSeconds, &call));
}

void WebKitPage::postIn(const std::vector<std::string>& origins, const std::string& script,
                        std::function<void(const ScriptResult&)> answered) {
    postCallIn(origins, "", script, std::move(answered));
}

void WebKitPage::postCallIn(const std::vector<std::string>& origins, const std::string& function,
                            const std::string& argument,
                            std::function<void(const ScriptResult&)> answered) {
    std::function<void(const ScriptResult&)> unwrapped;
    if (answered)
        unwrapped = [answered = std::move(answered)](const ScriptResult& result) {
            answered(origin_guard::unwrap(result));
        };
    origin_guard::Call call{origins, function, argument};
    send(argument, std::move(unwrapped), &call);
}

}  // namespace ui
