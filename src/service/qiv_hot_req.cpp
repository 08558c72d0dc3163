/*
 * Runs one posted request at a time for the main thread. refresh_data cancels any earlier request,
 * posts the envelope as a form and stores the new request's id. The completion checks that id
 * before passing the answer to req_finish or req_fail, and both report to the delegate with the
 * tag.
 */
#include "service/qiv_hot_req.h"

#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/thread_check.h"
#include "net/http_client.h"
#include "service/request_envelope.h"
#include "service/service_answer.h"
#include "service/service_host.h"

namespace zorvan {

qiv_hot_req::~qiv_hot_req() {
    // Teardown: nothing of a late answer may reach anyone.
    if (requestId_ != 0) net::HttpClient::shared().cancel(requestId_);
}

void qiv_hot_req::init_with_req_url_data_with_delegate_tag(
    std::string url, std::string data, std::weak_ptr<qiv_hot_req_delegate> delegate, int tag) {
    reqUrl_ = std::move(url);
    reqData_ = std::move(data);
    delegate_ = std::move(delegate);
    tag_ = tag;
}

void qiv_hot_req::refresh_data() {
    FND_ASSERT_MAIN_THREAD();
    // With the network off, the delegate hears a failure at once and nothing is posted.
    if (NetworkUnit::sharedInstance()->isNetworkDisable()) {
        req_fail();
        return;
    }
    free_asi_req();
    // The stored key is turned into an address by service_host. The ten seconds may still be
    // shortened by request_envelope's time-out cap.
    auto request = request_envelope::make_request(service_host::get_wifi_url_str_by_key(reqUrl_),
                                                  reqData_, request_envelope::Posting::Form, 10);
    // The completion holds the object weakly and knows its request: an answer to a request that
    // was replaced or cancelled is dropped.
    auto id = std::make_shared<std::uint64_t>(0);
    auto started = net::HttpClient::shared().sendAsync(
        std::move(request), [weak = weakSelf<qiv_hot_req>(), id](const net::Response& response) {
            auto self = weak.lock();
            // An answer is dropped if it arrives before its id was stored, or after requestId_ was
            // moved to a newer request or cleared by free_asi_req.
            if (!self || *id == 0 || self->requestId_ != *id) return;
            if (response.ok()) {
                self->req_finish(response);
                return;
            }
            // Cleared before req_fail, so isLoading already reads false inside the delegate call.
            self->requestId_ = 0;
            self->req_fail();
        });
    *id = started;
    requestId_ = started;
}

void qiv_hot_req::free_asi_req() {
    FND_ASSERT_MAIN_THREAD();
    if (requestId_ == 0) return;
    auto id = requestId_;
    // Cleared before cancelling, so a completion that still runs for this id fails the id check
    // and reaches nobody.
    requestId_ = 0;
    net::HttpClient::shared().cancel(id);
}

void qiv_hot_req::req_finish(const net::Response& response) {
    FND_ASSERT_MAIN_THREAD();
    // Cleared before the delegate runs, so the delegate may start a new refresh_data from its
    // callback.
    requestId_ = 0;
    auto self = this->self<qiv_hot_req>();  // alive while the delegate runs
    auto answer = service_answer::read(response);
    if (answer.codeIs("200")) {
        if (auto delegate = delegate_.lock())
            delegate->qiv_hot_req_success_with_data_with_tag(answer.object(), tag_);
        return;
    }
    // An answer whose code is not "200" reaches the delegate as an ordinary failure.
    req_fail();
}

void qiv_hot_req::req_fail() {
    if (auto delegate = delegate_.lock()) delegate->qiv_hot_req_fail_with_tag(tag_);
}

}  // namespace zorvan
