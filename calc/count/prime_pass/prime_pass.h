// The prime pass: the kinds and roots of all odd primes up to a limit at
// once (prime_symbols.h), in place of one Jacobi symbol and one
// Tonelli-Shanks search a prime. This dispatcher runs the path chosen at
// the first count (prime_pass_choice.h).
#pragma once

#include <cstdint>

#include "calc/count/prime_pass/prime_pass_choice.h"
#include "calc/count/prime_pass/prime_symbols.h"

// Fills `symbols` for every odd prime up to a_limit (and perhaps a few
// more), for 1 <= D < 2^31, on the current path.
void run_prime_pass(std::uint32_t D, std::uint32_t a_limit, prime_symbols& symbols);
