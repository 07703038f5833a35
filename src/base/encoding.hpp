#pragma once

#include <optional>
#include <string>
#include <string_view>

// Bytes are held in std::string throughout the project.
namespace quorvine {

/// In lower case.
std::string to_hex(std::string_view bytes);

std::string base64_encode(std::string_view bytes);
/// The URL-safe alphabet, without padding.
std::string base64url_encode(std::string_view bytes);
/// The standard alphabet; padding is optional.
std::optional<std::string> base64_decode(std::string_view text);

/// Writes every byte as %XX except ASCII letters, digits and the characters of `kept`.
std::string percent_encode(std::string_view text, std::string_view kept = "-._~");
/// A "%" without two hexadecimal digits behind it stays as it is, and so does "+".
std::string percent_decode(std::string_view text);

} // namespace quorvine
