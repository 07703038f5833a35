#pragma once

#include <cstddef>
#include <string_view>

namespace quorvine::tools {

constexpr std::size_t ed25519_key_size = 32;
constexpr std::size_t ed25519_signature_size = 64;

/// Whether the 32 bytes are a point of the curve, and so can check signatures.
bool is_ed25519_public_key(std::string_view key);

/// True only for a signature made over exactly this message with the key's private half. The message may
/// be of any size: it passes only through a hash. (libgcrypt's own check takes it inside an S-expression,
/// whose atoms hold at most 64 KiB, and aborts the process on a longer one.)
bool is_ed25519_signature(std::string_view signature, std::string_view message, std::string_view key);

} // namespace quorvine::tools
