#include "calc/count_reduced_forms.h"

#include "calc/count_by_roots.h"
#include "calc/count_by_trial_division.h"

namespace {
// Below this, trial division's few steps beat the set-up of the root count
// (measured: the two meet near D = 5,000).
constexpr std::int32_t trial_division_limit = 5000;
}  // namespace

std::int32_t count_reduced_forms(std::int32_t D) {
    if (D < trial_division_limit) return count_reduced_forms_by_trial_division(D);
    return count_reduced_forms_by_roots(D);
}

std::int32_t count_reduced_forms_by_roots(std::int32_t D) {
    // Negative D keeps the plain count, whose square roots report the domain
    // errors; it counts no form.
    if (D <= 0) return count_reduced_forms_by_trial_division(D);
    // D = 1 or 2 (mod 4) is no discriminant: (b*b + D) / 4 then truncates to
    // (b*b + D - 2) / 4 for every b, which counts the forms of D - 2.
    if (D % 4 == 1 || D % 4 == 2) {
        if (D < 5) return 0;
        D -= 2;
    }
    return count_forms_of_discriminant(static_cast<std::uint32_t>(D));
}
