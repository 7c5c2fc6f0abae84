// The number the dialogue prints as the class number of discriminant -D.
#pragma once

#include <cstdint>

// The count of reduced forms of discriminant -D (forms sharing a factor
// included; 0 for D <= 0, with the domain reports of its square roots).
std::int32_t count_reduced_forms(std::int32_t D);

// The same count by square roots of -D mod 4a, in about sqrt(D) steps,
// whatever the size of D.
std::int32_t count_reduced_forms_by_roots(std::int32_t D);
