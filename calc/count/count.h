// The count of reduced forms of discriminant -D: the number the dialogue
// prints as the class number. This is the front: the count the dialogue
// calls, and through the headers below the methods by name, which tests and
// benchmarks call.
//
// The words of the count:
// - the count by the walk, the fast count (walk/): the first coefficients a
//   walked as products of split and ramified primes, each a adding its
//   number of square roots of -D mod 4a; near 4a^2 = D, the shell lists
//   those roots and keeps the forms with c >= a.
// - the reference counts (reference/): trial division, the plain count the
//   front takes for small D, and the count by roots (a Jacobi symbol and a
//   Tonelli-Shanks search a prime), the tests' independent references.
// - kinds: each odd prime's (-D/p) as inert, ramified or split; roots: a
//   square root of -D mod p of each split prime (prime_symbols.h); a's root
//   count N(a): the square roots of -D mod 4a taken mod 2a, 1 + (-D/p) for
//   each unramified odd prime power.
// - the prime pass (prime_pass/): the kinds and roots of all primes up to
//   sqrt(D / 3) at once, in lanes (one prime each, 16 bits), blocks (16
//   lanes with their constants), groups (the blocks a path takes side by
//   side) and tails (the lanes that share one Tonelli-Shanks tail), on one
//   of the paths of prime_pass_paths.h.
// - leaves: the a = m * p near the boundary, p their largest prime, whose
//   roots follow from those of m; joins: the roots of a built by the
//   Chinese remainder theorem from those of its prime powers (walk/).
#pragma once

#include <cstdint>

#include "calc/count/reference/reference_counts.h"
#include "calc/count/walk/walk_over_a.h"

// The count the dialogue calls: the quickest method for each D.
// calc/count/count_reduced_forms.cpp
std::int32_t count_reduced_forms(std::int32_t D);

// The method count_reduced_forms takes for D on the current path of the
// prime pass: trial division below the path's crossover, else the walk.
enum class count_method { trial_division, by_walk };
count_method method_for(std::int32_t D);
