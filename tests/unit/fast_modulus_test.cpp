// reduce against the plain remainder, at the edges of its range (n < 2^40)
// and on random values.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "calc/count/arithmetic/fast_modulus.h"

namespace {
// The largest n given to reduce in these tests; divisors may be larger.
constexpr std::uint64_t top = reduce_limit - 1;

// The divisors above top make the quotient 0, so the remainder must be n itself.
const std::vector<std::uint64_t> divisors = {
    1, 2, 3, 4, 5, 7, 8, 127, 128, 255, 26737, 26754, 65535, 65536, 107016, 131071, 131072,
    999999937, (std::uint64_t{1} << 31) - 1, std::uint64_t{1} << 31, UINT32_MAX,
    std::uint64_t{1} << 39, top, top + 1, UINT64_MAX,
};
}  // namespace

TEST(fast_modulus, reduce_at_the_edges_of_its_range) {
    for (std::uint64_t d : divisors) {
        const fast_modulus modulus = make_fast_modulus(d);
        // For a divisor above top, top / d * d is 0 and taking 1 away wraps to UINT64_MAX. The
        // filter on n further down drops that value.
        std::vector<std::uint64_t> values = {0, 1, 2, top, top - 1, top / d * d, top / d * d - 1};
        for (std::uint64_t q : {std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{1000}, top / d}) {
            // Multiples are where a quotient that is off by one would show. The bound q <= top / d
            // keeps q * d within top, so the product cannot overflow, and q = 0 is left out
            // because q * d - 1 would wrap.
            if (q != 0 && q <= top / d) {
                values.push_back(q * d);
                values.push_back(q * d - 1);
                if (q * d < top) values.push_back(q * d + 1);
            }
        }
        for (std::uint64_t n : values) {
            if (n > top) continue;
            ASSERT_EQ(reduce(n, modulus), n % d) << "n = " << n << ", divisor = " << d;
        }
    }
}

TEST(fast_modulus, reduce_on_random_values) {
    std::mt19937_64 generator(20261220);
    std::uniform_int_distribution<std::uint64_t> pick_n(0, top);
    for (int bits = 1; bits <= 40; ++bits) {
        // Draws d with exactly this many bits, 4 to 7 for bits = 3. A single draw over the whole
        // range would almost never give a small divisor.
        std::uniform_int_distribution<std::uint64_t> pick_d(std::uint64_t{1} << (bits - 1),
                                                            (std::uint64_t{1} << bits) - 1);
        for (int i = 0; i < 2000; ++i) {
            std::uint64_t d = pick_d(generator);
            // Every second n is shifted right by 0 to 39 bits, which brings in small values, those
            // below d among them.
            std::uint64_t n = i % 2 == 0 ? pick_n(generator) : pick_n(generator) >> (generator() % 40);
            ASSERT_EQ(reduce(n, make_fast_modulus(d)), n % d) << "n = " << n << ", divisor = " << d;
        }
    }
}

// The expected values come from the full 128-bit product: 2^63 * 6 = 3 * 2^64 has the high half 3.
TEST(fast_modulus, high_half_of_product) {
    const struct {
        std::uint64_t x, y, high;
    } rows[] = {
        {0, UINT64_MAX, 0},
        {1, UINT64_MAX, 0},
        {2, UINT64_MAX, 1},
        {std::uint64_t{1} << 32, std::uint64_t{1} << 32, 1},
        {UINT64_MAX, UINT64_MAX, UINT64_MAX - 1},
        {std::uint64_t{1} << 63, 6, 3},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(high_half_of_product(row.x, row.y), row.high) << row.x << " * " << row.y;
        // The factors are swapped as well, so that both argument positions meet the large value.
        EXPECT_EQ(high_half_of_product(row.y, row.x), row.high) << row.y << " * " << row.x;
    }
}
