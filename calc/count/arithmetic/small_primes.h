// The primes that can divide a first coefficient a <= 26,754, made once.
#pragma once

#include <cstdint>

#include "calc/count/arithmetic/fast_modulus.h"
#include "calc/count/arithmetic/root_bounds.h"

constexpr std::int32_t small_prime_count = 2936;  // the primes up to 26,754

struct small_prime_table {
    std::uint16_t primes[small_prime_count];  // ascending
    fast_modulus prime_modulus[small_prime_count];
    std::uint16_t tonelli_shanks_generator[small_prime_count];  // below p < 2^15
    // How many primes are <= y, for y <= 26,754; fits 16 bits.
    std::uint16_t primes_up_to[largest_first_coefficient + 1];
};

const small_prime_table& small_primes();
