#include "base/digest.hpp"

#include "base/encoding.hpp"

#include <gcrypt.h>

#include <new>

namespace quorvine {

void initialize_gcrypt() {
    [[maybe_unused]] static const char* const version = gcry_check_version(nullptr);
}

namespace {

int gcrypt_algorithm(Digest::Algorithm algorithm) {
    switch (algorithm) {
    case Digest::Algorithm::Sha256:
        return GCRY_MD_SHA256;
    case Digest::Algorithm::Sha512:
        return GCRY_MD_SHA512;
    case Digest::Algorithm::Blake2b512:
        return GCRY_MD_BLAKE2B_512;
    }
    return GCRY_MD_NONE;
}

} // namespace

Digest::Digest(Algorithm algorithm) : handle_(nullptr, gcry_md_close) {
    initialize_gcrypt();
    gcry_md_hd_t handle = nullptr;
    if (gcry_md_open(&handle, gcrypt_algorithm(algorithm), 0) != 0)
        throw std::bad_alloc();
    handle_.reset(handle);
}

void Digest::update(std::string_view bytes) {
    gcry_md_write(handle_.get(), bytes.data(), bytes.size());
}

std::string Digest::finish() {
    const auto* bytes = reinterpret_cast<const char*>(gcry_md_read(handle_.get(), 0));
    return {bytes, gcry_md_get_algo_dlen(gcry_md_get_algo(handle_.get()))};
}

std::string sha256(std::string_view bytes) {
    Digest digest(Digest::Algorithm::Sha256);
    digest.update(bytes);
    return digest.finish();
}

std::string sha256_hex(std::string_view bytes) {
    return to_hex(sha256(bytes));
}

} // namespace quorvine
