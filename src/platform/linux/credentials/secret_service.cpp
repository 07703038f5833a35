/*
 * Keeps credentials in the desktop keyring through libsecret, each found by a single attribute
 * that holds its name. The three operations block until the service answers, and each passes the
 * library's error through take_error, which both frees it and turns it into a result.
 */
#include "base/owned.hpp"
#include "platform/credentials.hpp"

#include <libsecret/secret.h>

namespace quorvine::platform {
namespace {

constexpr const char* name_attribute = "target";
const SecretSchema schema{.name = "app.quorvine.Credential",
                          .flags = SECRET_SCHEMA_NONE,
                          .attributes = {{name_attribute, SECRET_SCHEMA_ATTRIBUTE_STRING}}};

using OwnedValue = Owned<SecretValue, secret_value_unref>;

Result<void> take_error(GError* error) {
    const Owned<GError, g_error_free> owned(error);
    if (owned)
        return fail(owned->message);
    return {};
}

} // namespace

Result<std::optional<Secret>> read_credential(const std::string& name) {
    GError* error = nullptr;
    const OwnedValue value(
        secret_password_lookup_binary_sync(&schema, nullptr, &error, name_attribute, name.c_str(), nullptr));
    // A missing entry gives null without an error, so the error has to be ruled out first;
    // otherwise a failed lookup would read as an absent credential.
    TRY(take_error(error));
    if (!value)
        return std::nullopt;
    gsize size = 0;
    const char* bytes = secret_value_get(value.get(), &size);
    return Secret({bytes, size});
}

Result<void> write_credential(const std::string& name, const std::string& user_name, std::string_view text) {
    const OwnedValue value(secret_value_new(text.data(), std::ssize(text), "text/plain"));
    const std::string label = fmt::format("{} ({})", name, user_name);
    GError* error = nullptr;
    const bool stored =
        secret_password_store_binary_sync(&schema, SECRET_COLLECTION_DEFAULT, label.c_str(), value.get(),
                                          nullptr, &error, name_attribute, name.c_str(), nullptr) != FALSE;
    TRY(take_error(error));
    if (!stored)
        return fail("the keyring did not store the credential");
    return {};
}

Result<void> delete_credential(const std::string& name) {
    GError* error = nullptr;
    // The returned flag is ignored: it is false without an error when nothing matched, so deleting
    // an absent credential succeeds.
    secret_password_clear_sync(&schema, nullptr, &error, name_attribute, name.c_str(), nullptr);
    return take_error(error);
}

} // namespace quorvine::platform
