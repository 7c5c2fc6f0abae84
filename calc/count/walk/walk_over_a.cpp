#include "calc/count/walk/walk_over_a.h"

#include <algorithm>

#include "calc/count/arithmetic/counted_discriminant.h"
#include "calc/count/prime_pass/prime_lanes.h"
#include "calc/count/reference/reference_counts.h"
#include "calc/count/walk/shell_forms.h"
#include "calc/count/walk/shell_leaves.h"
#include "calc/count/walk/walk_set_up.h"
#include "calc/count/walk/walk_workspace.h"

// The same count as the count by roots (reference/count_by_roots.cpp), a <=
// a_limit = floor_sqrt(D / 3): each a with 4a^2 < D contributes its root count
//     root_count(a) = N(2^(e+2)) / 2 * product of N(p^k)
// (N(m) the square roots of -D mod m, a = 2^e * prime powers p^k), which is
// 0 once a has an inert prime; the walk visits only the a built from split
// and ramified primes. The a with 4a^2 >= D are counted by shell_forms.
//
// What differs: the kinds and roots of all primes come from one prime pass
// (prime_pass.h, run by walk_set_up.cpp) instead of a Jacobi symbol and a
// Tonelli-Shanks search each, and the shell lists the roots of each a from
// those of its prime powers (shell_forms.h), its leaves m * p from the roots
// of m (shell_leaves.h). The two counts share no walk code, by design
// (reference_counts.h).

namespace {
// All the count's tables, the shared primes included, within the 320 KiB
// that the program allows its tables (the count by roots keeps about 62 KiB
// more of its own).
constexpr std::size_t table_bytes =
    sizeof(small_prime_table) + sizeof(prime_lane_table) + sizeof(walk_workspace) + sizeof(small_modulus_table) +
    split_byte_table_bytes;
static_assert(table_bytes <= 320 * 1024, "tables of the count by the walk");

walk_workspace& workspace() {
    static walk_workspace space;
    return space;
}

void add_forms_of(walk_workspace& space, std::uint32_t a, std::uint32_t root_count, const factorization& factors) {
    if (a <= space.inner_limit) {
        space.forms += root_count;
    } else {
        space.forms += shell_forms(space, space.memos, a, factors);
    }
}

// Adds the forms of a = m * p for every usable prime p from the usable
// place j on with a <= a_limit; here m * p^2 > a_limit. `outer` and `inner`
// are floor(a_limit / m) and floor(inner_limit / m), and m's factorization
// is the first `depth` parts of `factors`. Where a <= inner_limit and p is
// split, each adds 2 * root_count(m), and where p is ramified,
// root_count(m) (N(p) = 1 for odd p dividing D; 2 is never a leaf): those
// are counted, not visited. Inlined into its two calls: about 150 a count
// near 2^31, where a call's frame and saved registers cost a fifth of it.
[[gnu::always_inline]] inline void add_leaves(walk_workspace& space, std::uint32_t m, std::uint32_t root_count,
                                              int j, std::uint32_t outer, std::uint32_t inner,
                                              factorization& factors, int depth) {
    const std::uint16_t* const primes_up_to = space.primes->primes_up_to;
    const walk_prime& first = space.walk_primes[j];
    const std::uint32_t shell_index = primes_up_to[std::max(inner, first.prime - 1)];
    const std::uint32_t end_index = primes_up_to[outer];
    const std::uint32_t first_split = first.split_before;
    const std::uint32_t first_shell_split = space.split_among_first[shell_index];
    const std::uint32_t end_split = space.split_among_first[end_index];
    std::uint32_t inner_leaf_factors = 2 * (first_shell_split - first_split);
    factors.count = depth;
    // The split leaves in the shell go through m's roots mod 2m, listed
    // once (shell_leaves.h), for m <= 163; for a larger m every p is below
    // m (m * p <= 26,754) and at most 163, and is joined to m's roots.
    if (first_shell_split < end_split) {
        if (m <= largest_small_modulus) {
            space.forms += shell_leaves_forms(space, space.memos, m, factors, first_shell_split, end_split);
        } else {
            space.forms += shell_forms_of_small_primes(space, space.memos, m, factors, first_shell_split, end_split);
        }
    }
    for (int r = first.odd_ramified_before; r < space.odd_ramified_count; ++r) {
        const std::uint32_t index = space.odd_ramified[r];
        if (index >= end_index) break;  // ascending
        inner_leaf_factors += index < shell_index;
        if (index >= shell_index) {
            const std::uint32_t p = space.primes->primes[index];
            factors.parts[depth] = prime_power_part{p, index, 1, p};
            factors.count = depth + 1;
            space.forms += shell_forms(space, space.memos, m * p, factors);
        }
    }
    space.forms += std::int64_t{root_count} * inner_leaf_factors;
}

// Adds the forms of every a = m * n, n > 1 built from the usable primes
// from the usable place j on, for m * p^2 <= a_limit, p the prime of place
// j. `outer` and `inner` are floor(a_limit / m) and floor(inner_limit /
// m): a = m * n is at most a_limit when n <= outer and in the shell when n
// > inner. m's factorization is the first `depth` parts of `factors`; the
// parts past them are this walk's, and factors.count is set for each call
// that reads them.
[[gnu::noinline]] void add_multiples(walk_workspace& space, std::uint32_t m, std::uint32_t root_count, int j, std::uint32_t outer,
                   std::uint32_t inner, factorization& factors, int depth) {
    prime_power_part& part = factors.parts[depth];
    // The a with 4a^2 < D summed here and added once: the total lives in
    // memory, which the calls below may change, and adding to it at every
    // a would chain each sum through a store and a load.
    std::int64_t inner_forms = 0;
    for (;; ++j) {
        const walk_prime& step = space.walk_primes[j];
        if (step.square > outer) {  // the end record included
            space.forms += inner_forms;
            if (step.prime <= outer) add_leaves(space, m, root_count, j, outer, inner, factors, depth);
            return;
        }
        const walk_prime& next = space.walk_primes[j + 1];
        const std::uint32_t p = step.prime;
        part.prime = p;
        part.index = step.index;
        std::uint32_t a = m, power = 1, a_outer = outer, a_inner = inner;
        for (int k = 1;; ++k) {
            a *= p;
            power *= p;
            a_outer = quotient_by(a_outer, step.reciprocal);
            a_inner = quotient_by(a_inner, step.reciprocal);
            const std::uint32_t count = root_count * step.factors[k];
            if (count == 0) break;  // once 0, 0 for every higher power too
            part.exponent = k;
            part.power = power;
            if (a_inner > 0) {
                inner_forms += count;  // 4a^2 < D
            } else {
                factors.count = depth + 1;
                space.forms += shell_forms(space, space.memos, a, factors);
            }
            // The multiples of a: more steps, or leaves only, or none. They
            // have depth + 2 distinct primes, at most 5 (root_bounds.h): the
            // first test is never false, and tells the compiler so.
            if (depth + 2 <= most_distinct_primes_of_a && next.prime <= a_outer) {
                if (next.square <= a_outer) {
                    add_multiples(space, a, count, j + 1, a_outer, a_inner, factors, depth + 1);
                } else {
                    add_leaves(space, a, count, j + 1, a_outer, a_inner, factors, depth + 1);
                }
            }
            if (p > a_outer) break;  // a * p > a_limit
        }
    }
}

// For D >= 3 with D = 0 or 3 (mod 4), exact for every D below 2^31.
std::int32_t count_forms_of_discriminant(std::uint32_t D) {
    walk_workspace& space = workspace();
    set_up_walk(space, D);
    factorization factors{};
    add_forms_of(space, 1, 1, factors);  // root_count(1) = N(4) / 2 = 1
    // Below D = 48 (a_limit < 4) a = 2 is a leaf of m = 1, and the leaves
    // take odd primes only.
    const std::uint32_t two_factor = space.walk_primes[0].factors[1];
    if (space.a_limit >= 2 && space.a_limit < 4 && two_factor != 0) {
        factors.parts[0] = prime_power_part{2, 0, 1, 2};
        factors.count = 1;
        add_forms_of(space, 2, two_factor, factors);
    }
    add_multiples(space, 1, 1, 0, space.a_limit, space.inner_limit, factors, 0);
    return static_cast<std::int32_t>(space.forms);
}
}  // namespace

std::int32_t count_reduced_forms_by_walk(std::int32_t D) {
    // Negative D keeps the plain count, whose square roots report the domain
    // errors; it counts no form.
    if (D <= 0) return count_reduced_forms_by_trial_division(D);
    const std::uint32_t discriminant = counted_discriminant(D);
    return discriminant == 0 ? 0 : count_forms_of_discriminant(discriminant);
}

std::size_t count_by_walk_memory_bytes() { return table_bytes; }
