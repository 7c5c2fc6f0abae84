#include "calc/count/walk/walk_set_up.h"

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

// The running count of split primes and the split primes, for every prime
// up to a_limit.
void list_split_primes(walk_workspace& space, std::uint32_t prime_count) {
    // Through local pointers that alias nothing: stores to the byte and
    // 16-bit arrays would otherwise force every count to be reloaded.
    const std::uint8_t* __restrict kind = space.symbols.kind;
    std::uint16_t* __restrict split_primes = space.split_primes;
    std::uint16_t* __restrict split_among_first = space.split_among_first;
    split_among_first[0] = 0;
    split_among_first[1] = 0;
    std::uint32_t split_count = 0;
    for (std::uint32_t i = 1; i < prime_count; ++i) {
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
    list_usable_primes(space, prime_count);
}
