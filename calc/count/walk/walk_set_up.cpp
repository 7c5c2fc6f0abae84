#include "calc/count/walk/walk_set_up.h"

#include <bit>
#include <cstring>

#include "calc/count/arithmetic/floor_sqrt.h"
#include "calc/count/arithmetic/modular_roots.h"
#include "calc/count/arithmetic/precondition.h"
#include "calc/count/prime_pass/prime_pass.h"
#include "calc/count/walk/two_adic_root.h"

namespace {
// Marks the prime of `index` as ramified, 2 included, and fills its factors
// for every exponent k with p^k <= a_limit: N(2^(k+2)) / 2 for p = 2,
// N(p^k) otherwise.
void add_ramified_prime(walk_workspace& space, std::uint32_t index) {
    const std::uint32_t p = space.primes->primes[index];
    CLASSNO_ASSERT(space.ramified_count < most_ramified_primes);
    const int place = space.ramified_count++;
    space.ramified_index[place] = static_cast<std::uint16_t>(index);
    space.ramified_place[index] = static_cast<std::uint8_t>(place);
    space.symbols.kind[index] = kind_ramified;
    space.ramified_factor[place][0] = 1;
    // Only the powers that divide some a <= a_limit are asked for.
    std::uint32_t power = p;
    for (int k = 1; power <= space.a_limit; ++k, power *= p) {
        space.ramified_factor[place][k] = p == 2 ? count_roots_mod_prime_power(2, k + 2, space.D) / 2
                                                 : count_roots_mod_prime_power(p, k, space.D);
    }
}

// For each byte of split bits (bit l: the l-th of eight primes split):
// the running count of its set bits, bits 0..l, and the places of its set
// bits, lowest first, each as eight 16-bit lanes (8 KiB, made by the
// compiler).
struct split_byte_table {
    std::uint16_t running[256][8];
    std::uint16_t places[256][8];
};
constexpr split_byte_table make_split_byte_table() {
    split_byte_table table{};
    for (int mask = 0; mask < 256; ++mask) {
        int count = 0;
        for (int bit = 0; bit < 8; ++bit) {
            if ((mask >> bit & 1) != 0) table.places[mask][count++] = static_cast<std::uint16_t>(bit);
            table.running[mask][bit] = static_cast<std::uint16_t>(count);
        }
    }
    return table;
}
constexpr split_byte_table split_bytes = make_split_byte_table();
static_assert(sizeof(split_byte_table) == split_byte_table_bytes);

// The running count of split primes and the split primes, for every prime
// up to a_limit. Eight primes at a time: the byte of their split bits
// from one 64-bit word of their kinds (kind_split is the only kind with
// bit 1 set), then both lists from split_bytes, each eight in one store of
// 16-bit lanes that writes ahead only where the next ones will (vector
// types of GCC and Clang, which every target compiles); the last few
// primes one at a time.
void list_split_primes(walk_workspace& space, std::uint32_t prime_count) {
    static_assert(kind_inert >> 1 == 0 && kind_ramified >> 1 == 0 && kind_split >> 1 == 1);
    typedef std::uint16_t index_lanes __attribute__((vector_size(16)));
    constexpr std::uint64_t low_bits = 0x0101010101010101;
    // Through local pointers that alias nothing: stores to the byte and
    // 16-bit arrays would otherwise force every count to be reloaded.
    const std::uint8_t* __restrict kind = space.symbols.kind;
    std::uint16_t* __restrict split_primes = space.split_primes;
    std::uint16_t* __restrict split_among_first = space.split_among_first;
    split_among_first[0] = 0;
    split_among_first[1] = 0;  // also where there is no prime
    std::uint32_t split_count = 0, i = 0;
    // Index 0 is 2, ramified (set_up_walk marks it first): it counts as any
    // other. Every write stays below prime_count + 1, and split_count + 8
    // <= i + 8 <= prime_count.
    CLASSNO_ASSERT(kind[0] == kind_ramified);
    for (; i + 8 <= prime_count; i += 8) {
        std::uint64_t kinds;
        std::memcpy(&kinds, kind + i, sizeof kinds);
        // The bytes' bit 1s gathered into one byte, byte l's to bit l
        // whatever the order of the bytes in the word.
        std::uint32_t mask;
        if constexpr (std::endian::native == std::endian::little) {
            mask = static_cast<std::uint32_t>((((kinds >> 1) & low_bits) * 0x0102040810204080) >> 56);
        } else {
            mask = 0;
            for (int l = 0; l < 8; ++l) mask |= static_cast<std::uint32_t>(kind[i + l] >> 1) << l;
        }
        index_lanes running, places;
        std::memcpy(&running, split_bytes.running[mask], sizeof running);
        std::memcpy(&places, split_bytes.places[mask], sizeof places);
        const index_lanes counts = running + static_cast<std::uint16_t>(split_count);
        const index_lanes indices = places + static_cast<std::uint16_t>(i);
        std::memcpy(split_among_first + i + 1, &counts, sizeof counts);
        std::memcpy(split_primes + split_count, &indices, sizeof indices);
        split_count += split_bytes.running[mask][7];
    }
    for (; i < prime_count; ++i) {
        // Written every time, kept only when split: no branch to mispredict.
        split_primes[split_count] = static_cast<std::uint16_t>(i);
        split_count += kind[i] == kind_split;
        split_among_first[i + 1] = static_cast<std::uint16_t>(split_count);
    }
}

// The walk goes through the usable primes one by one only while
// p^2 <= a_limit; from the first usable p above that on, it takes them
// from the lists of split primes. So the list stops there.
void list_usable_primes(walk_workspace& space, std::uint32_t prime_count) {
    const std::uint32_t p_limit = static_cast<std::uint32_t>(floor_sqrt(static_cast<std::int32_t>(space.a_limit)));
    space.usable[0] = 0;
    int usable_count = 1;
    for (std::uint32_t i = 1; i < prime_count; ++i) {
        if (space.symbols.kind[i] == kind_inert) continue;
        CLASSNO_ASSERT(usable_count < primes_with_squares + 1);
        space.usable[usable_count++] = static_cast<std::uint16_t>(i);
        if (space.primes->primes[i] > p_limit) break;
    }
    space.usable_count = usable_count;
}

void clear_memos(shell_memos& memos) {
    for (bool& listed : memos.two_power_listed) listed = false;
    for (auto& roots : memos.lifted_root) {
        for (std::uint16_t& root : roots) root = 0;
    }
}
}  // namespace

void set_up_walk(walk_workspace& space, std::uint32_t D) {
    CLASSNO_ASSERT(D >= 3 && D <= INT32_MAX && (D % 4 == 0 || D % 4 == 3));
    space.primes = &small_primes();
    space.moduli = &small_moduli();
    space.D = D;
    space.a_limit = static_cast<std::uint32_t>(floor_sqrt(static_cast<std::int32_t>(D / 3)));
    // 4a^2 < D exactly when a <= floor_sqrt((D - 1) / 4).
    space.inner_limit = static_cast<std::uint32_t>(floor_sqrt(static_cast<std::int32_t>((D - 1) / 4)));
    space.forms = 0;
    space.two_adic_root = two_adic_root_of(D);
    clear_memos(space.memos);
    run_prime_pass(D, space.a_limit, space.symbols);
    // The ramified primes up to a_limit, 2 first.
    const std::uint32_t prime_count = space.primes->primes_up_to[space.a_limit];
    space.ramified_count = 0;
    add_ramified_prime(space, 0);
    for (int r = 0; r < space.symbols.ramified_count; ++r) {
        if (space.symbols.ramified[r] < prime_count) add_ramified_prime(space, space.symbols.ramified[r]);
    }
    list_split_primes(space, prime_count);
    list_usable_primes(space, prime_count);
}
