// The count of reduced forms of discriminant -D: the number the dialogue
// prints as the class number. Each method's entry sits in its own file.
#pragma once

#include <cstddef>
#include <cstdint>

// The count the dialogue calls: the quickest method for each D.
// calc/count/count_reduced_forms.cpp
std::int32_t count_reduced_forms(std::int32_t D);

// The number of reduced forms (a, b, c), |b| <= a <= c and b >= 0 when
// |b| = a or a = c, with b*b - 4ac = -D; forms sharing a factor included.
// Negative D gives 0 after the domain reports of its square roots. About
// 0.069 * D divisions: slow but plain, the reference for faster counts.
// calc/count/count_by_trial_division.cpp
std::int32_t count_reduced_forms_by_trial_division(std::int32_t D);

// The same count by square roots of -D mod 4a, in about sqrt(D) steps,
// whatever the size of D. calc/count/count_by_roots.cpp
std::int32_t count_reduced_forms_by_roots(std::int32_t D);

// The bytes of the tables the root count keeps between calls.
std::size_t count_by_roots_memory_bytes();

// The same count with the kinds and roots of all primes from one pass
// (16 primes to an instruction where the processor has AVX2) and the
// forms with 4a^2 >= D found by stepping through one prime power's roots.
// calc/count/count_by_prime_pass.cpp
std::int32_t count_reduced_forms_by_prime_pass(std::int32_t D);

// The bytes of the tables the count by the prime pass keeps, all static.
std::size_t count_by_prime_pass_memory_bytes();
