// Square roots modulo small prime powers, for the count of reduced forms.
// Every modulus here is below 2^17, so products fit 64 bits with room.
#pragma once

#include <cstdint>

#include "calc/count/arithmetic/fast_modulus.h"

// The Jacobi symbol (value / modulus) for an odd modulus below 2^32.
int jacobi_symbol(std::uint64_t value, std::uint64_t modulus);

// For an odd prime p: z^q with z the least non-residue mod p and q the odd
// part of p - 1, where Tonelli-Shanks starts. It depends on p alone.
std::uint64_t tonelli_shanks_generator(std::uint64_t p);

// A square root of `residue` modulo the odd prime p = modulus.divisor, for a
// residue that is a nonzero square mod p; `generator` is
// tonelli_shanks_generator(p) (not used when p = 3 mod 4).
std::uint64_t sqrt_mod_prime(std::uint64_t residue, const fast_modulus& modulus, std::uint64_t generator);

// The inverse of `value` modulo `modulus`, in [0, modulus), for coprime
// value and modulus, 2 <= modulus < 2^31.
std::uint64_t inverse_mod(std::uint64_t value, std::uint64_t modulus);

// The number of x mod p^k with x*x = -D (mod p^k), for any prime p, k >= 1
// and D >= 1 (it fits 32 bits: below p^(s/2 + 1) for p^s dividing D).
std::uint32_t count_roots_mod_prime_power(std::uint32_t p, int k, std::uint32_t D);

// Lists the x mod p^k with x*x = -D (mod p^k) into `roots`, which has room
// for count_roots_mod_prime_power(p, k, D) values; returns how many. Needs
// p^k < 2^17 and D >= 1. `root_mod_p` is a square root of -D mod p when p is
// odd and does not divide D, and is ignored otherwise.
int list_roots_mod_prime_power(std::uint32_t p, int k, std::uint32_t D,
                               std::uint64_t root_mod_p, std::uint32_t* roots);
