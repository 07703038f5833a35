#pragma once

#include <memory>
#include <string>
#include <string_view>

struct gcry_md_handle;

namespace quorvine {

/// Must precede any other use of libgcrypt. Safe to call again, from any thread.
void initialize_gcrypt();

/// A digest computed piece by piece.
class Digest {
public:
    enum class Algorithm { Sha256, Sha512, Blake2b512 };

    explicit Digest(Algorithm algorithm);

    void update(std::string_view bytes);
    /// The raw bytes. Nothing may be added afterwards.
    std::string finish();

private:
    std::unique_ptr<gcry_md_handle, void (*)(gcry_md_handle*)> handle_;
};

std::string sha256(std::string_view bytes);
/// 64 lower-case digits.
std::string sha256_hex(std::string_view bytes);

} // namespace quorvine
