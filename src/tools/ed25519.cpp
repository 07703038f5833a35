#include "tools/ed25519.hpp"

#include "base/digest.hpp"
#include "base/owned.hpp"

#include <gcrypt.h>

#include <optional>
#include <string>

namespace quorvine::tools {
namespace {

using Context = Owned<gcry_context, gcry_ctx_release>;
using Number = Owned<gcry_mpi, gcry_mpi_release>;
using Point = Owned<gcry_mpi_point, gcry_mpi_point_release>;

constexpr std::size_t coordinate_size = 32;

/// Ed25519 writes its numbers least significant byte first; libgcrypt reads and writes them the other way
/// round.
Number little_endian_number(std::string_view bytes) {
    const std::string reversed(bytes.rbegin(), bytes.rend());
    gcry_mpi_t number = nullptr;
    if (gcry_mpi_scan(&number, GCRYMPI_FMT_USG, reversed.data(), reversed.size(), nullptr) != 0)
        return {};
    return Number(number);
}

std::string little_endian_bytes(gcry_mpi_t number) {
    std::string big_endian(coordinate_size, '\0');
    std::size_t written = 0;
    if (gcry_mpi_print(GCRYMPI_FMT_USG, reinterpret_cast<unsigned char*>(big_endian.data()),
                       big_endian.size(), &written, number) != 0)
        return {};
    std::string bytes(coordinate_size, '\0');
    std::copy(big_endian.rend() - static_cast<std::ptrdiff_t>(written), big_endian.rend(), bytes.begin());
    return bytes;
}

Number small_number(unsigned long value) {
    return Number(gcry_mpi_set_ui(nullptr, value));
}

/// The curve's d, -121665 / 121666.
Number edwards_d(gcry_mpi_t prime) {
    Number d = small_number(0);
    const Number denominator = small_number(121666);
    gcry_mpi_subm(d.get(), d.get(), small_number(121665).get(), prime);
    gcry_mpi_invm(denominator.get(), denominator.get(), prime);
    gcry_mpi_mulm(d.get(), d.get(), denominator.get(), prime);
    return d;
}

/// Whether the 32 bytes are a point's: y below the prime, and (y² - 1) / (d y² + 1) a square, x². libgcrypt
/// decodes any bytes to some point, and ends the process when it later meets one off the curve.
bool is_encoded_point(std::string_view bytes, gcry_mpi_t prime) {
    std::string y_bytes(bytes);
    const bool x_is_odd = (y_bytes.back() & 0x80) != 0;
    y_bytes.back() = static_cast<char>(y_bytes.back() & 0x7f);
    const Number y = little_endian_number(y_bytes);
    if (!y || gcry_mpi_cmp(y.get(), prime) >= 0)
        return false;

    const Number one = small_number(1);
    const Number d = edwards_d(prime);
    const Number y_squared = small_number(0);
    const Number u = small_number(0);
    const Number v = small_number(0);
    gcry_mpi_mulm(y_squared.get(), y.get(), y.get(), prime);
    gcry_mpi_subm(u.get(), y_squared.get(), one.get(), prime);
    gcry_mpi_mulm(v.get(), d.get(), y_squared.get(), prime);
    gcry_mpi_addm(v.get(), v.get(), one.get(), prime);
    const Number x_squared = small_number(0);
    if (!gcry_mpi_invm(v.get(), v.get(), prime))
        return false;
    gcry_mpi_mulm(x_squared.get(), u.get(), v.get(), prime);
    if (gcry_mpi_cmp_ui(x_squared.get(), 0) == 0)
        return !x_is_odd;

    // Euler's criterion: a square to the power (p - 1) / 2 is 1.
    const Number exponent = small_number(0);
    gcry_mpi_sub_ui(exponent.get(), prime, 1);
    gcry_mpi_rshift(exponent.get(), exponent.get(), 1);
    gcry_mpi_powm(x_squared.get(), x_squared.get(), exponent.get(), prime);
    return gcry_mpi_cmp_ui(x_squared.get(), 1) == 0;
}

struct Curve {
    Context context;
    Point key;
};

/// Nothing when the key is not a point of the curve.
std::optional<Curve> curve_with_key(std::string_view key) {
    if (key.size() != ed25519_key_size)
        return std::nullopt;
    initialize_gcrypt();
    gcry_ctx_t made = nullptr;
    if (gcry_mpi_ec_new(&made, nullptr, "Ed25519") != 0)
        return std::nullopt;
    Curve curve{Context(made), Point(gcry_mpi_point_new(0))};
    const Number prime(gcry_mpi_ec_get_mpi("p", curve.context.get(), 1));
    if (!prime || !is_encoded_point(key, prime.get()))
        return std::nullopt;

    void* const bytes = gcry_malloc(key.size());
    if (!bytes)
        return std::nullopt;
    std::copy(key.begin(), key.end(), static_cast<char*>(bytes));
    const Number encoded(gcry_mpi_set_opaque(nullptr, bytes, static_cast<unsigned>(key.size() * 8)));
    if (gcry_mpi_ec_decode_point(curve.key.get(), encoded.get(), curve.context.get()) != 0)
        return std::nullopt;
    return curve;
}

/// The point's 32 bytes: y, with the lowest bit of x in the top bit.
std::string encoded(gcry_mpi_point_t point, gcry_ctx_t curve) {
    const Number x(gcry_mpi_new(0));
    const Number y(gcry_mpi_new(0));
    if (gcry_mpi_ec_get_affine(x.get(), y.get(), point, curve) != 0)
        return {};
    std::string bytes = little_endian_bytes(y.get());
    if (!bytes.empty() && gcry_mpi_test_bit(x.get(), 0))
        bytes.back() = static_cast<char>(bytes.back() | 0x80);
    return bytes;
}

} // namespace

bool is_ed25519_public_key(std::string_view key) {
    return curve_with_key(key).has_value();
}

bool is_ed25519_signature(std::string_view signature, std::string_view message, std::string_view key) {
    if (signature.size() != ed25519_signature_size)
        return false;
    const std::optional<Curve> curve = curve_with_key(key);
    if (!curve)
        return false;
    gcry_ctx_t const context = curve->context.get();
    const Point base(gcry_mpi_ec_get_point("g", context, 1));
    const Number order(gcry_mpi_ec_get_mpi("n", context, 1));
    const std::string_view r = signature.substr(0, coordinate_size);
    const Number s = little_endian_number(signature.substr(coordinate_size));
    // An s past the group's order would let one signature be written in several ways.
    if (!base || !order || !s || gcry_mpi_cmp(s.get(), order.get()) >= 0)
        return false;

    Digest digest(Digest::Algorithm::Sha512);
    digest.update(r);
    digest.update(key);
    digest.update(message);
    const Number k = little_endian_number(digest.finish());
    if (!k)
        return false;
    gcry_mpi_mod(k.get(), k.get(), order.get());

    // The signature holds when [s]B = R + [k]A, that is when [s]B - [k]A is written as R.
    const Point s_base(gcry_mpi_point_new(0));
    const Point k_public(gcry_mpi_point_new(0));
    const Point difference(gcry_mpi_point_new(0));
    gcry_mpi_ec_mul(s_base.get(), s.get(), base.get(), context);
    gcry_mpi_ec_mul(k_public.get(), k.get(), curve->key.get(), context);
    gcry_mpi_ec_sub(difference.get(), s_base.get(), k_public.get(), context);
    return encoded(difference.get(), context) == r;
}

} // namespace quorvine::tools
