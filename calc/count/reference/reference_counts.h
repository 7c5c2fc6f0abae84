// The reference counts: plain, and self-contained by design. They are the
// independent references of the differential tests, so that a fault in the
// fast count (the count by the walk) cannot hide in code they share with it; they share only facts
// (the proven bounds of arithmetic/root_bounds.h) and the proven helpers of
// arithmetic/. The count by the walk hands D <= 0 to trial division,
// whose square roots make the domain reports; it shares no walk with them.
#pragma once

#include <cstdint>

// The number of reduced forms (a, b, c), |b| <= a <= c and b >= 0 when
// |b| = a or a = c, with b*b - 4ac = -D; forms sharing a factor included.
// Negative D gives 0 after the domain reports of its square roots. About
// 0.069 * D divisions: slow but plain. The count the dialogue takes for
// small D, where it is the quickest. count_by_trial_division.cpp
std::int32_t count_reduced_forms_by_trial_division(std::int32_t D);

// The same count by square roots of -D mod 4a, in about sqrt(D) steps,
// whatever the size of D. count_by_roots.cpp
std::int32_t count_reduced_forms_by_roots(std::int32_t D);
