#include "support/test_ca.h"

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

template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test CA: ") + what);
}

Key newKey() {
    Key key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key generation");
    return key;
}

// The issuer context lets "hash" and "keyid:always" derive key identifiers; X509_add_ext stores a
// copy, so the extension is freed here.
void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, "extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

Cert newCert(EVP_PKEY* key, const std::string& commonName) {
    Cert cert(X509_new());
    // The version is zero-based: 2 means X.509 v3, which the extensions require.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // Clearing the top bit keeps the 16-byte serial a positive ASN.1 integer.
    serial[0] &= 0x7f;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // The certificate is valid from one hour before now to seven days after (604800 seconds), so
    // it is already valid despite small clock differences.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7 * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Zorvan tests"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1,
                               0);
    return cert;
}

void writePem(const std::string& path, X509* cert, EVP_PKEY* key) {
    FILE* f = fopen(path.c_str(), "w");
    check(f != nullptr, "write");
    bool ok = cert ? PEM_write_X509(f, cert) == 1
                   : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    fclose(f);
    check(ok, "PEM");
    // Only the key file is restricted to its owner.
    if (key) chmod(path.c_str(), 0600);
}

}  // namespace

TestCA::TestCA(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvan-ca-XXXXXX").string();
    // mkdtemp replaces XXXXXX in place, so pattern then holds the created folder.
    check(mkdtemp(pattern.data()) != nullptr, "folder");
    dir_ = pattern;
    caFile_ = dir_ + "/ca.pem";
    certFile_ = dir_ + "/server.pem";
    keyFile_ = dir_ + "/server.key";

    Key caKey = newKey();
    Cert ca = newCert(caKey.get(), "Zorvan " + name + " CA");
    // An issuer equal to its own subject, signed with its own key, makes this a self-signed root.
    X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
    addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
    check(X509_sign(ca.get(), caKey.get(), EVP_sha256()) > 0, "CA signature");

    Key serverKey = newKey();
    Cert server = newCert(serverKey.get(), "127.0.0.1");
    X509_set_issuer_name(server.get(), X509_get_subject_name(ca.get()));
    addExtension(server.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(server.get(), ca.get(), NID_key_usage,
                 "critical,digitalSignature,keyEncipherment");
    addExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
    // Both addresses are listed so hostname checks pass whether a client connects by IP or by
    // localhost.
    addExtension(server.get(), ca.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    addExtension(server.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
    check(X509_sign(server.get(), caKey.get(), EVP_sha256()) > 0, "server signature");

    writePem(caFile_, ca.get(), nullptr);
    writePem(certFile_, server.get(), nullptr);
    writePem(keyFile_, nullptr, serverKey.get());
}

TestCA::~TestCA() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing.
    std::filesystem::remove_all(dir_, ignored);
}

const TestCA& TestCA::shared() {
    static TestCA ca("test");
    return ca;
}

const TestCA& TestCA::untrusted() {
    static TestCA ca("untrusted");
    return ca;
}

}  // namespace zorvan::testing
