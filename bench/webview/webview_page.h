#pragma once

#include <string>

namespace bench_webview {

// About 50 KB of script: a table of records, helpers over it and a message queue.
inline std::string pageScript() {
    std::string script = "var records = [];\n";
    for (int i = 0; script.size() < 50 * 1024 - 600; ++i) {
        script += "function record" + std::to_string(i) +
                  "(base) {\n"
                  "  var r = {id: " +
                  std::to_string(i) + ", name: 'model_" + std::to_string(i) +
                  "', city: 'Hangzhou', price: base + " + std::to_string(i % 97) +
                  "};\n"
                  "  r.tags = ['portrait', 'street', 'studio'].slice(0, 1 + (r.id % 3));\n"
                  "  return r;\n}\nrecords.push(record" +
                  std::to_string(i) + "(100));\n";
    }
    script +=
        "var queue = [];\n"
        "var bridge = {\n"
        "  send: function (name, data) { queue.push({handlerName: name, data: data}); },\n"
        "  fetchQueue: function () { var t = JSON.stringify(queue); queue = []; return t; }\n"
        "};\n"
        "function total() { var s = 0; for (var i = 0; i < records.length; i++) s += "
        "records[i].price; "
        "return s; }\n";
    return script;
}

// The page: its title, the script above by relative address, and a bridge message on load.
inline std::string pageHTML() {
    return "<html><head><title>Cards</title><script src='app.js'></script></head>"
           "<body><script>bridge.send('drosk.kitrel.info.login', {total: "
           "total()});</script></body></html>";
}

}  // namespace bench_webview
