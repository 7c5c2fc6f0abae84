// The odd primes up to 26,754 laid out for the prime pass: blocks of 16
// lanes, each lane one prime with its Montgomery constants (R = 2^16; every
// prime is below 2^15, so sums of two residues fit 16 bits). Within each
// chunk of 128 consecutive primes the lanes are ordered by the power of 2 in
// p - 1, so that most blocks share a short Tonelli-Shanks tail.
#pragma once

#include <cstdint>

#include "calc/count/small_primes.h"

constexpr int lanes_per_block = 16;
constexpr int primes_per_chunk = 128;
constexpr int blocks_per_chunk = primes_per_chunk / lanes_per_block;
constexpr int odd_prime_count = small_prime_count - 1;  // all but 2
constexpr int lane_chunk_count = (odd_prime_count + primes_per_chunk - 1) / primes_per_chunk;
constexpr int lane_block_count = lane_chunk_count * blocks_per_chunk;
// Padding lanes report to this index, one past the last prime.
constexpr int padding_prime_index = small_prime_count;

static_assert(largest_first_coefficient < (1 << 15), "16-bit Montgomery lanes need p < 2^15");

struct prime_lane_block {
    std::uint16_t prime[lanes_per_block];
    std::uint16_t inverse[lanes_per_block];    // p^-1 mod 2^16
    std::uint16_t r_squared[lanes_per_block];  // R^2 mod p
    std::uint16_t r_cubed[lanes_per_block];    // R^3 mod p
    std::uint16_t one[lanes_per_block];        // R mod p: 1 in Montgomery form
    std::uint16_t generator[lanes_per_block];  // z^q in Montgomery form: order 2^twos
    std::uint16_t exponent[lanes_per_block];   // (q - 1) / 2, q the odd part of p - 1
    std::uint16_t twos[lanes_per_block];       // p - 1 = q * 2^twos
    std::uint16_t index[lanes_per_block];      // index of p in small_primes()
    int exponent_bits;                         // the longest exponent's bit length
    int most_twos;                             // the largest twos of the block
};

struct prime_lane_table {
    prime_lane_block blocks[lane_block_count];
};

const prime_lane_table& prime_lanes();

// The blocks that hold every odd prime up to a_limit (whole chunks).
int lane_blocks_up_to(std::uint32_t a_limit);
