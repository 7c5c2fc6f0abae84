// Remainders by a fixed divisor without a division instruction: Barrett
// reduction with a 64-bit reciprocal. The count takes thousands of
// remainders by small moduli, where a hardware division dominates.
#pragma once

#include <cstdint>

__extension__ typedef unsigned __int128 uint128_for_modulus;

struct fast_modulus {
    std::uint64_t divisor;
    std::uint64_t reciprocal;  // floor((2^64 - 1) / divisor)
};

constexpr fast_modulus make_fast_modulus(std::uint64_t divisor) {
    return fast_modulus{divisor, UINT64_MAX / divisor};
}

// n mod divisor, for n < 2^40 and divisor >= 1. The estimated quotient is
// then at most one too small (the reciprocal errs by under n / 2^64 < 1),
// so a single correction gives the remainder.
inline std::uint64_t reduce(std::uint64_t n, const fast_modulus& modulus) {
    std::uint64_t quotient =
        static_cast<std::uint64_t>((uint128_for_modulus{n} * modulus.reciprocal) >> 64);
    std::uint64_t remainder = n - quotient * modulus.divisor;
    return remainder >= modulus.divisor ? remainder - modulus.divisor : remainder;
}
