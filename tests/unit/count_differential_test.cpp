// The fast count against the trial-division reference, D by D.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "calc/count/count.h"
#include "calc/count/prime_pass/prime_pass.h"
#include "calc/count/prime_pass/prime_pass_choice.h"
#include "platform/fake_system.h"
#include "tests/unit/awkward_shapes.h"

namespace {
// The count by the walk on every path this machine has (the test
// count_differential_path below names those it lacks), then on the one
// chosen at the first count, against `reference`.
void expect_prime_pass_count(std::int32_t D, std::int32_t reference) {
    for (prime_pass_path path : every_prime_pass_path) {
        if (!force_prime_pass_path(path)) continue;
        const std::int32_t count = count_reduced_forms_by_walk(D);
        unforce_prime_pass_path();
        ASSERT_EQ(count, reference) << prime_pass_path_name(path) << " path, D = " << D;
    }
    ASSERT_EQ(count_reduced_forms_by_walk(D), reference)
        << "chosen path (" << prime_pass_path_name(current_prime_pass_path()) << "), D = " << D;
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

// The count by the walk against the count by roots, an independent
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

// One line a path: checked above where this build and processor have it,
// skipped by name where they do not, so that no path goes unchecked silently.
class count_differential_path : public ::testing::TestWithParam<prime_pass_path> {};

TEST_P(count_differential_path, is_checked_where_the_machine_has_it) {
    const prime_pass_path path = GetParam();
    if (!prime_pass_path_available(path)) {
        GTEST_SKIP() << "the " << prime_pass_path_name(path) << " path of the prime pass is not checked: it needs "
                     << facts_of(path).needs << (facts_of(path).built ? ", which this processor is not"
                                                                       : ", which this build is not");
    }
    // The awkward shapes, on this path alone, against the count by roots.
    ASSERT_TRUE(force_prime_pass_path(path));
    std::vector<std::int32_t> values = awkward_values();
    std::vector<std::int32_t> counts;
    for (std::int32_t D : values) counts.push_back(count_reduced_forms_by_walk(D));
    unforce_prime_pass_path();
    for (std::size_t i = 0; i < values.size(); ++i) {
        ASSERT_EQ(counts[i], count_reduced_forms_by_roots(values[i])) << prime_pass_path_name(path) << ", D = " << values[i];
    }
}

std::string path_test_name(const ::testing::TestParamInfo<prime_pass_path>& info) {
    return prime_pass_path_name(info.param);
}

INSTANTIATE_TEST_SUITE_P(paths, count_differential_path, ::testing::ValuesIn(every_prime_pass_path), path_test_name);
