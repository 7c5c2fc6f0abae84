// The count of reduced forms by trial division over the coefficients: slow
// (about 0.069 * D divisions) but plain, and the reference for faster counts.
#pragma once

#include <cstdint>

// The number of reduced forms (a, b, c), |b| <= a <= c and b >= 0 when
// |b| = a or a = c, with b*b - 4ac = -D; forms sharing a factor included.
// Negative D gives 0 after the domain reports of its square roots.
std::int32_t count_reduced_forms_by_trial_division(std::int32_t D);
