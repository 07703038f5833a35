/*
 * Makes a new RSA key and a self-signed certificate for one host, installs both in a TLS context
 * and returns the certificate as PEM, for a client to trust. The helpers report failure as false,
 * so install_new_certificate can chain them and stop at the first that fails.
 */
#include "https/linux/certificate.hpp"

#include "base/encoding.hpp"
#include "base/owned.hpp"
#include "base/text.hpp"
#include "platform/random.hpp"

#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace quorvine::standin {
namespace {

constexpr long day_seconds = 24 * 60 * 60;

// The certificate takes a copy of the extension, so the local one is freed on return. A value that
// OpenSSL cannot parse gives no extension and so false.
bool add_extension(X509* certificate, int id, const std::string& value) {
    const Owned<X509_EXTENSION, X509_EXTENSION_free> extension(
        X509V3_EXT_conf_nid(nullptr, nullptr, id, value.c_str()));
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

bool set_names(X509* certificate, const std::string& subject, const std::string& host) {
    // Wine compares an address with the DNS entries only.
    const std::string hosts = is_digit(host.back()) ? fmt::format("IP:{0},DNS:{0}", host) : "DNS:" + host;
    // This points into the certificate, so the added entry changes the certificate's own subject.
    // The same name then serves as issuer, as a self-signed certificate needs.
    X509_NAME* name = X509_get_subject_name(certificate);
    const auto* text = reinterpret_cast<const unsigned char*>(subject.c_str());
    return X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, text, -1, -1, 0) == 1 &&
           X509_set_issuer_name(certificate, name) == 1 &&
           add_extension(certificate, NID_subject_alt_name, hosts);
}

bool set_validity(X509* certificate) {
    // Valid from a day ago, so that a client whose clock is somewhat behind still accepts it.
    return X509_gmtime_adj(X509_getm_notBefore(certificate), -day_seconds) != nullptr &&
           X509_gmtime_adj(X509_getm_notAfter(certificate), 30 * day_seconds) != nullptr;
}

Result<std::string> to_pem(X509* certificate) {
    const Owned<BIO, BIO_free> memory(BIO_new(BIO_s_mem()));
    if (!memory || PEM_write_bio_X509(memory.get(), certificate) != 1)
        return fail("cannot write the certificate");
    char* bytes = nullptr;
    // The bytes belong to the BIO, so they are copied into the string before it is freed.
    const long size = BIO_get_mem_data(memory.get(), &bytes);
    return std::string(bytes, size);
}

} // namespace

Result<std::string> install_new_certificate(SSL_CTX* context, const std::string& host) {
    // Several stand-ins may be trusted at once, and an issuer is looked up by its name.
    const std::string subject = "Stand-in " + to_hex(TRY(platform::random_bytes(8)));
    // RSA rather than an elliptic curve: WinHTTP under Wine refuses an EC certificate that it trusts.
    const Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t{2048}));
    const Owned<X509, X509_free> owned(X509_new());
    X509* certificate = owned.get();
    // The order matters. The signature covers the names, dates, extensions and public key, so
    // signing comes after them all, and the context gets the certificate first so that it can
    // check the private key against it. The context holds its own references, so the local owners
    // may let go afterwards.
    const bool installed =
        key && owned && X509_set_version(certificate, X509_VERSION_3) == 1 &&
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1) == 1 && set_validity(certificate) &&
        set_names(certificate, subject, host) &&
        add_extension(certificate, NID_basic_constraints, "critical,CA:TRUE") &&
        X509_set_pubkey(certificate, key.get()) == 1 && X509_sign(certificate, key.get(), EVP_sha256()) > 0 &&
        SSL_CTX_use_certificate(context, certificate) == 1 && SSL_CTX_use_PrivateKey(context, key.get()) == 1;
    if (!installed)
        return fail("cannot make a certificate");
    return to_pem(certificate);
}

} // namespace quorvine::standin
