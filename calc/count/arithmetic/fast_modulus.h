// Remainders by a fixed divisor without a division instruction: Barrett
// reduction with a 64-bit reciprocal. The count takes thousands of
// remainders by small moduli, where a hardware division dominates.
#pragma once

#include <cstdint>

#include "calc/count/arithmetic/precondition.h"

// The high 64 bits of the 128-bit product x * y. The one place that needs
// the compiler's 128-bit type: a compiler without it needs a branch here only.
inline std::uint64_t high_half_of_product(std::uint64_t x, std::uint64_t y) {
    __extension__ typedef unsigned __int128 product_type;
    return static_cast<std::uint64_t>((product_type{x} * y) >> 64);
}

struct fast_modulus {
    std::uint64_t divisor;
    std::uint64_t reciprocal;  // floor((2^64 - 1) / divisor)
};

constexpr fast_modulus make_fast_modulus(std::uint64_t divisor) {
    return fast_modulus{divisor, UINT64_MAX / divisor};
}

// Every value reduce takes is below 2^40.
constexpr std::uint64_t reduce_limit = std::uint64_t{1} << 40;

// n mod divisor, for n < 2^40 and divisor >= 1. The estimated quotient is
// then at most one too small (the reciprocal errs by under n / 2^64 < 1),
// so a single correction gives the remainder.
inline std::uint64_t reduce(std::uint64_t n, const fast_modulus& modulus) {
    CLASSNO_ASSERT(n < reduce_limit && modulus.divisor >= 1);
    std::uint64_t quotient = high_half_of_product(n, modulus.reciprocal);
    std::uint64_t remainder = n - quotient * modulus.divisor;
    return remainder >= modulus.divisor ? remainder - modulus.divisor : remainder;
}
