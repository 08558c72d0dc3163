#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "net/response.h"

namespace zorvan {

// One answer of the service read the same way for every call: only HTTP status 200 is read,
// the body must parse to a JSON object, and "code" is compared as text (200 and "200" are the
// same code). Wrong types and nulls read as missing, never as an error.
class service_answer {
  public:
    // Reads a response; a transport failure, another status or a body that is not a JSON object
    // gives an answer that is not read().
    static service_answer read(const net::Response& response);

    // HTTP status 200 and a body that parsed to an object.
    bool isRead() const { return read_; }
    int status() const { return status_; }
    // "code" as text; "" when missing, null or not read.
    const std::string& code() const { return code_; }
    bool codeIs(const char* code) const { return read_ && code_ == code; }
    // The whole answer object (null when not read) and its "data" member (null when missing).
    const nlohmann::json& object() const { return object_; }
    const nlohmann::json& data() const;

  private:
    bool read_ = false;
    int status_ = 0;
    std::string code_;
    nlohmann::json object_;
};

}  // namespace zorvan
