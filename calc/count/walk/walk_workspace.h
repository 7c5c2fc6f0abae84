// What the count by the walk keeps for one D: the pass's record of
// kinds and roots, the factors of the ramified primes, the lists the walk
// takes its primes from, the shell's memos, and the running total. Fixed
// arrays sized by the bounds of 32-bit D (root_bounds.h), kept between counts.
#pragma once

#include <cstdint>

#include "calc/count/arithmetic/root_bounds.h"
#include "calc/count/arithmetic/small_moduli.h"
#include "calc/count/arithmetic/small_primes.h"
#include "calc/count/prime_pass/prime_symbols.h"

// The primes up to largest_small_modulus = 163 = floor_sqrt(26,754), 2
// included: the only primes whose squares divide some a.
constexpr int primes_with_squares = 38;
constexpr int primes_up_to(std::uint32_t limit) {
    int count = 0;
    for (std::uint32_t n = 2; n <= limit; ++n) {
        bool prime = true;
        for (std::uint32_t d = 2; d * d <= n; ++d) prime = prime && n % d != 0;
        count += prime;
    }
    return count;
}
static_assert(primes_up_to(largest_small_modulus) == primes_with_squares, "the primes whose squares divide some a");
// N(2^16) / 2: 4a < 2^17 (root_bounds.h).
constexpr int most_two_power_classes = 128;
static_assert(most_roots_mod_prime_power(2, 16) / 2 == most_two_power_classes);

struct prime_power_part {
    std::uint32_t prime;
    std::uint32_t index;  // in small_primes()
    int exponent;
    std::uint32_t power;
};

// The factorization of the a being visited, smallest prime first.
struct factorization {
    prime_power_part parts[most_distinct_primes_of_a];
    int count;
};

// What the shell lists at the first a that needs it and keeps for the rest
// of the count, cleared at its start.
// The places past the end of a root list that the small-prime leaves read.
constexpr int root_list_room = 3;

struct shell_memos {
    // For D without a two-adic root (walk_workspace::two_adic_root = 0): the
    // classes mod 2^(e+1) for each 2^e in a, listed at the first a that has
    // it: N(2^(e+2)) / 2 of them, at most 128, and one place for the appends
    // to write ahead.
    bool two_power_listed[most_exponent_of_4a];
    std::uint16_t two_power_count[most_exponent_of_4a];
    std::uint16_t two_power_classes[most_exponent_of_4a][most_two_power_classes + 1];
    // For split p <= 163: the root of -D mod p^k lifted from p's, at the
    // first a that has p^k; 0 before.
    std::uint16_t lifted_root[primes_with_squares][most_exponent_of_4a];
    // The walk lists the a of one path in depth-first order, so consecutive
    // a share their first prime powers. For the last factorization listed,
    // the roots mod 2 * (its first d + 1 prime powers) for each depth d <
    // prefix_depth, with those powers (one power of a prime stands for the
    // prime and the exponent). prefix_depth = 0 before the first. The
    // small-prime leaves read each list four at a time, up to three places
    // past its end (shell_forms.cpp).
    int prefix_depth;
    std::uint32_t prefix_power[most_distinct_primes_of_a];
    std::uint32_t prefix_count[most_distinct_primes_of_a];
    std::uint32_t prefix_roots[most_distinct_primes_of_a][most_roots_of_minus_D_mod_4a + root_list_room];
};

// floor(n / d) for n < 2^16 and 1 <= d < 2^16 by one product: with
// c = ceil(2^32 / d), floor(n / d) = floor(c * n / 2^32) (Lemire, Kaser and
// Kurz, "Faster remainder by direct computation", 2019: exact while
// 16 + log2(d) <= 32; tests/unit/walk_over_a_test.cpp tries every n below
// 2^16 and every prime d of the table).
constexpr std::uint64_t quotient_reciprocal(std::uint32_t d) { return std::uint64_t{UINT32_MAX / d} + 1; }
inline std::uint32_t quotient_by(std::uint32_t n, std::uint64_t reciprocal) {
    return static_cast<std::uint32_t>((n * reciprocal) >> 32);
}

// A usable prime as the walk over a reads it at every step: no lookup by
// index, no test of its kind.
struct walk_prime {
    std::uint32_t prime, square;
    std::uint64_t reciprocal;  // quotient_reciprocal(prime)
    // The factor of root_count(a) for p^k in a, by k: the kind for a split
    // prime, ramified_factor for a ramified one and 2.
    const std::uint32_t* factors;
    std::uint32_t index;  // in small_primes()
    // For the leaves from this prime on: how many split primes and how many
    // odd ramified ones (odd_ramified) come before it.
    std::uint16_t split_before, odd_ramified_before;
};

// The places past the last split prime that the leaves read, in blocks of
// four, and leave out (shell_leaves.cpp).
constexpr int split_list_room = 3;

struct walk_workspace {
    std::uint32_t D, a_limit, inner_limit;
    // For odd D with -D = 1 (mod 8): a square root of -D mod 2^17, whose
    // residues and negatives' residues mod 2^(e+1) are the classes of every
    // 2^e in a (e >= 1). Otherwise 0 (two_adic_root.h).
    std::uint32_t two_adic_root;
    std::int64_t forms;
    prime_symbols symbols;  // the pass's, and the walk's entry for 2
    // For ramified p: N(p^k), the roots of -D mod p^k; for 2: N(2^(k+2)) / 2;
    // by the prime's place among the ramified ones.
    std::uint32_t ramified_factor[most_ramified_primes][most_exponent_of_4a + 1];
    std::uint16_t ramified_index[most_ramified_primes];
    std::uint8_t ramified_place[small_prime_count];  // by index; set for ramified primes only
    int ramified_count;
    // The split and ramified primes up to floor_sqrt(a_limit) <= 163 and the
    // first one above, ascending, by index.
    std::uint16_t usable[primes_with_squares + 1];
    int usable_count;
    // The usable primes again, as the walk reads them, and one record past
    // the last whose prime and square exceed every quotient, which ends
    // every walk over them.
    walk_prime walk_primes[primes_with_squares + 2];
    // The odd ramified primes up to a_limit, ascending by index: the
    // leaves' ramified primes.
    std::uint16_t odd_ramified[most_odd_primes_of_D];
    int odd_ramified_count;
    // How many of the first n small primes are split, and the split ones,
    // ascending by index: those of indices [i, j) are split_primes[n_i, n_j).
    // The leaves read a few places past the last (split_list_room).
    std::uint16_t split_among_first[small_prime_count + 1];
    std::uint16_t split_primes[small_prime_count + split_list_room];
    shell_memos memos;
    const small_prime_table* primes;
    const small_modulus_table* moduli;
};
