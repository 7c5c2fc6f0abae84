// The fast count against the trial-division reference, D by D.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "calc/count/count.h"
#include "calc/count/prime_pass.h"
#include "calc/count/prime_pass_choice.h"
#include "platform/fake_system.h"

namespace {
// The count by the prime pass on both paths (the vector one where the
// processor has it), against `reference`.
void expect_prime_pass_count(std::int32_t D, std::int32_t reference) {
    force_scalar_prime_pass(true);
    std::int32_t scalar = count_reduced_forms_by_prime_pass(D);
    force_scalar_prime_pass(false);
    ASSERT_EQ(scalar, reference) << "scalar path, D = " << D;
    ASSERT_EQ(count_reduced_forms_by_prime_pass(D), reference)
        << (prime_pass_uses_vectors() ? "vector" : "scalar") << " path, D = " << D;
}

void expect_same_count(std::int32_t D) {
    std::int32_t reference = count_reduced_forms_by_trial_division(D);
    ASSERT_EQ(count_reduced_forms_by_roots(D), reference) << "D = " << D;
    expect_prime_pass_count(D, reference);
    ASSERT_EQ(count_reduced_forms(D), reference) << "D = " << D;
}

// Shapes where the bounds of the count meet: squares and their multiples,
// D next to 4a^2 and 3a^2, many small prime factors, large prime powers,
// primes, and both sides of 1,610,634,747 where 32-bit sums stop fitting.
std::vector<std::int32_t> awkward_values() {
    std::vector<std::int32_t> values;
    auto add_near = [&](std::int64_t center, int spread) {
        for (std::int64_t D = center - spread; D <= center + spread; ++D) {
            if (D >= 1 && D <= INT32_MAX) values.push_back(static_cast<std::int32_t>(D));
        }
    };
    for (std::int64_t k : {9999, 20000, 23169, 23170, 23171, 26753, 26754}) {
        add_near(k * k, 2);
        add_near(3 * k * k, 2);
        add_near(4 * k * k, 2);
    }
    for (std::int64_t D : {std::int64_t{1} << 30, std::int64_t{1} << 28, std::int64_t{3} << 28,
                           std::int64_t{1162261467},   // 3^19
                           std::int64_t{1220703125},   // 5^13
                           std::int64_t{1977326743},   // 7^11
                           std::int64_t{223092870} * 4,  // 4 * 2*3*5*7*11*13*17*19*23
                           std::int64_t{2147483644},   // 4 * 536870911
                           std::int64_t{1102701600},   // highly composite
                           std::int64_t{2095133040},   // highly composite
                           std::int64_t{1225 * 1225} * 1024,
                           std::int64_t{2147483629},   // primes
                           std::int64_t{2147483587}, std::int64_t{1000000007}, std::int64_t{999999937}}) {
        add_near(D, 1);
    }
    add_near(1610634747, 4);
    add_near(INT32_MAX - 3, 3);
    return values;
}
}  // namespace

TEST(count_differential, every_D_up_to_200000) {
    for (std::int32_t D = 1; D <= 200000; ++D) expect_same_count(D);
}

TEST(count_differential, negative_D_up_to_minus_1000) {
    reset_fake_system();  // their domain reports go to the fake handle 2
    for (std::int32_t D = 0; D >= -1000; --D) expect_same_count(D);
}

// The slow half: each reference count near 2^31 takes a good part of a
// second, so the sample is cut into shards that run side by side.
class count_differential_large : public ::testing::TestWithParam<int> {};

constexpr int shard_count = 12;

TEST_P(count_differential_large, random_sample_above_10_to_the_8) {
    std::mt19937 generator(20261220);
    std::uniform_int_distribution<std::int32_t> pick(100000000, INT32_MAX);
    for (int i = 0; i < 120; ++i) {
        std::int32_t D = pick(generator);
        if (i % shard_count == GetParam()) expect_same_count(D);
    }
}

TEST_P(count_differential_large, awkward_shapes) {
    std::vector<std::int32_t> values = awkward_values();
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (static_cast<int>(i % shard_count) == GetParam()) expect_same_count(values[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(shards, count_differential_large, ::testing::Range(0, shard_count));

// The count by the prime pass against the root count, an independent
// method, over the whole 32-bit range: random D, 1 <= D <= 2^31 - 1.
class count_differential_random_range : public ::testing::TestWithParam<int> {};

constexpr int random_range_samples = 240000;
constexpr int random_range_shards = 8;

TEST_P(count_differential_random_range, prime_pass_against_roots) {
    std::mt19937 generator(20261221);
    std::uniform_int_distribution<std::int32_t> pick(1, INT32_MAX);
    for (int i = 0; i < random_range_samples; ++i) {
        std::int32_t D = pick(generator);
        if (i % random_range_shards == GetParam()) expect_prime_pass_count(D, count_reduced_forms_by_roots(D));
    }
}

INSTANTIATE_TEST_SUITE_P(shards, count_differential_random_range, ::testing::Range(0, random_range_shards));
