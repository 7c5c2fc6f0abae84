#include "calc/count/walk/walk_set_up.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "calc/count/arithmetic/fast_modulus.h"
#include "calc/count/arithmetic/floor_sqrt.h"
#include "calc/count/arithmetic/modular_roots.h"
#include "calc/count/arithmetic/precondition.h"
#include "calc/count/prime_pass/prime_pass.h"
#include "calc/count/walk/two_adic_root.h"

namespace {
// The roots of -D mod p^K for the ramified p, for K up to `highest`, from
// D = p^s * u once: p^(K/2) (rounded down) for K <= s; for K > s, none if
// s is odd, else p^(s/2) times the roots of the unit -u mod p^(K - s): 1 +
// (-u/p) for odd p; for 2, 1, 2 or 4 as K - s is 1, 2 or more and -u = 1
// mod 2, 4 or 8 (as count_roots_mod_prime_power counts them, without its
// divisions for every K). Into roots[1..highest].
void list_ramified_root_counts(const small_prime_table& table, std::uint32_t index, std::uint32_t D, int highest,
                               std::uint32_t* roots) {
    const std::uint32_t p = table.primes[index];
    // s counted up to `highest` only: beyond it every K asked for is <= s.
    int s = 0;
    std::uint32_t u = D;
    if (p == 2) {
        s = std::min(std::countr_zero(D), highest);
        u = D >> s;
    } else {
        while (s < highest && reduce(u, table.prime_modulus[index]) == 0) u /= p, s++;
    }
    std::uint32_t unit_roots[4] = {0, 0, 0, 0};  // by K - s, up to 3 and on
    if (s % 2 == 0 && s < highest) {
        if (p == 2) {
            unit_roots[1] = 1;
            unit_roots[2] = u % 4 == 3 ? 2 : 0;
            unit_roots[3] = u % 8 == 7 ? 4 : 0;
        } else {
            const std::uint32_t negated = p - static_cast<std::uint32_t>(reduce(u, table.prime_modulus[index]));
            unit_roots[1] = unit_roots[2] = unit_roots[3] = static_cast<std::uint32_t>(1 + jacobi_symbol(negated, p));
        }
    }
    std::uint32_t root_power = 1;  // p^(K/2) while K <= s, then p^(s/2)
    for (int K = 1; K <= highest; ++K) {
        if (K <= s) {
            if (K % 2 == 0) root_power *= p;
            roots[K] = root_power;
        } else {
            roots[K] = root_power * unit_roots[std::min(K - s, 3)];
        }
    }
}

// Marks the prime of `index` as ramified, 2 included, and fills its factors
// for every exponent k with p^k <= a_limit: N(2^(k+2)) / 2 for p = 2,
// N(p^k) otherwise.
void add_ramified_prime(walk_workspace& space, std::uint32_t index) {
    const std::uint32_t p = space.primes->primes[index];
    CLASSNO_ASSERT(space.ramified_count < most_ramified_primes);
    const int place = space.ramified_count++;
    space.ramified_index[place] = static_cast<std::uint16_t>(index);
    space.ramified_place[index] = static_cast<std::uint8_t>(place);
    space.symbols.kind_and_root[index] = kind_ramified;
    // Only the powers that divide some a <= a_limit are asked for.
    int exponents = 0;
    for (std::uint32_t power = p; power <= space.a_limit; power *= p) exponents++;
    std::uint32_t* const factors = space.ramified_factor[place];
    factors[0] = 1;
    if (p == 2) {
        std::uint32_t roots[most_exponent_of_4a + 1];
        list_ramified_root_counts(*space.primes, index, space.D, exponents + 2, roots);
        for (int k = 1; k <= exponents; ++k) factors[k] = roots[k + 2] / 2;
    } else {
        list_ramified_root_counts(*space.primes, index, space.D, exponents, factors);
    }
}

// The split bits of the eight primes from `entries`, bit l for the l-th:
// bit 1 of each kind (kind_split is the only kind with bit 1 set).
inline std::uint32_t split_bits(const std::uint32_t* entries) {
    static_assert(kind_inert >> 1 == 0 && kind_ramified >> 1 == 0 && kind_split >> 1 == 1);
#if defined(__SSE2__)
    // Bit 1 of each 32-bit lane moved to its sign, four signs a movemask.
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries + 4));
    return static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_slli_epi32(low, 30))) |
                                      _mm_movemask_ps(_mm_castsi128_ps(_mm_slli_epi32(high, 30))) << 4);
#else
    // In the vector types of GCC and Clang: each lane's bit at its place.
    typedef std::uint32_t entry_lanes __attribute__((vector_size(16)));
    entry_lanes low, high;
    std::memcpy(&low, entries, sizeof low);
    std::memcpy(&high, entries + 4, sizeof high);
    const entry_lanes places = {1, 2, 4, 8};
    const entry_lanes bits = ((low >> 1 & 1u) * places) | ((high >> 1 & 1u) * places) << 4;
    return bits[0] | bits[1] | bits[2] | bits[3];
#endif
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
// from their entries (split_bits), then both lists from split_bytes, each eight in one store of
// 16-bit lanes that writes ahead only where the next ones will (vector
// types of GCC and Clang, which every target compiles); the last few
// primes one at a time.
void list_split_primes(walk_workspace& space, std::uint32_t prime_count) {
    typedef std::uint16_t index_lanes __attribute__((vector_size(16)));
    // Through local pointers that alias nothing: stores to the byte and
    // 16-bit arrays would otherwise force every count to be reloaded.
    const std::uint32_t* __restrict kind_and_root = space.symbols.kind_and_root;
    std::uint16_t* __restrict split_primes = space.split_primes;
    std::uint16_t* __restrict split_among_first = space.split_among_first;
    split_among_first[0] = 0;
    split_among_first[1] = 0;  // also where there is no prime
    std::uint32_t split_count = 0, i = 0;
    // Index 0 is 2, ramified (set_up_walk marks it first): it counts as any
    // other. Every write stays below prime_count + 1, and split_count + 8
    // <= i + 8 <= prime_count.
    CLASSNO_ASSERT(kind_of(space.symbols, 0) == kind_ramified);
    index_lanes count_lanes = {0, 0, 0, 0, 0, 0, 0, 0}, index_lanes_of_i = count_lanes;
    for (; i + 8 <= prime_count; i += 8) {
        const std::uint32_t mask = split_bits(kind_and_root + i);
        index_lanes running, places;
        std::memcpy(&running, split_bytes.running[mask], sizeof running);
        std::memcpy(&places, split_bytes.places[mask], sizeof places);
        const index_lanes counts = running + count_lanes;
        const index_lanes indices = places + index_lanes_of_i;
        std::memcpy(split_among_first + i + 1, &counts, sizeof counts);
        std::memcpy(split_primes + split_count, &indices, sizeof indices);
        // The lanes for the next eight carried in vectors, not spread from
        // the scalars each time: the count so far is counts' last lane.
        count_lanes = __builtin_shufflevector(counts, counts, 7, 7, 7, 7, 7, 7, 7, 7);
        index_lanes_of_i += 8;
        split_count += split_bytes.running[mask][7];
    }
    for (; i < prime_count; ++i) {
        // Written every time, kept only when split: no branch to mispredict.
        split_primes[split_count] = static_cast<std::uint16_t>(i);
        split_count += static_cast<std::uint8_t>(kind_and_root[i]) == kind_split;
        split_among_first[i + 1] = static_cast<std::uint16_t>(split_count);
    }
}

// The factor of every power of a split prime: its kind, 2.
constexpr std::uint32_t split_factors[most_exponent_of_4a + 1] = {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
static_assert(kind_split == 2, "a split prime's factor is its kind");

// quotient_reciprocal(p) for the primes up to 163, by index, made by the
// compiler: a division each at every count would cost more than the
// records' other fields together.
struct small_reciprocal_table {
    std::uint64_t reciprocal[primes_with_squares];
};
constexpr small_reciprocal_table make_small_reciprocals() {
    small_reciprocal_table table{};
    int count = 0;
    for (std::uint32_t n = 2; count < primes_with_squares; ++n) {
        bool prime = true;
        for (std::uint32_t d = 2; d * d <= n; ++d) prime = prime && n % d != 0;
        if (prime) table.reciprocal[count++] = quotient_reciprocal(n);
    }
    return table;
}
constexpr small_reciprocal_table small_reciprocals = make_small_reciprocals();

// The walk goes through the usable primes one by one only while
// p^2 <= a_limit; from the first usable p above that on, it takes them
// from the lists of split primes. So the list stops there. Each prime also
// as the record the walk reads (walk_prime), and the end record after them.
void list_usable_primes(walk_workspace& space, std::uint32_t prime_count) {
    const small_prime_table& table = *space.primes;
    const std::uint32_t p_limit = static_cast<std::uint32_t>(floor_sqrt(static_cast<std::int32_t>(space.a_limit)));
    int ramified_before = 0;
    auto record = [&](std::uint32_t index, std::uint64_t reciprocal) {
        const std::uint32_t p = table.primes[index];
        const bool split = kind_of(space.symbols, index) == kind_split;
        while (ramified_before < space.odd_ramified_count && space.odd_ramified[ramified_before] < index) {
            ramified_before++;
        }
        return walk_prime{p,
                          p * p,
                          reciprocal,
                          split ? split_factors : space.ramified_factor[space.ramified_place[index]],
                          index,
                          space.split_among_first[index],
                          static_cast<std::uint16_t>(ramified_before)};
    };
    space.usable[0] = 0;
    space.walk_primes[0] = record(0, small_reciprocals.reciprocal[0]);
    int usable_count = 1;
    // Up to p_limit <= 163 a fixed number of steps, each written and kept
    // only when usable: no branch on the kinds.
    const std::uint32_t below_limit = std::min<std::uint32_t>(table.primes_up_to[p_limit], prime_count);
    CLASSNO_ASSERT(below_limit <= primes_with_squares);
    for (std::uint32_t i = 1; i < below_limit; ++i) {
        space.usable[usable_count] = static_cast<std::uint16_t>(i);
        space.walk_primes[usable_count] = record(i, small_reciprocals.reciprocal[i]);
        usable_count += kind_of(space.symbols, i) != kind_inert;
    }
    for (std::uint32_t i = std::max<std::uint32_t>(below_limit, 1); i < prime_count; ++i) {
        if (kind_of(space.symbols, i) == kind_inert) continue;
        space.usable[usable_count] = static_cast<std::uint16_t>(i);
        space.walk_primes[usable_count++] = record(i, quotient_reciprocal(table.primes[i]));
        break;
    }
    CLASSNO_ASSERT(usable_count <= primes_with_squares + 1);
    space.usable_count = usable_count;
    space.walk_primes[usable_count] = walk_prime{UINT32_MAX, UINT32_MAX, 0, split_factors, 0, 0, 0};
}

// The odd ramified primes up to a_limit (2 is the first of ramified_index),
// ascending: a few, in place.
void list_odd_ramified(walk_workspace& space) {
    int count = 0;
    for (int r = 1; r < space.ramified_count; ++r) {
        const std::uint16_t index = space.ramified_index[r];
        int place = count++;
        for (; place > 0 && space.odd_ramified[place - 1] > index; --place) {
            space.odd_ramified[place] = space.odd_ramified[place - 1];
        }
        space.odd_ramified[place] = index;
    }
    space.odd_ramified_count = count;
}

void clear_memos(shell_memos& memos) {
    for (bool& listed : memos.two_power_listed) listed = false;
    memos.prefix_depth = 0;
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
    list_odd_ramified(space);
    list_usable_primes(space, prime_count);
}
