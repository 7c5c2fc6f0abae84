// The count by the walk, the fast count: the kinds and roots of all primes from one
// pass (prime_pass/), then a walk over the first coefficients a built from
// the split and ramified primes, with the a near 4a^2 = D counted by the
// shell (shell_forms.h) and its leaves (shell_leaves.h).
#pragma once

#include <cstddef>
#include <cstdint>

// The count of reduced forms, as the reference counts count it, for any D.
std::int32_t count_reduced_forms_by_walk(std::int32_t D);

// The bytes of the tables the count by the walk keeps, all static.
std::size_t count_by_walk_memory_bytes();
