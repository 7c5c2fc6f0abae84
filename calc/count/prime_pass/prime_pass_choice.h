// The path of the prime pass the counts take: the first of the table
// (prime_pass_paths.h) that this build has and this processor runs, chosen
// at the first count. Tests and benchmarks may force another by its name,
// so that every path the machine has can be checked and timed.
#pragma once

#include "calc/count/prime_pass/prime_pass_paths.h"

// Every path, in the table's order.
constexpr prime_pass_path every_prime_pass_path[] = {
#define CLASSNO_PATH_IN_LIST(name, built, runs, needs, limit) prime_pass_path::name,
    CLASSNO_PRIME_PASS_PATHS(CLASSNO_PATH_IN_LIST)
#undef CLASSNO_PATH_IN_LIST
};

// The path counts take now.
prime_pass_path current_prime_pass_path();

// Whether this build on this processor can take `path`.
bool prime_pass_path_available(prime_pass_path path);

// Counts take `path` from now on where it is available (the result says
// whether it is); unforce_prime_pass_path() goes back to the chosen one.
bool force_prime_pass_path(prime_pass_path path);
void unforce_prime_pass_path();

// The portable path (in vectors where the build has them, else in words),
// forced, or the chosen one.
void force_portable_prime_pass(bool forced);

// The path's name, as the table gives it.
const char* prime_pass_path_name(prime_pass_path path);
