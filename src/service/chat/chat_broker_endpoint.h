#pragma once

#include <string>

namespace zorvan {

// The chat broker as the settings name it ("chat_broker"): host per network, port and the TLS
// files. Relative file names are resources of the bundle; a missing file is "".
struct chat_broker_endpoint {
    std::string host;
    int port = 1886;
    std::string caFile;      // "" : verify against the system store
    std::string clientCert;  // both or neither
    std::string clientKey;

    static chat_broker_endpoint from_settings(bool wifi);
};

}  // namespace zorvan
