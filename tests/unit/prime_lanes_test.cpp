// The lane layout of the prime pass on its own: every odd prime lands in
// one lane, in the chunk of its index, ordered within the chunk by the
// power of 2 in p - 1; every lane's constants by their definitions; and
// the blocks a count asks for hold every prime up to its a_limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "calc/count/arithmetic/small_primes.h"
#include "calc/count/prime_pass/prime_lanes.h"
#include "tests/unit/brute_force.h"

namespace {
// The chunk that holds the odd prime of `index` (1 = the prime 3).
int chunk_of(int index) {
    int chunk = 0;
    while (index > lane_chunk_end[chunk]) chunk++;
    return chunk;
}

// The first block of each chunk.
std::vector<int> chunk_first_blocks() {
    std::vector<int> first{0};
    int start = 0;
    for (int end : lane_chunk_end) {
        first.push_back(first.back() + padded_lanes(end - start) / lanes_per_block);
        start = end;
    }
    return first;
}
}  // namespace

TEST(prime_lanes, every_odd_prime_lands_once_in_its_chunk_in_order_of_twos) {
    const prime_lane_table& table = prime_lanes();
    const small_prime_table& primes = small_primes();
    const std::vector<int> first_block = chunk_first_blocks();
    ASSERT_EQ(first_block.back(), lane_block_count);
    std::vector<int> seen(small_prime_count, 0);
    for (int chunk = 0; chunk < lane_chunk_count; ++chunk) {
        int previous_twos = 0, previous_prime = 0;
        bool padding_begun = false;
        for (int b = first_block[chunk]; b < first_block[chunk + 1]; ++b) {
            for (int l = 0; l < lanes_per_block; ++l) {
                const int index = table.blocks[b].index[l];
                if (index == padding_prime_index) {
                    padding_begun = true;  // the padding comes last, and computes with p = 3
                    ASSERT_EQ(table.blocks[b].prime[l], 3) << "block " << b << ", lane " << l;
                    continue;
                }
                ASSERT_FALSE(padding_begun) << "block " << b << ", lane " << l;
                ASSERT_GE(index, 1);
                ASSERT_LT(index, small_prime_count);
                ASSERT_EQ(chunk_of(index), chunk) << "index " << index;
                seen[index]++;
                const int p = primes.primes[index];
                const int twos = std::countr_zero(static_cast<unsigned>(p - 1));
                ASSERT_TRUE(twos > previous_twos || (twos == previous_twos && p > previous_prime)) << "p = " << p;
                previous_twos = twos;
                previous_prime = p;
            }
        }
    }
    for (int index = 1; index < small_prime_count; ++index) ASSERT_EQ(seen[index], 1) << "index " << index;
}

// Montgomery constants with R = 2^16 (and R^2, R^3 times p^-1), the
// generator of order 2^twos, both exponents, and each block's longest
// exponents and largest power of 2.
TEST(prime_lanes, every_lane_holds_the_constants_of_its_prime) {
    const prime_lane_table& table = prime_lanes();
    for (const prime_lane_block& block : table.blocks) {
        int exponent_bits = 0, root_exponent_bits = 0, most_twos = 0;
        for (int l = 0; l < lanes_per_block; ++l) {
            const std::uint64_t p = block.prime[l];
            ASSERT_TRUE(is_prime_by_trial_division(p) && p % 2 == 1) << "p = " << p;
            const std::uint64_t R = (std::uint64_t{1} << 16) % p;
            ASSERT_EQ(p * block.inverse[l] % (1u << 16), 1u) << "p = " << p;
            ASSERT_EQ(block.one[l], R) << "p = " << p;
            ASSERT_EQ(block.r_squared[l], R * R % p) << "p = " << p;
            ASSERT_EQ(block.r_cubed[l], R * R % p * R % p) << "p = " << p;
            ASSERT_EQ(block.r_squared_over_p[l], block.r_squared[l] * block.inverse[l] % (1u << 16)) << "p = " << p;
            ASSERT_EQ(block.r_cubed_over_p[l], block.r_cubed[l] * block.inverse[l] % (1u << 16)) << "p = " << p;
            const int twos = std::countr_zero(p - 1);
            const std::uint64_t odd_part = (p - 1) >> twos;
            ASSERT_EQ(block.twos[l], twos) << "p = " << p;
            ASSERT_EQ(block.exponent[l], (odd_part - 1) / 2) << "p = " << p;
            ASSERT_EQ(block.root_exponent[l], (odd_part + 1) / 2) << "p = " << p;
            // generator = z * R with z of order exactly 2^twos.
            const std::uint64_t z = block.generator[l] * plain_power_mod(R, p - 2, p) % p;
            ASSERT_EQ(plain_power_mod(z, std::uint64_t{1} << twos, p), 1u) << "p = " << p;
            ASSERT_EQ(plain_power_mod(z, std::uint64_t{1} << (twos - 1), p), p - 1) << "p = " << p;
            exponent_bits = std::max(exponent_bits, static_cast<int>(std::bit_width(block.exponent[l])));
            root_exponent_bits = std::max(root_exponent_bits, static_cast<int>(std::bit_width(block.root_exponent[l])));
            most_twos = std::max(most_twos, twos);
        }
        ASSERT_EQ(block.exponent_bits, exponent_bits);
        ASSERT_EQ(block.root_exponent_bits, root_exponent_bits);
        ASSERT_EQ(block.most_twos, most_twos);
    }
}

// For every a_limit: whole chunks, a multiple of 4 blocks, every odd prime
// up to a_limit inside, and no chunk more than needed.
TEST(prime_lanes, blocks_up_to_a_limit_hold_its_primes_in_whole_chunks) {
    const std::vector<int> first_block = chunk_first_blocks();
    const small_prime_table& primes = small_primes();
    for (std::uint32_t a_limit = 0; a_limit <= largest_first_coefficient; ++a_limit) {
        const int blocks = lane_blocks_up_to(a_limit);
        ASSERT_EQ(blocks % 4, 0) << "a_limit = " << a_limit;
        const int odd_primes = std::max(0, static_cast<int>(primes.primes_up_to[a_limit]) - 1);
        if (odd_primes == 0) {
            ASSERT_EQ(blocks, 0) << "a_limit = " << a_limit;
            continue;
        }
        const int chunk = chunk_of(odd_primes);
        ASSERT_EQ(blocks, first_block[chunk + 1]) << "a_limit = " << a_limit;
    }
}

// The table is as large as its blocks, and no larger: a field, a block or
// a chunk more than the primes need shows here (and in the tables' total).
TEST(prime_lanes, the_table_holds_the_blocks_of_the_chunks_and_nothing_more) {
    constexpr int fields = 12;  // the 16-bit constants of a lane
    EXPECT_EQ(sizeof(prime_lane_block), fields * lanes_per_block * sizeof(std::uint16_t) + 3 * sizeof(int));
    const int blocks = chunk_first_blocks().back();
    EXPECT_EQ(sizeof(prime_lane_table), blocks * sizeof(prime_lane_block));
    // The chunks' odd primes padded to whole groups of 4 blocks, the last
    // chunk's 886 primes (to 26,754) to 896 lanes.
    EXPECT_EQ(blocks, (128 + 128 + 256 + 512 + 1024 + 896) / lanes_per_block);
    EXPECT_EQ(sizeof(prime_lane_table), 72864u);
}
