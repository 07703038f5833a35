#pragma once

#include "base/result.hpp"

namespace quorvine::tools {

/// A minisign public key.
class MinisignKey {
public:
    /// From the base64 of the whole file that minisign writes.
    static Result<MinisignKey> read(std::string_view encoded_file);

    /// Succeeds only when the signature was made over exactly these bytes with the key's private half. The
    /// signature is the base64 of the whole file that minisign writes, in either of its two forms.
    Result<void> verify(std::string_view bytes, std::string_view encoded_signature) const;

private:
    MinisignKey(std::string id, std::string point) : id_(std::move(id)), point_(std::move(point)) {}

    std::string id_;
    std::string point_;
};

/// Reads the key, then verifies the signature with it.
Result<void> verify_minisign(std::string_view bytes, std::string_view public_key, std::string_view signature);

} // namespace quorvine::tools
