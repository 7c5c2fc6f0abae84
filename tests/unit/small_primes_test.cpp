// The prime table against trial division, and its Tonelli-Shanks generators
// by their defining property.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "calc/count/arithmetic/small_primes.h"
#include "tests/unit/brute_force.h"

TEST(small_primes, table_holds_every_prime_up_to_the_largest_first_coefficient) {
    const small_prime_table& table = small_primes();
    EXPECT_EQ(table.primes_up_to[largest_first_coefficient], small_prime_count);
    EXPECT_EQ(table.primes[0], 2);
    EXPECT_EQ(table.primes[small_prime_count - 1], 26737);  // the last prime below 26,754
    EXPECT_EQ(table.primes_up_to[26736], small_prime_count - 1);

    std::int32_t count = 0;
    for (std::int32_t y = 0; y <= largest_first_coefficient; ++y) {
        if (is_prime_by_trial_division(static_cast<std::uint64_t>(y))) {
            ASSERT_LT(count, small_prime_count);
            ASSERT_EQ(table.primes[count], y);
            ASSERT_EQ(table.prime_modulus[count].divisor, static_cast<std::uint64_t>(y));
            count++;
        }
        ASSERT_EQ(table.primes_up_to[y], count) << "y = " << y;
    }
    EXPECT_EQ(count, small_prime_count);
}

// z^q for z the least non-residue and p - 1 = q * 2^t: an element of order
// exactly 2^t, so its 2^(t-1)-th power is -1.
TEST(small_primes, tonelli_shanks_generators) {
    const small_prime_table& table = small_primes();
    for (std::int32_t i = 1; i < small_prime_count; ++i) {
        const std::uint64_t p = table.primes[i];
        const int twos = std::countr_zero(p - 1);
        const std::uint64_t odd_part = (p - 1) >> twos;
        std::uint64_t least_non_residue = 2;
        while (legendre_by_euler(least_non_residue, p) != -1) least_non_residue++;
        const std::uint64_t generator = table.tonelli_shanks_generator[i];
        ASSERT_EQ(generator, plain_power_mod(least_non_residue, odd_part, p)) << "p = " << p;
        ASSERT_EQ(plain_power_mod(generator, std::uint64_t{1} << (twos - 1), p), p - 1) << "p = " << p;
    }
}
