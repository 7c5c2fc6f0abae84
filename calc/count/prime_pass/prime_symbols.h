// The record the prime pass produces: for every odd prime up to a limit,
// whether -D is a nonzero square mod p (split), not a square (inert) or 0
// (ramified), and for the split primes a square root of -D mod p. Each path
// of the pass fills it; the walk over a reads it.
#pragma once

#include <cstdint>

#include "calc/count/arithmetic/small_primes.h"

// A prime's kind, the one encoding of the fast count. For an inert or split
// p the value is also 1 + (-D/p), the number of roots of -D mod every power
// of p, which the walk uses as it is; a ramified prime's number depends on
// the power (walk_workspace.h).
constexpr std::uint8_t kind_inert = 0;
constexpr std::uint8_t kind_ramified = 1;
constexpr std::uint8_t kind_split = 2;

// By index in small_primes(); one spare entry takes the padding lanes. The
// pass fills the odd primes; the entry of 2 (index 0) is the walk's. Each
// entry holds a prime's kind in its low half and its root (below p;
// meaningful when split) in its high half: one store a prime from the
// pass, which has them side by side.
struct prime_symbols {
    std::uint32_t kind_and_root[small_prime_count + 1];
    // The indices of the ramified primes, in no order.
    std::uint16_t ramified[most_odd_primes_of_D];
    int ramified_count;
};

inline std::uint8_t kind_of(const prime_symbols& symbols, std::uint32_t index) {
    return static_cast<std::uint8_t>(symbols.kind_and_root[index]);
}
inline std::uint32_t root_of(const prime_symbols& symbols, std::uint32_t index) {
    return symbols.kind_and_root[index] >> 16;
}

// Notes a ramified lane; the padding lanes are not primes of D.
inline void note_ramified(prime_symbols& symbols, std::uint32_t index) {
    if (index != small_prime_count) symbols.ramified[symbols.ramified_count++] = static_cast<std::uint16_t>(index);
}
