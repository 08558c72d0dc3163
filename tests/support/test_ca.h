#pragma once

#include <string>

namespace zorvan::testing {

// A certificate authority and a server certificate for 127.0.0.1 and localhost, generated at run
// time (EC P-256) into a temporary folder removed when the process ends. No key is committed.
class TestCA {
  public:
    // The CA the tests trust; generated once per process.
    static const TestCA& shared();
    // A second, unrelated CA with a server certificate of its own: a peer nobody trusts.
    static const TestCA& untrusted();

    ~TestCA();
    TestCA(const TestCA&) = delete;
    TestCA& operator=(const TestCA&) = delete;

    const std::string& caFile() const { return caFile_; }      // CA certificate, PEM
    const std::string& certFile() const { return certFile_; }  // server certificate, PEM
    const std::string& keyFile() const { return keyFile_; }    // server private key, PEM

  private:
    explicit TestCA(const std::string& name);

    std::string dir_, caFile_, certFile_, keyFile_;
};

}  // namespace zorvan::testing
