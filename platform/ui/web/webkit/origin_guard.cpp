#include "ui/web/webkit/origin_guard.h"

#include <nlohmann/json.hpp>

#include "ui/web/webkit/webkit_page.h"

namespace ui::origin_guard {

namespace {

// Runs in the guard's world. A script element is the one way into the page's own world: it
// runs there at once when inserted, and tells its outcome on its own attributes.
const char* kGuard = R"((function (origins, source) {
  var port = location.port || (location.protocol === 'https:' ? '443' :
      location.protocol === 'http:' ? '80' : '');
  var origin = location.protocol + '//' + location.hostname + ':' + port;
  if (origins.indexOf(origin) < 0) return JSON.stringify({refused: origin});
  var runner = document.createElement('script');
  runner.textContent = '(function (source) { var me = document.currentScript, kind = "other",' +
      ' value = ""; try { var v = (0, eval)(source); var t = typeof v;' +
      ' if (t === "string" || t === "number" || t === "boolean") { kind = "value";' +
      ' value = String(v); } } catch (e) { kind = "error"; value = String(e); }' +
      ' me.setAttribute("data-kind", kind); me.setAttribute("data-value", value); })(' +
      JSON.stringify(source) + ');';
  (document.head || document.documentElement || document).appendChild(runner);
  var answer = {kind: runner.getAttribute('data-kind'), value: runner.getAttribute('data-value')};
  runner.remove();
  return JSON.stringify(answer);
}))";

}  // namespace

std::string wrap(const std::string& script, const std::vector<std::string>& origins) {
    return std::string(kGuard) + "(" + nlohmann::json(origins).dump() + ", " +
           nlohmann::json(script).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
           ");";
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
ScriptResult WebKitPage::evaluateIn(const std::vector<std::string>& origins,
                                    const std::string& script, double budgetSeconds) {
    return origin_guard::unwrap(
        run(origin_guard::wrap(script, origins), budgetSeconds, origin_guard::kWorld));
}

void WebKitPage::postIn(const std::vector<std::string>& origins, const std::string& script,
                        std::function<void(const ScriptResult&)> answered) {
    std::function<void(const ScriptResult&)> unwrapped;
    if (answered)
        unwrapped = [answered = std::move(answered)](const ScriptResult& result) {
            answered(origin_guard::unwrap(result));
        };
    send(origin_guard::wrap(script, origins), std::move(unwrapped), origin_guard::kWorld);
}

}  // namespace ui
