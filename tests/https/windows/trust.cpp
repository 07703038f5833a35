#include "https/trust.hpp"

#include "platform/windows/win32.hpp"
#include "support/testing.hpp"

#include <wincrypt.h>

namespace quorvine::test {

// The hosts exist only under Wine, so this is the root store of a scratch prefix.
Trust trust_certificate(const std::string& pem) {
    std::vector<BYTE> bytes(pem.size());
    auto size = static_cast<DWORD>(bytes.size());
    must(platform::check_win32(::CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, bytes.data(),
                                                      &size, nullptr, nullptr)));
    const HCERTSTORE store = ::CertOpenSystemStoreW(0, L"Root");
    PCCERT_CONTEXT added = nullptr;
    must(platform::check_win32(::CertAddEncodedCertificateToStore(
        store, X509_ASN_ENCODING, bytes.data(), size, CERT_STORE_ADD_REPLACE_EXISTING, &added)));
    ::CertControlStore(store, 0, CERT_STORE_CTRL_COMMIT, nullptr);
    return {{}, {store, [added](HCERTSTORE opened) {
                     ::CertDeleteCertificateFromStore(added);
                     ::CertCloseStore(opened, 0);
                 }}};
}

} // namespace quorvine::test
