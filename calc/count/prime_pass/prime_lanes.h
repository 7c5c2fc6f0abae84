// The odd primes up to 26,754 laid out for the prime pass: blocks of 16
// lanes, each lane one prime with its Montgomery constants (R = 2^16; every
// prime is below 2^15, so sums of two residues fit 16 bits). Within each
// chunk of consecutive primes the lanes are ordered by the power of 2 in
// p - 1, so that most blocks share a short Tonelli-Shanks tail and the few
// primes with a long one fill few blocks. The chunks double in size: a
// small D's pass stops after the first, and the large chunks near 2^31
// leave fewer blocks of mixed tails.
#pragma once

#include <cstdint>

#include "calc/count/arithmetic/small_primes.h"

constexpr int lanes_per_block = 16;
constexpr int odd_prime_count = small_prime_count - 1;  // all but 2
// Where each chunk ends, in odd primes; each holds a multiple of 64 lanes,
// so that the vector pass can take its blocks four at a time.
constexpr int lane_chunk_count = 6;
constexpr int lane_chunk_end[lane_chunk_count] = {128, 256, 512, 1024, 2048, odd_prime_count};
constexpr int lanes_per_block_group = 64;
constexpr int padded_lanes(int primes) {
    return (primes + lanes_per_block_group - 1) / lanes_per_block_group * lanes_per_block_group;
}
constexpr int lane_block_count_of_chunks() {
    int lanes = 0, start = 0;
    for (int end : lane_chunk_end) {
        lanes += padded_lanes(end - start);
        start = end;
    }
    return lanes / lanes_per_block;
}
constexpr int lane_block_count = lane_block_count_of_chunks();
constexpr int largest_chunk = odd_prime_count - 2048;
static_assert(largest_chunk <= 1024, "the last chunk is no larger than the one before");
// Padding lanes report to this index, one past the last prime.
constexpr int padding_prime_index = small_prime_count;

static_assert(largest_first_coefficient < (1 << 15), "16-bit Montgomery lanes need p < 2^15");

struct prime_lane_block {
    std::uint16_t prime[lanes_per_block];
    std::uint16_t inverse[lanes_per_block];    // p^-1 mod 2^16
    std::uint16_t r_squared[lanes_per_block];  // R^2 mod p
    std::uint16_t r_cubed[lanes_per_block];    // R^3 mod p
    // R^2 and R^3 times p^-1 mod 2^16: a product by either needs the low
    // half of the product only through this (a * b * p^-1 mod 2^16).
    std::uint16_t r_squared_over_p[lanes_per_block];
    std::uint16_t r_cubed_over_p[lanes_per_block];
    std::uint16_t one[lanes_per_block];        // R mod p: 1 in Montgomery form
    std::uint16_t generator[lanes_per_block];  // z^q in Montgomery form: order 2^twos
    std::uint16_t exponent[lanes_per_block];   // (q - 1) / 2, q the odd part of p - 1
    // (q + 1) / 2: where every lane's p is 3 mod 4 (most_twos = 1), x to
    // this power is the root itself, and its square, x or -x, the symbol.
    std::uint16_t root_exponent[lanes_per_block];
    std::uint16_t twos[lanes_per_block];       // p - 1 = q * 2^twos
    std::uint16_t index[lanes_per_block];      // index of p in small_primes()
    int exponent_bits;                         // the longest exponent's bit length
    int root_exponent_bits;                    // the longest root exponent's
    int most_twos;                             // the largest twos of the block
};

// How a path of the prime pass holds the lanes (prime_pass_steps.h): the
// lanes of its vectors, the bits each lane is kept in, the blocks it takes
// side by side, and how many of their vectors its power phase takes at once.
struct lane_vectors {
    int lane_count, lane_bits, blocks_together, power_vectors_a_step;
};

struct prime_lane_table {
    prime_lane_block blocks[lane_block_count];
};

const prime_lane_table& prime_lanes();

// The blocks that hold every odd prime up to a_limit (whole chunks): a
// multiple of 4.
int lane_blocks_up_to(std::uint32_t a_limit);
