/*
 * Reads the "chat_broker" object of the bundle settings into a chat_broker_endpoint. Wherever a
 * member is missing or of the wrong type, the field keeps its default.
 */
#include "service/chat/chat_broker_endpoint.h"

#include <nlohmann/json.hpp>

#include "fnd/bundle.h"
#include "fnd/file.h"

namespace zorvan {

namespace {

std::string textAt(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    // A missing member, or one that is not a string, reads as "".
    return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

// An absolute path as it is, a bare name from the bundle; "" when the file is not there.
std::string brokerFile(const std::string& name) {
    if (name.empty()) return "";
    if (name.front() == '/') return fnd::file::exists(name) ? name : "";
    return fnd::Bundle::main().pathForResource(name).value_or("");
}

}  // namespace

chat_broker_endpoint chat_broker_endpoint::from_settings(bool wifi) {
    chat_broker_endpoint out;
    const nlohmann::json& settings = fnd::Bundle::main().settings();
    auto broker = settings.find("chat_broker");
    // Without the object, the result keeps host "" and port 1886, with no files.
    if (broker == settings.end() || !broker->is_object()) return out;
    auto hosts = broker->find("host");
    if (hosts != broker->end() && hosts->is_object()) {
        out.host = textAt(*hosts, wifi ? "wifi" : "normal");
        // An empty wifi host falls back to "normal"; with wifi false both lookups read "normal".
        if (out.host.empty()) out.host = textAt(*hosts, "normal");
    }
    auto port = broker->find("port");
    // Only an integer replaces the default port; a fractional or string port leaves 1886.
    if (port != broker->end() && port->is_number_integer()) out.port = port->get<int>();
    out.caFile = brokerFile(textAt(*broker, "ca_file"));
    out.clientCert = brokerFile(textAt(*broker, "client_cert"));
    out.clientKey = brokerFile(textAt(*broker, "client_key"));
    // If only one of certificate and key resolves, both are cleared, so a half pair is never
    // returned.
    if (out.clientCert.empty() || out.clientKey.empty()) out.clientCert = out.clientKey = "";
    return out;
}

}  // namespace zorvan
