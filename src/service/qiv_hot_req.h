#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "fnd/object.h"
#include "net/response.h"

namespace zorvan {

// Receives the results of a qiv_hot_req on the main thread, with the request's tag.
class qiv_hot_req_delegate {
  public:
    virtual ~qiv_hot_req_delegate() = default;
    // The whole answer object of a "200" answer (the delegate reads "data" itself).
    virtual void qiv_hot_req_success_with_data_with_tag(const nlohmann::json& answer, int tag) {
        (void)answer;
        (void)tag;
    }
    virtual void qiv_hot_req_fail_with_tag(int tag) { (void)tag; }
};

// A reusable, one-at-a-time asynchronous post of a prepared envelope (URL-encoded field "req",
// ten-second time-out). refresh_data() cancels the request in flight, whose result then reaches
// nobody; every other started request ends in exactly one delegate call. Main thread only.
class qiv_hot_req : public fnd::Object {
  public:
    ~qiv_hot_req() override;

    void init_with_req_url_data_with_delegate_tag(std::string url, std::string data,
                                                  std::weak_ptr<qiv_hot_req_delegate> delegate,
                                                  int tag);

    const std::string& _req_data() const { return reqData_; }
    void set_req_data(std::string data) { reqData_ = std::move(data); }
    const std::string& _req_url() const { return reqUrl_; }
    void set_req_url(std::string url) { reqUrl_ = std::move(url); }
    std::weak_ptr<qiv_hot_req_delegate> req_delegate() const { return delegate_; }
    void setReq_delegate(std::weak_ptr<qiv_hot_req_delegate> delegate) {
        delegate_ = std::move(delegate);
    }
    int _tag() const { return tag_; }
    // Whether a request is in flight.
    bool isLoading() const { return requestId_ != 0; }

    void refresh_data();
    void free_asi_req();

  private:
    // The finish callback (an answer came, whatever its status) and the failure callback (no
    // answer: transport failure, time-out, or no network at all).
    void req_finish(const net::Response& response);
    void req_fail();

    std::string reqData_;
    std::string reqUrl_;
    std::weak_ptr<qiv_hot_req_delegate> delegate_;
    int tag_ = 0;
    std::uint64_t requestId_ = 0;
};

}  // namespace zorvan
