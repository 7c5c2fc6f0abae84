// How many square roots of -D there can be modulo 4a, for every D and every
// first coefficient a <= 26,754: the sizes of the root count's fixed arrays.
#pragma once

#include <cstdint>

// The largest first coefficient of a reduced form for a 32-bit D:
// 3a^2 <= D < 2^31 gives a <= floor_sqrt(2,147,483,647 / 3) = 26,754.
constexpr std::int32_t largest_first_coefficient = 26754;
static_assert(std::int64_t{3} * largest_first_coefficient * largest_first_coefficient <= INT32_MAX &&
                  std::int64_t{3} * (largest_first_coefficient + 1) * (largest_first_coefficient + 1) > INT32_MAX,
              "a <= 26,754 for every 32-bit D");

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
