/*
 * Lays the odd primes out in 16-lane blocks, once, on the first call of prime_lanes(), and tells
 * how many of those blocks a limit needs. Each chunk is ordered, padded and filled lane by lane
 * from small_primes(); a last sweep then records each block's maxima. build_lanes and
 * lane_blocks_up_to walk lane_chunk_end with the same padding and must keep doing so, or the block
 * counts would no longer match the table.
 */
#include "calc/count/prime_pass/prime_lanes.h"

#include "calc/count/arithmetic/precondition.h"

#include <algorithm>
#include <bit>

namespace {
void fill_lane(prime_lane_block& block, int lane, int index) {
    const small_prime_table& table = small_primes();
    const std::uint32_t p = table.primes[index];
    const std::uint32_t R = (1u << 16) % p;
    std::uint16_t inverse = 1;  // Newton: each step doubles the correct low bits
    // 1 is right in the lowest bit for odd p, so four steps give 2, 4, 8, then 16 right bits. For
    // p = 3: 1, 65535, 65531, 65451, 43691, and 3 * 43691 = 2 * 65536 + 1.
    for (int i = 0; i < 4; ++i) inverse = static_cast<std::uint16_t>(inverse * (2 - p * inverse));
    // For p = 13, p - 1 = 12 = 3 * 2^2: twos is 2, the odd part 3, exponent 1 and root_exponent 2.
    const int twos = std::countr_zero(p - 1);
    const std::uint32_t odd_part = (p - 1) >> twos;
    block.prime[lane] = static_cast<std::uint16_t>(p);
    block.inverse[lane] = inverse;
    block.r_squared[lane] = static_cast<std::uint16_t>(R * R % p);
    // Reducing after each product keeps both factors below 2^15, so no product leaves 32 bits.
    block.r_cubed[lane] = static_cast<std::uint16_t>(R * R % p * R % p);
    block.r_squared_over_p[lane] = static_cast<std::uint16_t>(block.r_squared[lane] * inverse);
    block.r_cubed_over_p[lane] = static_cast<std::uint16_t>(block.r_cubed[lane] * inverse);
    block.one[lane] = static_cast<std::uint16_t>(R);
    block.generator[lane] = static_cast<std::uint16_t>(table.tonelli_shanks_generator[index] * R % p);
    block.exponent[lane] = static_cast<std::uint16_t>((odd_part - 1) / 2);
    block.root_exponent[lane] = static_cast<std::uint16_t>((odd_part + 1) / 2);
    block.twos[lane] = static_cast<std::uint16_t>(twos);
    block.index[lane] = static_cast<std::uint16_t>(index);
}

// A lane that computes something harmless (p = 3) and reports nowhere.
void fill_padding_lane(prime_lane_block& block, int lane) {
    fill_lane(block, lane, 1);
    // Must follow fill_lane, which sets the index to 1; left so, the padding would write over the
    // results of the real p = 3.
    block.index[lane] = static_cast<std::uint16_t>(padding_prime_index);
}

prime_lane_table build_lanes() {
    prime_lane_table table{};
    int chunk_start = 0, first_block = 0;
    for (int end : lane_chunk_end) {
        // The chunk's primes by the power of 2 in p - 1, in ascending order
        // within each power; one pass a power, where a library sort may ask
        // for a buffer from the heap. p < 2^15, so the power is below 15.
        int order[1024];  // the largest chunk
        int count = 0;
        const small_prime_table& primes = small_primes();
        for (int twos = 1; twos < 15; ++twos) {
            // Index 0 holds 2, so the k-th odd prime has index k and the first chunk takes indices
            // 1 to 128.
            for (int i = 1 + chunk_start; i <= end; ++i) {
                if (std::countr_zero(primes.primes[i] - 1u) == twos) order[count++] = i;
            }
        }
        CLASSNO_ASSERT(count == end - chunk_start);
        // Only the last chunk needs padding: its 887 primes take 896 lanes, 9 of them padding.
        const int lanes = padded_lanes(end - chunk_start);
        for (int slot = 0; slot < lanes; ++slot) {
            prime_lane_block& block = table.blocks[first_block + slot / lanes_per_block];
            if (slot < count) {
                fill_lane(block, slot % lanes_per_block, order[slot]);
            } else {
                fill_padding_lane(block, slot % lanes_per_block);
            }
        }
        first_block += lanes / lanes_per_block;
        chunk_start = end;
    }
    // The lanes of a block step together, so its loops must run long enough for the most demanding
    // lane.
    for (prime_lane_block& block : table.blocks) {
        block.exponent_bits = 0;
        block.root_exponent_bits = 0;
        block.most_twos = 0;
        for (int lane = 0; lane < lanes_per_block; ++lane) {
            block.exponent_bits = std::max(block.exponent_bits, static_cast<int>(std::bit_width(block.exponent[lane])));
            block.root_exponent_bits =
                std::max(block.root_exponent_bits, static_cast<int>(std::bit_width(block.root_exponent[lane])));
            block.most_twos = std::max(block.most_twos, static_cast<int>(block.twos[lane]));
        }
    }
    return table;
}
}  // namespace

const prime_lane_table& prime_lanes() {
    static const prime_lane_table table = build_lanes();
    return table;
}

int lane_blocks_up_to(std::uint32_t a_limit) {
    const small_prime_table& table = small_primes();
    // Keeps the lookup inside primes_up_to when a_limit is larger than the table covers.
    std::uint32_t top = std::min<std::uint32_t>(a_limit, largest_first_coefficient);
    // Takes off the prime 2; limits below 3 give no odd primes and so no blocks.
    int odd_primes = table.primes_up_to[top] > 0 ? table.primes_up_to[top] - 1 : 0;
    if (odd_primes == 0) return 0;
    int lanes = 0, start = 0;
    for (int end : lane_chunk_end) {
        lanes += padded_lanes(end - start);
        // The chunk holding the last wanted prime is counted whole. For a_limit = 1000 there are
        // 167 odd primes, so two chunks, 256 lanes, 16 blocks.
        if (odd_primes <= end) break;
        start = end;
    }
    return lanes / lanes_per_block;
}
