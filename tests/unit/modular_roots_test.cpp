// The helpers of modular_roots against brute force: Jacobi symbols against
// Euler's criterion, inverses by their product, square roots mod primes and
// prime powers against an exhaustive search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "calc/count/arithmetic/modular_roots.h"
#include "calc/count/arithmetic/root_bounds.h"
#include "calc/count/arithmetic/small_primes.h"
#include "tests/unit/brute_force.h"

namespace {
constexpr std::uint32_t symbol_limit = 3000;

// (t / m) for odd m as the product of the Legendre symbols of m's prime factors.
int jacobi_by_factors(std::uint64_t t, std::uint64_t m) {
    int symbol = 1;
    for (std::uint64_t p = 3; m > 1; p += 2) {
        if (p * p > m) p = m;  // the last factor is prime
        while (m % p == 0) {
            m /= p;
            symbol *= legendre_by_euler(t, p);
        }
    }
    return symbol;
}
}  // namespace

TEST(jacobi_symbol, against_euler_for_every_value_and_prime_below_3000) {
    for (std::uint32_t p : primes_below(symbol_limit)) {
        if (p == 2) continue;
        for (std::uint32_t n = 0; n < symbol_limit; ++n) {
            ASSERT_EQ(jacobi_symbol(n, p), legendre_by_euler(n, p)) << "(" << n << " / " << p << ")";
        }
    }
}

TEST(jacobi_symbol, odd_composite_moduli_against_their_prime_factors) {
    for (std::uint32_t m = 1; m < 1200; m += 2) {
        if (m > 1 && is_prime_by_trial_division(m)) continue;
        for (std::uint32_t t = 0; t < 2 * m; ++t) {
            ASSERT_EQ(jacobi_symbol(t, m), jacobi_by_factors(t, m)) << "(" << t << " / " << m << ")";
        }
    }
    // Large moduli, as the count's 4a and p^k reach them, and large values.
    std::mt19937_64 generator(20261220);
    std::uniform_int_distribution<std::uint64_t> pick_m(1, 1u << 16);
    std::uniform_int_distribution<std::uint64_t> pick_t(0, UINT32_MAX);
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t m = 2 * pick_m(generator) - 1;
        std::uint64_t t = pick_t(generator);
        ASSERT_EQ(jacobi_symbol(t, m), jacobi_by_factors(t, m)) << "(" << t << " / " << m << ")";
    }
}

TEST(inverse_mod, every_coprime_value_multiplies_to_one) {
    auto check = [](std::uint64_t value, std::uint64_t m) {
        std::uint64_t inverse = inverse_mod(value, m);
        ASSERT_LT(inverse, m) << value << " mod " << m;
        ASSERT_EQ(value % m * inverse % m, 1u) << value << " mod " << m;
    };
    for (std::uint64_t m = 2; m <= 600; ++m) {
        for (std::uint64_t value = 1; value < 2 * m; ++value) {
            if (std::gcd(value, m) == 1) check(value, m);
        }
    }
    std::mt19937_64 generator(20261220);
    std::uniform_int_distribution<std::uint64_t> pick(1, (1u << 17) - 1);
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t m = pick(generator) + 1;
        std::uint64_t value = pick(generator);
        if (std::gcd(value, m) == 1) check(value, m);
    }
}

TEST(sqrt_mod_prime, every_nonzero_square_mod_every_prime_below_3000) {
    for (std::uint32_t p : primes_below(symbol_limit)) {
        if (p == 2) continue;
        const fast_modulus modulus = make_fast_modulus(p);
        const std::uint64_t generator = tonelli_shanks_generator(p);
        for (std::uint64_t x = 1; x <= (p - 1) / 2; ++x) {
            std::uint64_t square = x * x % p;
            std::uint64_t root = sqrt_mod_prime(square, modulus, generator);
            ASSERT_TRUE(root == x || root == p - x) << "p = " << p << ", square of " << x;
        }
    }
}

TEST(sqrt_mod_prime, square_roots_mod_every_small_prime) {
    const small_prime_table& table = small_primes();
    for (std::int32_t i = 1; i < small_prime_count; ++i) {
        const std::uint64_t p = table.primes[i];
        for (std::uint64_t x : {std::uint64_t{1}, std::uint64_t{2}, p / 3 + 1, p - 1}) {
            std::uint64_t square = x * x % p;
            std::uint64_t root = sqrt_mod_prime(square, table.prime_modulus[i], table.tonelli_shanks_generator[i]);
            ASSERT_EQ(root * root % p, square) << "p = " << p << ", x = " << x;
        }
    }
}

namespace {
constexpr std::uint64_t root_modulus_limit = std::uint64_t{1} << 17;

// D that meet every case of the roots mod p^k: p^s * u for every s up to
// k + 1 and u of each class that matters (a square and a non-square -u mod
// p, or every odd class mod 8 for p = 2), and a few at random.
std::vector<std::uint32_t> shapes_of_D(std::uint32_t p, int k, std::mt19937& generator) {
    std::vector<std::uint32_t> units;
    if (p == 2) {
        units = {1, 3, 5, 7};
    } else {
        units.push_back(p - 1);  // -u = 1, a square
        std::uint32_t non_square = 2;
        while (legendre_by_euler(p - non_square % p, p) != -1) non_square++;
        units.push_back(non_square);
    }
    std::vector<std::uint32_t> values;
    std::uint64_t power = 1;
    for (int s = 0; s <= k + 1; ++s, power *= p) {
        for (std::uint32_t u : units) {
            std::uint64_t D = power * u;
            if (D <= INT32_MAX) values.push_back(static_cast<std::uint32_t>(D));
        }
    }
    std::uniform_int_distribution<std::uint32_t> pick(1, INT32_MAX);
    for (int i = 0; i < 3; ++i) values.push_back(pick(generator));
    return values;
}

std::string row_name(std::uint32_t p, int k, std::uint32_t D) {
    return "p^k = " + std::to_string(p) + "^" + std::to_string(k) + ", D = " + std::to_string(D);
}
}  // namespace

// Every p^k < 2^17 with p below 400, the count's whole range of lifted
// powers (p^2 <= 4a <= 107,016 gives p <= 327), ramified p and p = 2 included.
TEST(roots_mod_prime_power, against_an_exhaustive_search) {
    std::mt19937 generator(20261220);
    std::uint32_t most_roots_seen = 0;
    for (std::uint32_t p : primes_below(400)) {
        std::uint64_t q = p;
        for (int k = 1; q < root_modulus_limit; ++k, q *= p) {
            for (std::uint32_t D : shapes_of_D(p, k, generator)) {
                SCOPED_TRACE(row_name(p, k, D));
                std::vector<std::uint32_t> expected = roots_by_search(D, q);
                ASSERT_EQ(count_roots_mod_prime_power(p, k, D), expected.size());

                std::uint64_t root_mod_p = 0;
                if (p != 2 && D % p != 0) {
                    if (expected.empty()) continue;  // -D is no square mod p
                    root_mod_p = sqrt_mod_prime(p - D % p, make_fast_modulus(p), tonelli_shanks_generator(p));
                }
                std::uint32_t listed[most_roots_mod_prime_power_below_2_17];
                int count = list_roots_mod_prime_power(p, k, D, root_mod_p, listed);
                std::vector<std::uint32_t> roots(listed, listed + count);
                for (std::uint32_t x : roots) {
                    ASSERT_LT(x, q);
                    ASSERT_EQ((std::uint64_t{x} * x + D) % q, 0u) << "x = " << x;
                }
                std::sort(roots.begin(), roots.end());
                ASSERT_EQ(roots, expected);  // none missing, none twice
                most_roots_seen = std::max<std::uint32_t>(most_roots_seen, count);
            }
        }
    }
    EXPECT_EQ(most_roots_seen, most_roots_mod_prime_power_below_2_17);  // 19^4 dividing D
}

// The count also asks for the factor of 2^(k+2) with k up to 16.
TEST(roots_mod_prime_power, counts_mod_high_powers_of_2) {
    std::mt19937 generator(20261220);
    for (int k = 17; k <= 18; ++k) {
        for (std::uint32_t D : shapes_of_D(2, k, generator)) {
            SCOPED_TRACE(row_name(2, k, D));
            EXPECT_EQ(count_roots_mod_prime_power(2, k, D), roots_by_search(D, std::uint64_t{1} << k).size());
        }
    }
}
