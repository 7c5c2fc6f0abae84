// What the count by the prime pass keeps for one D: the kinds and roots of
// the primes, the factors of the ramified ones, and the running total.
// Fixed arrays sized by the bounds of 32-bit D, kept between counts.
#pragma once

#include <cstdint>

#include "calc/count/arithmetic/small_moduli.h"
#include "calc/count/arithmetic/small_primes.h"
#include "calc/count/prime_pass/prime_symbols.h"

// 2 and the odd primes dividing D: at most 1 + 8, since 3*5*7*...*29 > 2^31.
constexpr int pass_most_ramified = 1 + most_odd_primes_of_D;
// Exponents in a <= 26,754 stay below 15 (2^15 > 26,754); 4a adds 2.
constexpr int pass_most_exponent = 16;
// An a <= 26,754 has at most 5 distinct primes (2*3*5*7*11*13 = 30,030).
constexpr int pass_most_distinct_primes = 5;
static_assert(2 * 3 * 5 * 7 * 11 * 13 > largest_first_coefficient, "a has at most 5 distinct primes");
static_assert((1 << 15) > largest_first_coefficient, "exponents in a stay below 15");
// The primes up to 163 = floor_sqrt(26,754), 2 included.
constexpr int pass_primes_with_squares = 38;
constexpr int primes_up_to_163() {
    int count = 0;
    for (int n = 2; n <= 163; ++n) {
        bool prime = true;
        for (int d = 2; d * d <= n; ++d) prime = prime && n % d != 0;
        count += prime;
    }
    return count;
}
static_assert(primes_up_to_163() == pass_primes_with_squares && 163 * 163 <= largest_first_coefficient &&
                  164 * 164 > largest_first_coefficient,
              "the primes whose squares divide some a");
// N(2^16) / 2: 4a < 2^17 (root_bounds.h).
constexpr int pass_most_two_power_classes = 128;

// Kinds after the set-up: the factor of every power of a split prime, or
// first_ramified + the prime's place among the ramified ones.
constexpr std::uint8_t kind_inert = pass_inert;
constexpr std::uint8_t kind_split = pass_split;
constexpr std::uint8_t kind_first_ramified = 3;
static_assert(kind_first_ramified + pass_most_ramified < 256, "kinds fit a byte");

struct prime_power_part {
    std::uint32_t prime;
    std::uint32_t index;  // in small_primes()
    int exponent;
    std::uint32_t power;
};

// The factorization of the a being visited, smallest prime first.
struct factorization {
    prime_power_part parts[pass_most_distinct_primes];
    int count;
};

struct pass_workspace {
    std::uint32_t D, a_limit, inner_limit;
    // For odd D with -D = 1 (mod 8): a square root of -D mod 2^17, whose
    // residues and negatives' residues mod 2^(e+1) are the classes of every
    // 2^e in a (e >= 1). Otherwise 0.
    std::uint32_t two_adic_root;
    // Otherwise the classes mod 2^(e+1) for each 2^e in a, listed at the
    // first a that has it (a memo, so kept by the counts that read the
    // workspace): N(2^(e+2)) / 2 of them, at most 128, and one place for
    // the appends to write ahead.
    mutable bool two_power_listed[pass_most_exponent];
    mutable std::uint16_t two_power_count[pass_most_exponent];
    mutable std::uint16_t two_power_classes[pass_most_exponent][pass_most_two_power_classes + 1];
    // For split p <= 163 (the only split p whose square divides some a):
    // the root of -D mod p^k lifted from p's, at the first a that has p^k;
    // 0 before (a memo, as above).
    mutable std::uint16_t lifted_root[pass_primes_with_squares][pass_most_exponent];
    std::int64_t forms;
    prime_symbols symbols;  // kinds as above once set up
    // For ramified p: N(p^k), the roots of -D mod p^k; for 2: N(2^(k+2)) / 2.
    std::uint32_t ramified_factor[pass_most_ramified][pass_most_exponent + 1];
    std::uint16_t ramified_index[pass_most_ramified];
    int ramified_count;
    // The split and ramified primes up to sqrt(a_limit) and the first one
    // above, ascending, by index.
    std::uint16_t usable[small_prime_count];
    int usable_count;
    // How many of the first n small primes are split, and the split ones,
    // ascending by index: those of indices [i, j) are split_primes[n_i, n_j).
    std::uint16_t split_among_first[small_prime_count + 1];
    std::uint16_t split_primes[small_prime_count];
    const small_prime_table* primes;
    const small_modulus_table* moduli;
};

// The factor of root_count(a) for a's power p^k, p = the prime of `index`.
inline std::uint32_t local_factor(const pass_workspace& space, std::uint32_t index, int k) {
    const std::uint8_t kind = space.symbols.kind[index];
    return kind < kind_first_ramified ? kind : space.ramified_factor[kind - kind_first_ramified][k];
}
