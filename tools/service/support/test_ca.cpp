#include "support/test_ca.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace zorvan::testing {
namespace {

// Lets unique_ptr release each OpenSSL object with its matching free function, so keys and
// certificates are freed on every path, thrown exceptions included.
template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;

// The builders below rely on this instead of return codes: a failed step throws a runtime_error
// prefixed "test CA: ".
void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test CA: ") + what);
}

Key newKey() {
    Key key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key generation");
    return key;
}

void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The issuer certificate supplies the key identifier that "keyid:always" copies; for the CA
    // itself, issuer and subject are the same certificate.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, "extension");
    // X509_add_ext stores its own copy, so the local extension is freed right after.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

Cert newCert(EVP_PKEY* key, const std::string& commonName, long days = 7) {
    Cert cert(X509_new());
    // Version value 2 means X.509 v3, the first version that can carry extensions.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // Clearing the top bit keeps the random 128-bit serial positive once encoded as a DER integer.
    serial[0] &= 0x7f;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // Backdating by an hour lets a peer whose clock lags slightly still accept the certificate;
    // with the default of 7 days, notAfter is 604800 seconds from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Zorvan tests"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1,
                               0);
    return cert;
}

// A key file is created 0600, so it is never readable by others, not even for a moment.
void writePem(const std::string& path, X509* cert, EVP_PKEY* key) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, key ? 0600 : 0644);
    check(fd >= 0, "write");
    // open applies its mode only when it creates the file; a truncated existing key file keeps its
    // old mode, so it is narrowed here.
    if (key) fchmod(fd, 0600);
    FILE* f = fdopen(fd, "w");
    check(f != nullptr, "write");
    // Exactly one thing is written: the certificate when one is given, otherwise the key,
    // unencrypted.
    bool ok = cert ? PEM_write_X509(f, cert) == 1
                   : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    fclose(f);
    check(ok, "PEM");
}

Key readKey(const std::string& path) {
    FILE* f = fopen(path.c_str(), "r");
    // A missing file yields null rather than an error, which inFolder reads as "regenerate".
    if (!f) return nullptr;
    Key key(PEM_read_PrivateKey(f, nullptr, nullptr, nullptr));
    fclose(f);
    return key;
}

Cert readCert(const std::string& path) {
    FILE* f = fopen(path.c_str(), "r");
    if (!f) return nullptr;
    Cert cert(PEM_read_X509(f, nullptr, nullptr, nullptr));
    fclose(f);
    return cert;
}

Cert newAuthority(EVP_PKEY* key, const std::string& commonName, long days) {
    Cert ca = newCert(key, commonName, days);
    // Self-signed: the issuer name is its own subject and it is signed with its own key.
    X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
    addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
    check(X509_sign(ca.get(), key, EVP_sha256()) > 0, "CA signature");
    return ca;
}

// A certificate for `usage` ("serverAuth" with the loopback names, or "clientAuth"), signed
// by the CA, with a fresh key.
void issue(X509* ca, EVP_PKEY* caKey, const char* commonName, const char* usage,
           const std::string& certFile, const std::string& keyFile) {
    Key key = newKey();
    Cert cert = newCert(key.get(), commonName);
    X509_set_issuer_name(cert.get(), X509_get_subject_name(ca));
    addExtension(cert.get(), ca, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert.get(), ca, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    addExtension(cert.get(), ca, NID_ext_key_usage, usage);
    // Only server certificates get subject alternative names, so the loopback address and
    // localhost both match.
    if (std::string(usage) == "serverAuth")
        addExtension(cert.get(), ca, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    // Needs the subject key identifier that newAuthority adds to the CA, so a CA built without it
    // would make this extension fail.
    addExtension(cert.get(), ca, NID_authority_key_identifier, "keyid:always");
    check(X509_sign(cert.get(), caKey, EVP_sha256()) > 0, "signature");
    writePem(certFile, cert.get(), nullptr);
    writePem(keyFile, nullptr, key.get());
}

void issueServer(X509* ca, EVP_PKEY* caKey, const std::string& certFile,
                 const std::string& keyFile) {
    issue(ca, caKey, "127.0.0.1", "serverAuth", certFile, keyFile);
}

// The client certificate of peers that must present one (the chat broker's clients).
void issueClient(X509* ca, EVP_PKEY* caKey, const std::string& certFile,
                 const std::string& keyFile) {
    issue(ca, caKey, "Zorvan chat client", "clientAuth", certFile, keyFile);
}

}  // namespace

TestCA::TestCA(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvan-ca-XXXXXX").string();
    // mkdtemp fills in the X's in place and creates the folder with mode 0700.
    check(mkdtemp(pattern.data()) != nullptr, "folder");
    dir_ = pattern;
    caFile_ = dir_ + "/ca.pem";
    certFile_ = dir_ + "/server.pem";
    keyFile_ = dir_ + "/server.key";
    clientCertFile_ = dir_ + "/test_client.crt";
    clientKeyFile_ = dir_ + "/test_client.key";

    Key caKey = newKey();
    Cert ca = newAuthority(caKey.get(), "Zorvan " + name + " CA", 7);
    writePem(caFile_, ca.get(), nullptr);
    issueServer(ca.get(), caKey.get(), certFile_, keyFile_);
    issueClient(ca.get(), caKey.get(), clientCertFile_, clientKeyFile_);
}

std::unique_ptr<TestCA> TestCA::inFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    check(!error && std::filesystem::is_directory(folder), "folder");
    // Narrowed even when the folder already existed, since the CA key is stored in it.
    check(::chmod(folder.c_str(), 0700) == 0, "folder mode");
    std::unique_ptr<TestCA> out(new TestCA());
    // Not temporary, so the destructor leaves the folder and its CA for the next run.
    out->temporary_ = false;
    out->dir_ = folder;
    out->caFile_ = folder + "/ca.pem";
    out->certFile_ = folder + "/server.pem";
    out->keyFile_ = folder + "/server.key";
    out->clientCertFile_ = folder + "/test_client.crt";
    out->clientKeyFile_ = folder + "/test_client.key";
    const std::string caKeyFile = folder + "/ca.key";

    Key caKey = readKey(caKeyFile);
    Cert ca = readCert(out->caFile_);
    // A CA that expires within a day, or whose key does not match, is replaced.
    time_t tomorrow = time(nullptr) + 24 * 3600;
    bool usable = caKey && ca && X509_check_private_key(ca.get(), caKey.get()) == 1 &&
                  X509_cmp_time(X509_get0_notAfter(ca.get()), &tomorrow) > 0;
    if (!usable) {
        caKey = newKey();
        // A fresh persistent CA lasts 825 days, unlike the 7-day CA of a temporary folder.
        ca = newAuthority(caKey.get(), "Zorvan demo service CA", 825);
        writePem(caKeyFile, nullptr, caKey.get());
        writePem(out->caFile_, ca.get(), nullptr);
    }
    // The leaf certificates are reissued on every call, even with a reused CA, each valid 7 days.
    issueServer(ca.get(), caKey.get(), out->certFile_, out->keyFile_);
    issueClient(ca.get(), caKey.get(), out->clientCertFile_, out->clientKeyFile_);
    return out;
}

TestCA::~TestCA() {
    if (!temporary_) return;
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

const TestCA& TestCA::shared() {
    // Built once on first use; at program exit its destructor removes the temporary folder.
    static TestCA ca("test");
    return ca;
}

const TestCA& TestCA::untrusted() {
    // A separate CA with its own fresh key, so its certificates do not chain to the one from
    // shared().
    static TestCA ca("untrusted");
    return ca;
}

}  // namespace zorvan::testing
