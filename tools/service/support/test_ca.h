#pragma once

#include <memory>
#include <string>

namespace zorvan::testing {

// A certificate authority with a server certificate for 127.0.0.1 and localhost and a client
// certificate (for peers that require one, like the chat broker), generated at run time
// (EC P-256) into a temporary folder removed when the process ends. No key is committed.
class TestCA {
  public:
    // A CA kept in `folder`: made on first use (the folder 0700, keys 0600) and reused after,
    // unless it has expired. A fresh server certificate is issued from it on every call. The
    // folder stays. Throws std::runtime_error when the folder cannot be used.
    static std::unique_ptr<TestCA> inFolder(const std::string& folder);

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
    const std::string& clientCertFile() const { return clientCertFile_; }  // client cert, PEM
    const std::string& clientKeyFile() const { return clientKeyFile_; }    // its key, PEM

  private:
    explicit TestCA(const std::string& name);
    TestCA() = default;

    std::string dir_, caFile_, certFile_, keyFile_, clientCertFile_, clientKeyFile_;
    bool temporary_ = true;
};

}  // namespace zorvan::testing
