// The AVX-512 path of the prime pass, its steps compiled over instructions
// written out lane by lane (tests/unit/emulated_avx512/immintrin.h), against
// the pass on words: so that the path is checked on every machine, those
// without AVX-512 included. Where the processor has AVX-512, the pass and
// differential tests run the real instructions as well.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "calc/count/arithmetic/small_primes.h"
#include "calc/count/prime_pass/prime_lanes.h"
#include "calc/count/prime_pass/prime_pass_paths.h"
#include "calc/count/prime_pass/prime_symbols.h"
#include "tests/unit/awkward_shapes.h"

// The emulated build of calc/count/prime_pass/prime_pass_avx512.cpp, renamed apart
// from the program's own.
void prime_pass_avx512_emulated(std::uint32_t D, int block_count, prime_symbols& symbols);

namespace {
prime_symbols by_words, by_avx512;  // about 9 KiB each: not on the stack

// Every lane the pass fills for block_count blocks: the same kind, a root
// that squares to -D, the same ramified primes.
void expect_same_symbols(std::uint32_t D, int block_count) {
    prime_pass_portable_words(D, block_count, by_words);
    prime_pass_avx512_emulated(D, block_count, by_avx512);
    const prime_lane_table& lanes = prime_lanes();
    for (int b = 0; b < block_count; ++b) {
        for (int l = 0; l < lanes_per_block; ++l) {
            const int i = lanes.blocks[b].index[l];
            if (i == padding_prime_index) continue;
            const std::uint32_t p = small_primes().primes[i];
            ASSERT_EQ(kind_of(by_avx512, i), kind_of(by_words, i)) << "D = " << D << ", p = " << p;
            if (kind_of(by_words, i) != kind_split) continue;
            const std::uint64_t root = root_of(by_avx512, i);
            ASSERT_LT(root, p) << "D = " << D << ", p = " << p;
            ASSERT_EQ(root * root % p, (p - D % p) % p) << "D = " << D << ", p = " << p;
        }
    }
    ASSERT_EQ(by_avx512.ramified_count, by_words.ramified_count) << "D = " << D;
    for (int r = 0; r < by_words.ramified_count; ++r) {
        bool listed = false;
        for (int s = 0; s < by_avx512.ramified_count; ++s) listed |= by_avx512.ramified[s] == by_words.ramified[r];
        ASSERT_TRUE(listed) << "D = " << D << ", ramified index " << by_words.ramified[r];
    }
}
}  // namespace

TEST(prime_pass_avx512_emulated, matches_the_pass_on_words) {
    const int all_blocks = lane_blocks_up_to(largest_first_coefficient);
    std::vector<std::uint32_t> values;
    for (std::uint32_t D = 1; D <= 300; ++D) values.push_back(D);
    for (std::int32_t D : awkward_values()) values.push_back(static_cast<std::uint32_t>(D));
    std::mt19937 generator(20261222);
    std::uniform_int_distribution<std::uint32_t> pick(1, INT32_MAX);
    for (int i = 0; i < 200; ++i) values.push_back(pick(generator));
    for (std::uint32_t D : values) expect_same_symbols(D, all_blocks);
}

// Every length of pass a count asks for, and a group of two vectors alone
// (four blocks), which no chunk boundary reaches today.
TEST(prime_pass_avx512_emulated, every_length_of_pass) {
    std::vector<int> lengths = {4};
    for (std::uint32_t a_limit : {3u, 800u, 2000u, 4000u, 9000u, 18000u, 26754u}) lengths.push_back(lane_blocks_up_to(a_limit));
    for (int blocks : lengths) {
        for (std::uint32_t D : {3u, 1000003u, 2147483647u, 1610634744u, 3u * 5 * 7 * 11 * 13 * 17 * 19 * 23}) {
            expect_same_symbols(D, blocks);
        }
    }
}
