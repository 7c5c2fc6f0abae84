// For tests and benchmarks: run the prime pass on the portable path even
// where the processor offers the AVX2 one, so that both paths can be checked.
#pragma once

void force_portable_prime_pass(bool forced);
