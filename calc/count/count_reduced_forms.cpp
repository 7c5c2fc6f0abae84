#include "calc/count/count.h"

#include "calc/count/prime_pass.h"

namespace {
// Below these, trial division's few steps beat the set-up of the count by
// the prime pass, whose pass covers at least 128 primes (measured: the two
// meet near D = 6,500 on the vector path, near 40,000 on the scalar one).
constexpr std::int32_t trial_division_limit_with_vectors = 6500;
constexpr std::int32_t trial_division_limit_scalar = 40000;
}  // namespace

std::int32_t count_reduced_forms(std::int32_t D) {
    const std::int32_t limit = prime_pass_uses_vectors() ? trial_division_limit_with_vectors : trial_division_limit_scalar;
    if (D < limit) return count_reduced_forms_by_trial_division(D);
    return count_reduced_forms_by_prime_pass(D);
}
