/*
 * Runs one synchronous service request with repeats. address picks the host from the endpoint's
 * HostChoice. On each attempt, call reads the user id and the token afresh, asks the caller's
 * Params for parameters, builds and posts an envelope, and reads the answer through
 * service_answer. An answer is accepted by the caller's Accept, or else by code "200"; a "205"
 * answer may renew the token before the next attempt or end the call. Every early end is reported
 * in Outcome.stop, which stop_text turns into log text.
 */
#include "service/service_call.h"

#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "service/access_token_store.h"
#include "service/net_word_img_down_load.h"
#include "service/net_work_fun.h"

namespace zorvan {

// Table builds the role's address and swaps it for its Wi-Fi twin only when it is listed and the
// device is on Wi-Fi. Reachability ignores the endpoint's role and checks for Wi-Fi before
// checking for no network.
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
    // Reached only for a HostChoice value outside the enum.
    return std::nullopt;
}

const char* service_call::stop_text(Stop stop) {
    switch (stop) {
        case Stop::None:
            return "accepted";
        case Stop::NoNetwork:
            return "no network";
        case Stop::NoSession:
            return "no session";
        case Stop::NoParameters:
            return "no parameters";
        case Stop::NoEnvelope:
            return "no envelope";
        case Stop::HttpStatus:
            return "HTTP status";
        case Stop::Refused:
            return "refused answer";
        case Stop::RenewalFailed:
            return "renewal failed";
        case Stop::Renewed:
            return "token renewed";
    }
    return "?";
}

service_call::Outcome service_call::call(const Endpoint& endpoint, const Params& params,
                                         const Accept& accept) {
    Outcome outcome;
    // Records the reason and returns a copy of outcome, which keeps the status of the last answer
    // read.
    auto stop = [&](Stop why) {
        outcome.stop = why;
        return outcome;
    };
    // With attempts of 0 or less, no request is made and the default Outcome comes back.
    for (int attempt = 0; attempt < endpoint.attempts; ++attempt) {
        auto url = address(endpoint);
        if (!url) return stop(Stop::NoNetwork);

        // Read afresh for every attempt, so a repeat carries a renewed token.
        Context context;
        context.userId = net_work_fun::net_fun_instance()->_send_client_id();
        if (endpoint.token == TokenSource::Stored)
            context.token = access_token_store::token();
        else if (endpoint.token == TokenSource::Current)
            context.token = net_word_img_down_load::get_token();
        // A missing token stops the call only when the endpoint asks for a token.
        if (endpoint.token != TokenSource::None && !context.token) return stop(Stop::NoSession);
        if (endpoint.needsUser && !context.userId) return stop(Stop::NoSession);

        auto param = params(context);
        if (!param) return stop(Stop::NoParameters);
        auto envelope = request_envelope::build(*param);
        if (!envelope) return stop(Stop::NoEnvelope);

        auto answer = service_answer::read(
            request_envelope::post(*url, *envelope, endpoint.posting, endpoint.timeoutSeconds));
        outcome.status = answer.status();
        // The default test needs a read answer whose code is "200"; a caller's Accept also sees
        // unread answers.
        if (accept ? accept(answer) : answer.codeIs("200")) {
            outcome.answer = std::move(answer);
            outcome.stop = Stop::None;
            return outcome;
        }
        // This is the reason reported if this was the last attempt; a later attempt overwrites it.
        outcome.stop = answer.isRead() ? Stop::Refused : Stop::HttpStatus;

        // Example: with attempts 2 and RenewAndRepeat, the first answer is 205 and the token is
        // renewed; the stop stays Refused, and the second attempt reads the renewed token. With
        // RenewAndStop the call ends at once as Renewed or RenewalFailed.
        if (answer.codeIs("205") && endpoint.on205 != On205::Fail) {
            // Renews relative to the token that was sent when there was one, and renews plainly
            // otherwise.
            auto renewed = context.token
                               ? net_word_img_down_load::refresh_token_after(*context.token)
                               : net_word_img_down_load::refresh_token();
            if (!renewed) outcome.stop = Stop::RenewalFailed;
            if (endpoint.on205 == On205::RenewAndStop)
                return stop(renewed ? Stop::Renewed : Stop::RenewalFailed);
        }
    }
    return stop(outcome.stop);
}

}  // namespace zorvan
