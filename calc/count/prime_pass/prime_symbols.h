// The record the prime pass produces: for every odd prime up to a limit,
// whether -D is a nonzero square mod p (split), not a square (inert) or 0
// (ramified), and for the split primes a square root of -D mod p. Each path
// of the pass fills it; the walk over a reads it.
#pragma once

#include <cstdint>

#include "calc/count/arithmetic/small_primes.h"

constexpr std::uint8_t pass_inert = 0;
constexpr std::uint8_t pass_ramified = 1;
constexpr std::uint8_t pass_split = 2;

// D < 2^31 has at most 8 odd prime factors: 3*5*7*...*29 > 2^31.
constexpr int most_odd_primes_of_D = 8;
static_assert(std::uint64_t{3} * 5 * 7 * 11 * 13 * 17 * 19 * 23 * 29 > INT32_MAX, "9 odd primes exceed 2^31");

// By index in small_primes(); one spare entry takes the padding lanes.
struct prime_symbols {
    std::uint8_t kind[small_prime_count + 1];
    std::uint16_t root[small_prime_count + 1];  // below p; meaningful when split
    // The indices of the ramified primes, in no order.
    std::uint16_t ramified[most_odd_primes_of_D];
    int ramified_count;
};

// Notes a ramified lane; the padding lanes are not primes of D.
inline void note_ramified(prime_symbols& symbols, std::uint32_t index) {
    if (index != small_prime_count) symbols.ramified[symbols.ramified_count++] = static_cast<std::uint16_t>(index);
}
