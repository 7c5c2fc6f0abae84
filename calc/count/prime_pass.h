// The prime pass: for every odd prime p up to a limit, at once, whether -D
// is a nonzero square mod p (split), not a square (inert) or 0 (ramified),
// and for the split primes a square root of -D mod p. It takes the place of
// one Jacobi symbol and one Tonelli-Shanks search a prime.
#pragma once

#include <cstdint>

#include "calc/count/small_primes.h"

constexpr std::uint8_t pass_inert = 0;
constexpr std::uint8_t pass_ramified = 1;
constexpr std::uint8_t pass_split = 2;

// By index in small_primes(); one spare entry takes the padding lanes.
struct prime_symbols {
    std::uint8_t kind[small_prime_count + 1];
    std::uint16_t root[small_prime_count + 1];  // below p; meaningful when split
};

// Fills `symbols` for every odd prime up to a_limit (and perhaps a few
// more), for 1 <= D < 2^31. Uses the vector pass where the processor has one.
void run_prime_pass(std::uint32_t D, std::uint32_t a_limit, prime_symbols& symbols);
