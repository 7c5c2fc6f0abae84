// Square roots modulo small prime powers, for the count of reduced forms.
// Every modulus here is below 2^17, so products fit 64 bits with room.
#pragma once

#include <cstdint>

// The Jacobi symbol (value / modulus) for an odd modulus.
int jacobi_symbol(std::uint64_t value, std::uint64_t modulus);

// A square root of `residue` modulo the odd prime p, for a residue that is
// a nonzero square mod p.
std::uint64_t sqrt_mod_prime(std::uint64_t residue, std::uint64_t p);

// The inverse of `value` modulo `modulus`, both coprime.
std::uint64_t inverse_mod(std::uint64_t value, std::uint64_t modulus);

// The number of x mod p^k with x*x = -D (mod p^k), for any prime p.
std::uint32_t count_roots_mod_prime_power(std::uint32_t p, int k, std::uint32_t D);

// Lists the x mod p^k with x*x = -D (mod p^k) into `roots`, which has room
// for count_roots_mod_prime_power(p, k, D) values; returns how many.
// `root_mod_p` is a square root of -D mod p when p is odd and does not
// divide D, and is ignored otherwise.
int list_roots_mod_prime_power(std::uint32_t p, int k, std::uint32_t D,
                               std::uint64_t root_mod_p, std::uint32_t* roots);
