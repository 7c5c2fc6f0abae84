// For tests and benchmarks: run the prime pass on the scalar path even where
// the processor offers the vector one, so that both paths can be checked.
#pragma once

void force_scalar_prime_pass(bool forced);
