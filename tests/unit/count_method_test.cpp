// The front's choice of method, path by path: trial division below the
// path's crossover, the count by the walk from it on. The crossovers are
// written here a second time, from their measurements, so that one moved
// (or trial division taken above it) fails here and not only in a timing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "calc/count/count.h"
#include "calc/count/prime_pass/prime_pass_choice.h"

namespace {
struct measured_crossover {
    const char* path;
    std::int32_t first_D_by_walk;
};

constexpr measured_crossover crossovers[] = {
    {"avx512", 3500}, {"avx2", 3500}, {"wasm_simd", 14000},
    {"neon", 4000},  // estimated under QEMU (doc/arm64.md)
    {"portable_vectors", 3500}, {"portable_words", 53000},
};

std::int32_t crossover_of(prime_pass_path path) {
    for (const measured_crossover& c : crossovers) {
        if (std::strcmp(c.path, prime_pass_path_name(path)) == 0) return c.first_D_by_walk;
    }
    return -1;
}
}  // namespace

TEST(count_method, trial_division_below_each_paths_crossover_and_the_walk_from_it) {
    for (prime_pass_path path : every_prime_pass_path) {
        const std::int32_t crossover = crossover_of(path);
        ASSERT_GT(crossover, 0) << "no measured crossover for the " << prime_pass_path_name(path) << " path";
        if (!force_prime_pass_path(path)) {
            std::printf("[ SKIPPED  ] the %s path: it needs %s\n", prime_pass_path_name(path), facts_of(path).needs);
            continue;
        }
        for (std::int32_t D : {-7, 0, 1, 2, crossover / 10, crossover / 2, crossover - 2, crossover - 1}) {
            EXPECT_EQ(method_for(D), count_method::trial_division) << prime_pass_path_name(path) << ", D = " << D;
        }
        for (std::int32_t D : {crossover, crossover + 1, crossover + 2, 2 * crossover, 10 * crossover, 1610634747,
                               2147483647}) {
            EXPECT_EQ(method_for(D), count_method::by_walk) << prime_pass_path_name(path) << ", D = " << D;
        }
        unforce_prime_pass_path();
    }
}

// What the count gives on each side of the crossover is what both methods
// give, on the path the count takes now.
TEST(count_method, the_count_meets_both_methods_at_the_crossover) {
    const std::int32_t crossover = crossover_of(current_prime_pass_path());
    for (std::int32_t D = crossover - 8; D < crossover + 8; ++D) {
        ASSERT_EQ(count_reduced_forms(D), count_reduced_forms_by_trial_division(D)) << "D = " << D;
        ASSERT_EQ(count_reduced_forms(D), count_reduced_forms_by_walk(D)) << "D = " << D;
    }
}
