#include "calc/count/count.h"

#include "calc/count/prime_pass.h"
#include "calc/count/prime_pass_scalar.h"

namespace {
// Below these, trial division's few steps beat the set-up of the count by
// the prime pass, whose pass covers at least 128 primes (measured: the two
// meet near D = 6,500 on the AVX2 path; on the scalar one near 12,000 in
// 16-bit vectors, near 53,000 in WebAssembly without them).
constexpr std::int32_t trial_division_limit_with_vectors = 6500;
constexpr std::int32_t trial_division_limit_scalar = scalar_pass_has_vectors ? 12000 : 53000;
}  // namespace

std::int32_t count_reduced_forms(std::int32_t D) {
    const std::int32_t limit = prime_pass_uses_vectors() ? trial_division_limit_with_vectors : trial_division_limit_scalar;
    if (D < limit) return count_reduced_forms_by_trial_division(D);
    return count_reduced_forms_by_prime_pass(D);
}
