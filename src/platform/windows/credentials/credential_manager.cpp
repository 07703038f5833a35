#include "base/owned.hpp"
#include "platform/credentials.hpp"
#include "platform/windows/win32.hpp"

#include <wincred.h>

namespace quorvine::platform {
namespace {

void wipe_and_free(CREDENTIALW* credential) {
    if (credential->CredentialBlob)
        ::SecureZeroMemory(credential->CredentialBlob, credential->CredentialBlobSize);
    ::CredFree(credential);
}

Result<void> check_unless_missing(BOOL succeeded) {
    return check_win32(succeeded || ::GetLastError() == ERROR_NOT_FOUND);
}

} // namespace

Result<std::optional<Secret>> read_credential(const std::string& name) {
    const std::wstring target = widen(name);
    CREDENTIALW* found = nullptr;
    TRY(check_unless_missing(::CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &found)));
    const Owned<CREDENTIALW, wipe_and_free> credential(found);
    if (!credential || !credential->CredentialBlob)
        return std::nullopt;
    return Secret(
        {reinterpret_cast<const char*>(credential->CredentialBlob), credential->CredentialBlobSize});
}

Result<void> write_credential(const std::string& name, const std::string& user_name, std::string_view text) {
    std::wstring target = widen(name);
    std::wstring user = widen(user_name);
    CREDENTIALW credential{.Type = CRED_TYPE_GENERIC,
                           .TargetName = target.data(),
                           .CredentialBlobSize = static_cast<DWORD>(text.size()),
                           .CredentialBlob = reinterpret_cast<BYTE*>(const_cast<char*>(text.data())),
                           .Persist = CRED_PERSIST_LOCAL_MACHINE,
                           .UserName = user.data()};
    return check_win32(::CredWriteW(&credential, 0));
}

Result<void> delete_credential(const std::string& name) {
    const std::wstring target = widen(name);
    return check_unless_missing(::CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0));
}

} // namespace quorvine::platform
