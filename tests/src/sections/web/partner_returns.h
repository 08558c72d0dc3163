#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "kit/share/partner_url_router.h"
#include "ui/application.h"

namespace zorvan::testing {

// Hands the URLs partner applications open back to the router, as the shell does.
class PartnerReturns : public ui::ApplicationDelegate {
  public:
    std::optional<bool> application_openURL_sourceApplication_annotation(
        ui::Application&, const std::string& url, const std::string& source,
        const nlohmann::json&) override {
        return partner_url_router::openURL(url, source, {});
    }
};

}  // namespace zorvan::testing
