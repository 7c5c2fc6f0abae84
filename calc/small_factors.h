// Factors of every candidate first coefficient a, made once: the count for
// any 32-bit D needs a <= floor_sqrt(2,147,483,647 / 3) = 26,754.
#pragma once

#include <cstdint>

#include "calc/fast_modulus.h"

constexpr std::int32_t largest_first_coefficient = 26754;

struct small_factor_table {
    // For a >= 2: a = smallest_prime[a]^exponent[a] * cofactor[a], where the
    // cofactor has only larger primes. All fit 16 bits since a <= 26,754.
    std::uint16_t smallest_prime[largest_first_coefficient + 1];
    std::uint8_t exponent[largest_first_coefficient + 1];
    std::uint16_t cofactor[largest_first_coefficient + 1];
    std::uint16_t primes[3000];  // the 2,935 primes up to 26,754, ascending
    fast_modulus prime_modulus[3000];  // the same primes, for remainders
    std::int32_t prime_count;
};

const small_factor_table& small_factors();
