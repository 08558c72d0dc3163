#pragma once

#include <string>

typedef struct _GTlsCertificate GTlsCertificate;

namespace ui::tls_trust {

// Whether the certificate chain a server presented for `url` verifies against the CA file
// (PEM): signed by one of its authorities, in date, and naming the address's host. `why` tells
// what failed otherwise.
bool verifies(GTlsCertificate* certificate, const std::string& url, const std::string& caFile,
              std::string* why);

// The host part of an address ("" when it has none).
std::string hostOf(const std::string& url);

}  // namespace ui::tls_trust
