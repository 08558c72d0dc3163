#include "service/service_call.h"

#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "service/access_token_store.h"
#include "service/net_word_img_down_load.h"
#include "service/net_work_fun.h"

namespace zorvan {

std::optional<std::string> service_call::address(const Endpoint& endpoint) {
    switch (endpoint.host) {
        case HostChoice::Table:
            return service_host::get_wifi_url_str_by_key(
                service_host::url(endpoint.role, endpoint.path));
        case HostChoice::Fixed:
            return service_host::url(endpoint.role, endpoint.path);
        case HostChoice::Reachability: {
            auto unit = NetworkUnit::sharedInstance();
            if (unit->isWifiEnable())
                return service_host::url(service_host::Role::WifiApi, endpoint.path);
            if (unit->isNetworkDisable()) return std::nullopt;
            return service_host::url(service_host::Role::Api, endpoint.path);
        }
    }
    return std::nullopt;
}

std::optional<service_answer> service_call::run(const Endpoint& endpoint, const Params& params,
                                                const Accept& accept) {
    for (int attempt = 0; attempt < endpoint.attempts; ++attempt) {
        auto url = address(endpoint);
        if (!url) return std::nullopt;

        // Read afresh for every attempt, so a repeat carries a renewed token.
        Context context;
        context.userId = net_work_fun::net_fun_instance()->_send_client_id();
        if (endpoint.token == TokenSource::Stored)
            context.token = access_token_store::token();
        else if (endpoint.token == TokenSource::Current)
            context.token = net_word_img_down_load::get_token();
        if (endpoint.token != TokenSource::None && !context.token) return std::nullopt;
        if (endpoint.needsUser && !context.userId) return std::nullopt;

        auto param = params(context);
        if (!param) return std::nullopt;
        auto envelope = request_envelope::build(*param);
        if (!envelope) return std::nullopt;

        auto answer = service_answer::read(
            request_envelope::post(*url, *envelope, endpoint.posting, endpoint.timeoutSeconds));
        if (accept ? accept(answer) : answer.codeIs("200")) return answer;

        if (answer.codeIs("205") && endpoint.on205 != On205::Fail) {
            if (context.token)
                net_word_img_down_load::refresh_token_after(*context.token);
            else
                net_word_img_down_load::refresh_token();
            if (endpoint.on205 == On205::RenewAndStop) return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace zorvan
