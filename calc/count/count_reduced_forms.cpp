#include "calc/count/count.h"

namespace {
// Below this, trial division's few steps beat the set-up of the root count
// (measured: the two meet near D = 5,000).
constexpr std::int32_t trial_division_limit = 5000;
}  // namespace

std::int32_t count_reduced_forms(std::int32_t D) {
    if (D < trial_division_limit) return count_reduced_forms_by_trial_division(D);
    return count_reduced_forms_by_roots(D);
}
