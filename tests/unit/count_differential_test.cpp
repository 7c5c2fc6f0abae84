// The fast count against the trial-division reference, D by D.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "calc/count/count.h"
#include "calc/count/prime_pass/prime_pass.h"
#include "calc/count/prime_pass/prime_pass_choice.h"
#include "platform/fake_system.h"
#include "tests/unit/awkward_shapes.h"

namespace {
// The count by the prime pass on both paths (the AVX2 one where the
// processor has it), against `reference`.
void expect_prime_pass_count(std::int32_t D, std::int32_t reference) {
    force_portable_prime_pass(true);
    std::int32_t portable = count_reduced_forms_by_prime_pass(D);
    force_portable_prime_pass(false);
    ASSERT_EQ(portable, reference) << "portable path, D = " << D;
    ASSERT_EQ(count_reduced_forms_by_prime_pass(D), reference)
        << (current_prime_pass_path() == prime_pass_path::avx2 ? "AVX2" : "portable") << " path, D = " << D;
}

void expect_same_count(std::int32_t D) {
    std::int32_t reference = count_reduced_forms_by_trial_division(D);
    ASSERT_EQ(count_reduced_forms_by_roots(D), reference) << "D = " << D;
    expect_prime_pass_count(D, reference);
    ASSERT_EQ(count_reduced_forms(D), reference) << "D = " << D;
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

// The shard counts come from tests/unit/CMakeLists.txt, which registers
// one test a shard.
constexpr int shard_count = CLASSNO_DIFFERENTIAL_SHARDS;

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
constexpr int random_range_shards = CLASSNO_RANDOM_RANGE_SHARDS;

TEST_P(count_differential_random_range, prime_pass_against_roots) {
    std::mt19937 generator(20261221);
    std::uniform_int_distribution<std::int32_t> pick(1, INT32_MAX);
    for (int i = 0; i < random_range_samples; ++i) {
        std::int32_t D = pick(generator);
        if (i % random_range_shards == GetParam()) expect_prime_pass_count(D, count_reduced_forms_by_roots(D));
    }
}

INSTANTIATE_TEST_SUITE_P(shards, count_differential_random_range, ::testing::Range(0, random_range_shards));
