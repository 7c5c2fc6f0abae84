// The bounds that size the count by roots' arrays, checked by exhaustive search
// over the residues of D.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "calc/count/arithmetic/modular_roots.h"
#include "calc/count/arithmetic/root_bounds.h"
#include "calc/count/arithmetic/small_primes.h"
#include "tests/unit/brute_force.h"

namespace {
// The most roots of -D mod p^k over every residue of D mod p^k (the count
// depends on nothing else), by count_roots_mod_prime_power, itself checked
// against an exhaustive search in modular_roots_test.
std::uint32_t most_roots_over_every_D(std::uint32_t p, int k, std::uint64_t q) {
    std::uint32_t most = 0;
    for (std::uint64_t D = 1; D <= q; ++D) {
        most = std::max(most, count_roots_mod_prime_power(p, k, static_cast<std::uint32_t>(D)));
    }
    return most;
}
}  // namespace

// The formula of most_roots_mod_prime_power against every D, for every
// prime power below 2^17 with k >= 2 (mod a prime, -D has at most 2 roots,
// and mod 2 one). Then the bound below 2^17 and the bound mod 4a follow.
TEST(root_bounds, most_roots_by_exhaustive_search) {
    constexpr std::uint64_t limit = std::uint64_t{1} << 17;
    std::map<std::pair<std::uint32_t, int>, std::uint32_t> most;  // (p, k) -> roots
    std::uint32_t most_below_limit = 2;
    for (std::uint32_t p : primes_below(363)) {  // 363^2 > 2^17
        std::uint64_t q = p;
        for (int k = 1; q < limit; ++k, q *= p) {
            std::uint32_t found = k == 1 ? (p == 2 ? 1 : 2) : most_roots_over_every_D(p, k, q);
            ASSERT_EQ(most_roots_mod_prime_power(p, k), found) << p << "^" << k;
            most[{p, k}] = found;
            most_below_limit = std::max(most_below_limit, found);
        }
    }
    EXPECT_EQ(most_below_limit, most_roots_mod_prime_power_below_2_17);

    // Over every a <= 26,754 by its factorization; the largest prime power
    // of 4a gets the same check.
    std::uint32_t most_mod_4a = 0, most_mod_one_power = 0;
    for (std::uint32_t a = 1; a <= largest_first_coefficient; ++a) {
        std::uint32_t rest = 4 * a, roots = 1;
        for (std::uint32_t p = 2; rest > 1; ++p) {
            if (p * p > rest) p = rest;
            int k = 0;
            while (rest % p == 0) {
                rest /= p;
                k++;
            }
            if (k == 0) continue;
            std::uint32_t factor = k >= 2 ? most.at({p, k}) : (p == 2 ? 1 : 2);
            most_mod_one_power = std::max(most_mod_one_power, factor);
            roots *= factor;
        }
        most_mod_4a = std::max(most_mod_4a, roots);
    }
    EXPECT_EQ(most_mod_4a, most_roots_of_minus_D_mod_4a);
    EXPECT_EQ(most_mod_one_power, most_roots_mod_prime_power_of_4a);
}

// The worst a, 26,136 = 2^3 * 3^3 * 11^2, with a D that reaches every
// prime power's most at once: 4a = 2^5 * 3^3 * 11^2 and D = 4 * 9 * 121 * u
// with u = 7 (mod 8) and u = 2 (mod 3).
TEST(root_bounds, the_worst_first_coefficient_reaches_the_bound) {
    const std::uint32_t four_a = 4 * 26136;
    std::uint32_t D = 0;
    for (std::uint32_t u = 1;; ++u) {
        if (u % 8 == 7 && u % 3 == 2 && u % 11 != 0) {
            D = 4 * 9 * 121 * u;
            break;
        }
    }
    EXPECT_EQ(roots_by_search(D, four_a).size(), most_roots_of_minus_D_mod_4a) << "D = " << D;
    EXPECT_EQ(roots_by_search(D + four_a * 20000, four_a).size(), most_roots_of_minus_D_mod_4a);
}
