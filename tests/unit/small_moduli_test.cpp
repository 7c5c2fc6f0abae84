// The shell's remainders by multiplication and its table of inverses,
// against % and the definition, for every value they are used on.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>

#include "calc/count/arithmetic/small_moduli.h"

// The joins reduce sums up to (2 * 163)^2 + 2 * 163 < 2^17 (shell_forms.cpp).
TEST(small_moduli, every_remainder_below_2_17_by_every_divisor_up_to_326) {
    const small_modulus_table& table = small_moduli();
    for (std::uint32_t d = 1; d <= 2 * largest_small_modulus; ++d) {
        ASSERT_EQ(table.moduli[d].d, d);
        // The largest sum is 326 * 326 + 326 = 106,602, so stopping at 131,072 covers it.
        for (std::uint32_t n = 0; n < (1u << 17); ++n) {
            ASSERT_EQ(table.moduli[d].reduce(n), n % d) << n << " mod " << d;
        }
    }
}

// Zero marks an x that shares a factor with m, which is unambiguous because zero is no inverse for
// m >= 2. With m = 6, x = 5 has inverse 5 (25 = 4 * 6 + 1), while x = 2 has entry 0.
TEST(small_moduli, every_inverse_mod_m_up_to_163) {
    const small_modulus_table& table = small_moduli();
    for (std::uint32_t m = 2; m <= largest_small_modulus; ++m) {
        const std::uint8_t* const inverses = inverses_mod(table, m);
        for (std::uint32_t x = 1; x < m; ++x) {
            if (std::gcd(x, m) == 1) {
                ASSERT_EQ(x * inverses[x] % m, 1u) << x << " mod " << m;
            } else {
                ASSERT_EQ(inverses[x], 0) << x << " mod " << m;
            }
        }
    }
}

// Exact comparison of floats is sound here: a float holds every integer up to 2^24 exactly, so t
// and its remainder convert without rounding.
TEST(small_moduli, every_float_remainder_below_2_16_by_every_divisor_up_to_326) {
    for (std::uint32_t d = 1; d <= 2 * largest_small_modulus; ++d) {
        const float_modulus modulus = make_float_modulus(d);
        for (std::uint32_t t = 0; t < (1u << 16); ++t) {
            ASSERT_EQ(modulus.reduce(static_cast<float>(t)), static_cast<float>(t % d)) << t << " mod " << d;
        }
    }
}
