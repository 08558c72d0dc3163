/*
 * Verifies a server's certificate chain against a PEM CA file with GIO, and takes the host out of
 * an address. verifies parses the address, requires https and a host, and builds a network
 * identity from the host and port (443 when the address names none). It then checks the chain
 * against a database cached per CA file path. Each failure leaves a reason in `why`, or in a local
 * string when the caller passes none.
 */
#include "ui/web/webkit/tls_trust.h"

#include <gio/gio.h>

#include <map>

namespace ui::tls_trust {

namespace {

// One database per CA file for the life of the process; the file is read once.
GTlsDatabase* databaseFor(const std::string& caFile, std::string* why) {
    // Databases are never freed and a failed read is not cached, so an unreadable CA file is tried
    // again on each call, while a file changed on disk after its first good read is not read
    // again.
    static std::map<std::string, GTlsDatabase*> databases;
    auto found = databases.find(caFile);
    if (found != databases.end()) return found->second;
    GError* error = nullptr;
    GTlsDatabase* database = g_tls_file_database_new(caFile.c_str(), &error);
    if (!database) {
        *why = "the CA file " + caFile + " cannot be read: " + (error ? error->message : "");
        if (error) g_error_free(error);
        return nullptr;
    }
    databases[caFile] = database;
    return database;
}

}  // namespace

std::string hostOf(const std::string& url) {
    // A relative address does not parse, so it gives "" just as an address without a host does.
    GUri* parsed = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!parsed) return "";
    const char* host = g_uri_get_host(parsed);
    std::string out = host ? host : "";
    g_uri_unref(parsed);
    return out;
}

bool verifies(GTlsCertificate* certificate, const std::string& url, const std::string& caFile,
              std::string* why) {
    std::string reason;
    // Lets every later step write its reason without checking for a null pointer.
    if (!why) why = &reason;
    if (!certificate) {
        *why = "no certificate was presented";
        return false;
    }
    if (caFile.empty()) {
        *why = "no CA file is set";
        return false;
    }
    GUri* parsed = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!parsed || !g_uri_get_host(parsed) || g_strcmp0(g_uri_get_scheme(parsed), "https") != 0) {
        if (parsed) g_uri_unref(parsed);
        *why = "not an https address";
        return false;
    }
    int port = g_uri_get_port(parsed);
    GSocketConnectable* identity =
        g_network_address_new(g_uri_get_host(parsed), static_cast<guint16>(port > 0 ? port : 443));
    g_uri_unref(parsed);
    GTlsDatabase* database = databaseFor(caFile, why);
    bool trusted = false;
    if (database) {
        GError* error = nullptr;
        // The server-authentication purpose together with the identity makes GIO check the host
        // name as well as the chain.
        GTlsCertificateFlags flags = g_tls_database_verify_chain(
            database, certificate, G_TLS_DATABASE_PURPOSE_AUTHENTICATE_SERVER, identity, nullptr,
            G_TLS_DATABASE_VERIFY_NONE, nullptr, &error);
        // A GError means the check itself could not run; non-zero flags are what the chain failed,
        // and they are reported as their number.
        if (error) {
            *why = error->message;
            g_error_free(error);
        } else if (flags != 0) {
            *why = "the certificate does not verify (flags " + std::to_string(flags) + ")";
        } else {
            trusted = true;
        }
    }
    // The identity is released on every path once the address has parsed, including when no
    // database could be had.
    g_object_unref(identity);
    return trusted;
}

}  // namespace ui::tls_trust
