// What the walk over a reads at every step, each against a plain
// computation: the quotients by one product, the usable primes' records
// with their factors by exponent, and the odd ramified primes of the leaves.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "calc/count/arithmetic/counted_discriminant.h"
#include "calc/count/arithmetic/modular_roots.h"
#include "calc/count/arithmetic/small_primes.h"
#include "calc/count/walk/walk_set_up.h"
#include "calc/count/walk/walk_workspace.h"
#include "tests/unit/awkward_shapes.h"

namespace {
walk_workspace space;  // about 30 KiB: not on the stack

// Counted D of every shape: small ones, the awkward shapes (powers of small
// primes, many prime factors), powers of 2 and 3 times a few units, random.
std::vector<std::uint32_t> set_up_values() {
    std::vector<std::int32_t> values;
    for (std::int32_t D = 3; D <= 2000; ++D) values.push_back(D);
    for (std::int32_t D : awkward_values()) values.push_back(D);
    for (std::int64_t unit : {1, 3, 5, 7, 11, 15, 19, 23, 1155}) {
        for (std::int64_t power = 4; power * unit <= INT32_MAX; power *= 2) values.push_back(power * unit);
        for (std::int64_t p : {3, 5, 7, 11, 13, 163, 167}) {
            for (std::int64_t power = p; power * unit <= INT32_MAX; power *= p) {
                values.push_back(power * unit);
                if (power * unit * 4 <= INT32_MAX) values.push_back(power * unit * 4);
            }
        }
    }
    std::mt19937 generator(18);
    std::uniform_int_distribution<std::int32_t> pick(1, INT32_MAX);
    for (int i = 0; i < 300; ++i) values.push_back(pick(generator));
    std::vector<std::uint32_t> counted;
    for (std::int32_t D : values) {
        const std::uint32_t discriminant = counted_discriminant(D);
        if (discriminant >= 3) counted.push_back(discriminant);
    }
    return counted;
}
}  // namespace

// Every n below 2^16 by every prime of the table: the product and shift
// give floor(n / p).
TEST(walk_over_a, quotient_by_one_product_is_the_floor) {
    const small_prime_table& table = small_primes();
    for (std::uint32_t d : table.primes) {
        const std::uint64_t reciprocal = quotient_reciprocal(d);
        for (std::uint32_t n = 0; n < (1u << 16); ++n) {
            ASSERT_EQ(quotient_by(n, reciprocal), n / d) << "n = " << n << ", d = " << d;
        }
    }
}

// The records list 2, the odd primes up to floor_sqrt(a_limit) whose kind
// is not inert and the first above, ascending, with the split and odd
// ramified primes below each, each with its factor of the root
// count for every power up to a_limit (N(2^(k+2)) / 2 for 2, N(p^k) for the
// others); then the end record, above every quotient. The odd ramified
// primes are the odd primes up to a_limit that divide D, ascending.
TEST(walk_over_a, set_up_lists_the_primes_the_walk_reads) {
    const small_prime_table& table = small_primes();
    for (std::uint32_t D : set_up_values()) {
        set_up_walk(space, D);
        std::uint32_t p_limit = 0;
        while ((p_limit + 1) * (p_limit + 1) <= space.a_limit) p_limit++;
        std::vector<std::uint32_t> usable = {0}, ramified;  // 2 always first
        bool past_limit = false;
        for (std::uint32_t index = 1; index < small_prime_count && table.primes[index] <= space.a_limit; ++index) {
            const std::uint32_t p = table.primes[index];
            if (p != 2 && D % p == 0) ramified.push_back(p);
            const bool listed = D % p == 0 || count_roots_mod_prime_power(p, 1, D) == 2;
            if (listed && !past_limit) usable.push_back(index), past_limit = p > p_limit;
        }
        ASSERT_EQ(space.usable_count, static_cast<int>(usable.size())) << "D = " << D;
        for (int j = 0; j < space.usable_count; ++j) {
            const walk_prime& record = space.walk_primes[j];
            const std::uint32_t p = table.primes[usable[j]];
            ASSERT_EQ(record.index, usable[j]) << "D = " << D << ", j = " << j;
            ASSERT_EQ(record.prime, p) << "D = " << D;
            ASSERT_EQ(record.square, p * p) << "D = " << D;
            ASSERT_EQ(record.reciprocal, quotient_reciprocal(p)) << "D = " << D;
            int split_before = 0, ramified_before = 0;
            for (std::uint32_t index = 1; index < usable[j]; ++index) {
                const std::uint32_t q = table.primes[index];
                split_before += D % q != 0 && count_roots_mod_prime_power(q, 1, D) == 2;
                ramified_before += D % q == 0;
            }
            ASSERT_EQ(record.split_before, split_before) << "D = " << D << ", p = " << p;
            ASSERT_EQ(record.odd_ramified_before, ramified_before) << "D = " << D << ", p = " << p;
            int k = 1;
            for (std::uint32_t power = p; power <= space.a_limit; power *= p, ++k) {
                const std::uint32_t expected =
                    p == 2 ? count_roots_mod_prime_power(2, k + 2, D) / 2 : count_roots_mod_prime_power(p, k, D);
                ASSERT_EQ(record.factors[k], expected) << "D = " << D << ", p = " << p << ", k = " << k;
            }
        }
        // Every ramified prime's factors, those above floor_sqrt(a_limit) too.
        for (int place = 0; place < space.ramified_count; ++place) {
            const std::uint32_t p = table.primes[space.ramified_index[place]];
            int k = 1;
            for (std::uint32_t power = p; power <= space.a_limit; power *= p, ++k) {
                const std::uint32_t expected =
                    p == 2 ? count_roots_mod_prime_power(2, k + 2, D) / 2 : count_roots_mod_prime_power(p, k, D);
                ASSERT_EQ(space.ramified_factor[place][k], expected) << "D = " << D << ", p = " << p << ", k = " << k;
            }
        }
        const walk_prime& end = space.walk_primes[space.usable_count];
        EXPECT_GT(end.prime, space.a_limit) << "D = " << D;
        EXPECT_GT(end.square, space.a_limit) << "D = " << D;
        std::vector<std::uint32_t> listed_ramified;
        for (int r = 0; r < space.odd_ramified_count; ++r) listed_ramified.push_back(table.primes[space.odd_ramified[r]]);
        ASSERT_EQ(listed_ramified, ramified) << "D = " << D;
    }
}
