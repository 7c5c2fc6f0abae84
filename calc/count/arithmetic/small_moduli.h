// Remainders and inverses modulo the small numbers of the shell: m <= 163,
// the cofactors of its leaves and the prime powers it joins, and their
// doubles. Made once.
#pragma once

#include <cstdint>

#include "calc/count/arithmetic/small_primes.h"

// The largest cofactor m of a leaf a = m * p with p > m: m^2 < a <= 26,754.
constexpr std::uint32_t largest_small_modulus = 163;
static_assert(largest_small_modulus * largest_small_modulus <= largest_first_coefficient &&
                  (largest_small_modulus + 1) * (largest_small_modulus + 1) > largest_first_coefficient,
              "m < p and m * p <= 26,754 give m <= 163");

// n mod d for n < 2^17 and d <= 2 * 163 without a division: with
// c = ceil(2^32 / d), the low 32 bits of c * n times d, over 2^32 (Lemire,
// Kaser and Kurz, "Faster remainder by direct computation", 2019: exact
// while 17 + log2(d) <= 32; tests/unit/small_moduli_test.cpp tries every
// n and d).
struct small_modulus {
    std::uint64_t c;
    std::uint32_t d;
    std::uint32_t reduce(std::uint32_t n) const {
        const std::uint32_t low = static_cast<std::uint32_t>(c * n);
        return static_cast<std::uint32_t>((std::uint64_t{low} * d) >> 32);
    }
};

constexpr small_modulus make_small_modulus(std::uint32_t d) { return small_modulus{UINT32_MAX / d + 1, d}; }

struct small_modulus_table {
    small_modulus moduli[2 * largest_small_modulus + 1];  // by d, from 1
    // x^-1 mod m for 0 <= x < m coprime to m, at inverses[m * (m - 1) / 2 + x];
    // 0 where x and m share a factor, and for x = 0.
    std::uint8_t inverses[largest_small_modulus * (largest_small_modulus + 1) / 2];
};
static_assert(largest_small_modulus < 256, "inverses mod m fit a byte");

const small_modulus_table& small_moduli();

// The inverses mod m, by x.
inline const std::uint8_t* inverses_mod(const small_modulus_table& table, std::uint32_t m) {
    return table.inverses + m * (m - 1) / 2;
}

// t mod d in single-precision floats, for whole t < 2^16 and whole d >= 1,
// so that a loop of them becomes vectors on every target (SSE2 has no
// 32-bit integer product): with r = 1 / d rounded, then raised by 2^-22 of
// it, the product t * r is above t / d and exceeds it by under 2^-21 of
// it, below 2^-5 / d, less than the 1 / d that the fraction of t / d keeps
// from the next whole number; so its truncation is floor(t / d), and
// t - floor(t / d) * d is exact (tests/unit/small_moduli_test.cpp tries
// every t and every d the count takes).
struct float_modulus {
    float d, reciprocal;
    float reduce(float t) const {
        const float quotient = static_cast<float>(static_cast<std::int32_t>(t * reciprocal));
        return t - quotient * d;
    }
};

constexpr float_modulus make_float_modulus(std::uint32_t d) {
    const float d_float = static_cast<float>(d);
    return float_modulus{d_float, 1.0f / d_float * (1.0f + 0x1p-22f)};
}
