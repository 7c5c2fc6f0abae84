// The proven bounds of the count for every 32-bit D: the largest first
// coefficient, how many primes a and D can have, and how many square roots
// of -D there can be modulo 4a. The fixed arrays of both counts are sized
// by them; each is stated here once, with its proof or its check.
#pragma once

#include <cstdint>

// The largest first coefficient of a reduced form for a 32-bit D:
// 3a^2 <= D < 2^31 gives a <= floor_sqrt(2,147,483,647 / 3) = 26,754.
constexpr std::int32_t largest_first_coefficient = 26754;
static_assert(std::int64_t{3} * largest_first_coefficient * largest_first_coefficient <= INT32_MAX &&
                  std::int64_t{3} * (largest_first_coefficient + 1) * (largest_first_coefficient + 1) > INT32_MAX,
              "a <= 26,754 for every 32-bit D");

// D < 2^31 has at most 8 odd prime factors; with 2, at most 9 primes are
// ramified (divide 4D).
constexpr int most_odd_primes_of_D = 8;
constexpr int most_ramified_primes = 1 + most_odd_primes_of_D;
static_assert(std::uint64_t{3} * 5 * 7 * 11 * 13 * 17 * 19 * 23 * 29 > INT32_MAX, "9 odd primes exceed 2^31");

// An a <= 26,754 has at most 5 distinct primes.
constexpr int most_distinct_primes_of_a = 5;
static_assert(2 * 3 * 5 * 7 * 11 * 13 > largest_first_coefficient, "6 primes exceed 26,754");

// Exponents in a stay below 15, and in 4a up to 16: the tables by exponent
// hold exponents up to most_exponent_of_4a.
constexpr int most_exponent_of_4a = 16;
static_assert((1 << 15) > largest_first_coefficient, "exponents in a stay below 15");
static_assert((1 << (most_exponent_of_4a + 1)) > 4 * largest_first_coefficient, "exponents in 4a stay below 17");

// The most x mod p^k with x*x = -D (mod p^k), over all D. With D = p^s * u,
// p not dividing u: s >= k gives the p^(k/2) roots of x*x = 0 (k/2 rounded
// down); s < k needs s even and -u a square, and gives p^(s/2) times the
// roots of a unit: 2 for odd p, and 1, 2 or 4 for p = 2 as k - s is 1, 2 or
// more. The largest of these is taken at s = k - 1 or k - 3 (or s >= k).
constexpr std::uint32_t most_roots_mod_prime_power(std::uint32_t p, int k) {
    auto power = [](std::uint32_t base, int exponent) {
        std::uint32_t result = 1;
        while (exponent-- > 0) result *= base;
        return result;
    };
    if (p == 2) {
        if (k == 1) return 1;
        return k % 2 == 1 ? power(2, (k + 1) / 2) : power(2, k / 2);
    }
    return k % 2 == 1 ? 2 * power(p, (k - 1) / 2) : power(p, k / 2);
}

// The most roots of -D mod any prime power below 2^17: 361, mod 19^4 when
// 19^4 divides D (the roots of x*x = 0 are the multiples of 19^2).
constexpr std::uint32_t most_roots_mod_prime_power_below_2_17 = 361;
static_assert(most_roots_mod_prime_power(19, 4) == most_roots_mod_prime_power_below_2_17);

// The most roots of -D mod one prime power of 4a: 2^16 (4a <= 107,016) has
// 256; no odd power up to 26,754 has more (163^2: 163, 3^9: 162).
constexpr std::uint32_t most_roots_mod_prime_power_of_4a = 256;
static_assert(most_roots_mod_prime_power(2, 16) == most_roots_mod_prime_power_of_4a);
static_assert(std::uint32_t{4} * largest_first_coefficient < (std::uint32_t{1} << 17));

// The most square roots of -D mod 4a over all D and all a <= 26,754: the
// number of roots is multiplicative over the prime powers of 4a, and the
// Chinese remainder theorem lets one D reach the most at every one at once.
// Reached at a = 26,136 = 2^3 * 3^3 * 11^2 (8 * 6 * 11 roots mod 4a); that
// no other a has more is checked in tests/unit/root_bounds_test.cpp.
constexpr std::uint32_t most_roots_of_minus_D_mod_4a = 528;
static_assert(most_roots_mod_prime_power(2, 5) * most_roots_mod_prime_power(3, 3) *
                  most_roots_mod_prime_power(11, 2) ==
              most_roots_of_minus_D_mod_4a);
