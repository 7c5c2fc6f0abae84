#include "calc/count/walk/shell_forms.h"

#include <bit>
#include <cstring>

#include "calc/count/arithmetic/fast_modulus.h"
#include "calc/count/arithmetic/modular_roots.h"
#include "calc/count/arithmetic/precondition.h"
#include "calc/count/arithmetic/root_bounds.h"
#include "calc/count/arithmetic/small_moduli.h"
#include "calc/count/walk/leaf_vectors.h"

// Every square root b of -D mod 4a, b taken mod 2a, listed by the Chinese
// remainder theorem from the roots modulo a's prime powers: first the
// classes mod 2^(e+1) for a's 2^e (2^(e+2) divides b^2 + D), then each odd
// p^k joined in. Taken in (-a, a], each b gives the form (a, b, c) with
// c = (b^2 + D) / 4a, reduced when c >= a (b^2 >= 4a^2 - D), except b < 0
// with c = a. b = -a is not in the range, and b = a, when it is a root, is
// reduced.
//
// Ranges: a <= 26,754, so b^2 + D < 2^32 and 2a < 2^16; -D has at most 528
// roots mod 4a and 256 mod one prime power of 4a (root_bounds.h).

namespace {
// The lifting below appends without branches, writing one place ahead.
constexpr std::uint32_t lifting_room = most_roots_mod_prime_power_of_4a + 1;

// The x mod `power` (a power of 2, at least 4) with x^2 = -D: lifted from
// mod 2 one doubling at a time, x and x + 2^i being the only candidates mod
// 2^(i+1) for each root x mod 2^i. Masks, not divisions. `residues` has
// room for lifting_room values.
int list_roots_mod_power_of_2(std::uint32_t power, std::uint32_t D, std::uint32_t* residues) {
    std::uint32_t spare[lifting_room];
    std::uint32_t *from = residues, *to = spare;
    // An odd number of doublings ends in `spare`: start there instead.
    if (std::countr_zero(power) % 2 == 0) from = spare, to = residues;
    from[0] = D & 1;
    int count = 1;
    for (std::uint32_t modulus = 2; modulus < power; modulus *= 2) {
        const std::uint32_t mask = 2 * modulus - 1;
        int lifted_count = 0;
        for (int r = 0; r < count; ++r) {
            // Both candidates below 2^17: their squares plus D fit 64 bits.
            const std::uint64_t x = from[r], y = x + modulus;
            to[lifted_count] = static_cast<std::uint32_t>(x);
            lifted_count += ((x * x + D) & mask) == 0;
            to[lifted_count] = static_cast<std::uint32_t>(y);
            lifted_count += ((y * y + D) & mask) == 0;
        }
        std::uint32_t* const swap = from;
        from = to, to = swap;
        count = lifted_count;
    }
    return count;
}

// The classes mod 2^(e+1) of the roots mod 2^(e+2), kept for the rest of
// the count: the roots come in pairs x, x + 2^(e+1), the classes are those
// below 2^(e+1).
void list_two_power_classes(std::uint32_t D, shell_memos& memos, int e) {
    std::uint32_t lifted[lifting_room];
    const int lifted_count = list_roots_mod_power_of_2(4u << e, D, lifted);
    std::uint16_t count = 0;
    for (int r = 0; r < lifted_count; ++r) {
        memos.two_power_classes[e][count] = static_cast<std::uint16_t>(lifted[r]);
        count += lifted[r] < (2u << e);
    }
    memos.two_power_count[e] = count;
    memos.two_power_listed[e] = true;
}

// The root x of -D mod p^k lifted from the root of the split p, once a
// count (the other root is p^k - x). Hensel, one power at a time: x mod
// p^i lifts to x + t * p^i with t = -((x^2 + D) / p^i) / 2x mod p, where 2x
// mod p stays that of p's root. p^2 divides a, so p <= 163 and x^2 + D <
// 2^32 (x < p^(k-1) <= 26,754 / 3); the division by p^i is exact, a product
// by the inverse of p^i mod 2^32, and its quotient is reduced by p's
// reciprocal: no division.
std::uint32_t lifted_split_root(const walk_workspace& space, shell_memos& memos, const prime_power_part& part) {
    CLASSNO_ASSERT(part.index < primes_with_squares && part.prime <= largest_small_modulus);
    std::uint16_t& lifted = memos.lifted_root[part.index][part.exponent];
    if (lifted != 0) return lifted;
    const std::uint32_t p = part.prime;
    const small_modulus_table& table = *space.moduli;
    const small_modulus& mod_p = table.moduli[p];
    const fast_modulus& wide_mod_p = space.primes->prime_modulus[part.index];
    std::uint32_t x = root_of(space.symbols, part.index);
    const std::uint32_t inverse_of_2x = inverses_mod(table, p)[mod_p.reduce(2 * x)];
    // p * p = 1 mod 8, and each step doubles the bits of the inverse.
    std::uint32_t p_inverse = p;
    for (int step = 0; step < 4; ++step) p_inverse *= 2 - p * p_inverse;
    std::uint32_t power = p, power_inverse = p_inverse;
    for (int i = 1; i < part.exponent; ++i) {
        const std::uint32_t quotient = (x * x + space.D) * power_inverse;
        const std::uint32_t excess = static_cast<std::uint32_t>(reduce(quotient, wide_mod_p));
        x += mod_p.reduce((p - excess) * inverse_of_2x) * power;
        power *= p;
        power_inverse *= p_inverse;
    }
    CLASSNO_ASSERT((std::uint64_t{x} * x + space.D) % power == 0);
    lifted = static_cast<std::uint16_t>(x);
    return lifted;
}

// One root x of -D mod p^k for a split p (the other is p^k - x).
inline std::uint32_t split_root(const walk_workspace& space, shell_memos& memos, const prime_power_part& part) {
    return part.exponent == 1 ? root_of(space.symbols, part.index) : lifted_split_root(space, memos, part);
}

// The roots of -D mod p^k for a ramified p into `roots`.
int list_ramified_roots(const walk_workspace& space, const prime_power_part& part, std::uint32_t* roots) {
    // p divides D: mod p its one root is 0.
    if (part.exponent == 1) {
        roots[0] = 0;
        return 1;
    }
    return list_roots_mod_prime_power(part.prime, part.exponent, space.D, 0, roots);
}

// The joins below take the roots x2 mod q of `part_roots` and the `count`
// roots x1 mod `modulus` in `from`, and write the x mod modulus * q with x =
// x1 (mod modulus) and x = x2 (mod q) into `to`, which may be `from` when
// count is 1. Where `paired`, part_roots holds one of each pair x2, q - x2
// of a split prime's roots, and each x is written with its negative: as
// the x1 are closed under negation mod modulus, the negative of x (x1, x2)
// is x (-x1, -x2), and the pairs are every x once.

// For q <= 163: x = x1 + modulus * ((x2 - x1) / modulus mod q), every value
// below 2a < 2^16. With w = 1 / modulus mod q and w' = q - w, (x2 - x1) * w =
// x2 * w + x1 * w' (mod q): x2 * w mod q is one remainder for each x2, and
// then each x1 needs one, of x1 * w' + (x2 * w mod q) < modulus * q + q <=
// 2^16 + 163, within the table's exact range.
template <bool paired>
std::uint32_t join_small_part(const small_modulus_table& table, const std::uint32_t* part_roots, int part_count,
                              std::uint32_t q, std::uint32_t modulus, const std::uint32_t* from, std::uint32_t count,
                              std::uint32_t* to) {
    // A copy: the stores to `to` could otherwise change it, for all the
    // compiler knows, and it would be read again for every root.
    const small_modulus mod_q = table.moduli[q];
    const std::uint32_t inverse = inverses_mod(table, q)[mod_q.reduce(modulus)];
    const std::uint32_t negated_inverse = q - inverse;
    const std::uint32_t joined_modulus = modulus * q;
    if (paired) {
        // A split prime's one root: one x and its negative for each x1.
        const std::uint32_t x2_term = mod_q.reduce(part_roots[0] * inverse);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t x1 = from[i];
            const std::uint32_t x = x1 + modulus * mod_q.reduce(x1 * negated_inverse + x2_term);
            to[2 * i] = x;
            to[2 * i + 1] = joined_modulus - x;
        }
        return 2 * count;
    }
    std::uint32_t x2_terms[most_roots_mod_prime_power_of_4a];
    for (int j = 0; j < part_count; ++j) x2_terms[j] = mod_q.reduce(part_roots[j] * inverse);
    std::uint32_t* out = to;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t x1 = from[i], x1_term = x1 * negated_inverse;
        for (int j = 0; j < part_count; ++j) *out++ = x1 + modulus * mod_q.reduce(x1_term + x2_terms[j]);
    }
    return static_cast<std::uint32_t>(out - to);
}

// For q > 163 the join goes the other way round: the rest of a is below
// 164 (a <= 26,754), so modulus = 2m <= 326, and x = x2 + q * t with t =
// (x1 - x2) / q mod 2m, by the table's remainders mod m and 2m, no
// division. w = 1 / q mod 2m is v or v + m, v = 1 / q mod m: the one whose
// product with q is 1 mod 2m. So t = x1 * w + (2m - x2 mod 2m) * w mod 2m,
// the second term one remainder for each x2, and the sum below
// (2m)^2 + 2m <= 106,602 < 2^17, within the table's exact range.
template <bool paired>
std::uint32_t join_large_part(const small_modulus_table& table, const std::uint32_t* part_roots, int part_count,
                              std::uint32_t q, std::uint32_t modulus, const std::uint32_t* from, std::uint32_t count,
                              std::uint32_t* to) {
    const std::uint32_t m = modulus / 2;
    CLASSNO_ASSERT(m >= 1 && m <= largest_small_modulus && modulus % 2 == 0);
    const small_modulus mod_2m = table.moduli[modulus];  // a copy, as in join_small_part
    const std::uint32_t v = inverses_mod(table, m)[table.moduli[m].reduce(q)];
    const std::uint32_t w = mod_2m.reduce(mod_2m.reduce(q) * v) == 1 ? v : v + m;
    const std::uint32_t joined_modulus = modulus * q;
    if (paired) {
        const std::uint32_t x2 = part_roots[0], x2_term = mod_2m.reduce((modulus - mod_2m.reduce(x2)) * w);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t x = x2 + q * mod_2m.reduce(from[i] * w + x2_term);
            to[2 * i] = x;
            to[2 * i + 1] = joined_modulus - x;
        }
        return 2 * count;
    }
    std::uint32_t x2_terms[most_roots_mod_prime_power_of_4a];
    for (int j = 0; j < part_count; ++j) x2_terms[j] = mod_2m.reduce((modulus - mod_2m.reduce(part_roots[j])) * w);
    std::uint32_t* out = to;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t x1_term = from[i] * w;
        for (int j = 0; j < part_count; ++j) *out++ = part_roots[j] + q * mod_2m.reduce(x1_term + x2_terms[j]);
    }
    return static_cast<std::uint32_t>(out - to);
}

// Joins the roots mod q of the ramified prime power `part` as join_part
// does. Apart, and never inlined: its lists would otherwise give every join
// of a split prime, nearly all of them, a frame of two KiB to set up.
[[gnu::noinline]] std::uint32_t join_ramified_part(const walk_workspace& space, const prime_power_part& part,
                                                   std::uint32_t modulus, const std::uint32_t* from,
                                                   std::uint32_t count, std::uint32_t* to) {
    const std::uint32_t q = part.power;
    const small_modulus_table& table = *space.moduli;
    std::uint32_t part_roots[most_roots_mod_prime_power_of_4a];
    const int part_count = list_ramified_roots(space, part, part_roots);
    if (q <= largest_small_modulus) {
        return join_small_part<false>(table, part_roots, part_count, q, modulus, from, count, to);
    }
    return join_large_part<false>(table, part_roots, part_count, q, modulus, from, count, to);
}

// Joins the one root 0 of a ramified prime q (exponent 1) as the joins
// above do with x2 = 0, whose terms are then 0: no list of roots, no frame.
std::uint32_t join_root_zero(const small_modulus_table& table, std::uint32_t q, std::uint32_t modulus,
                             const std::uint32_t* from, std::uint32_t count, std::uint32_t* to) {
    if (q <= largest_small_modulus) {
        const small_modulus mod_q = table.moduli[q];
        const std::uint32_t negated_inverse = q - inverses_mod(table, q)[mod_q.reduce(modulus)];
        for (std::uint32_t i = 0; i < count; ++i) to[i] = from[i] + modulus * mod_q.reduce(from[i] * negated_inverse);
        return count;
    }
    const std::uint32_t m = modulus / 2;
    CLASSNO_ASSERT(m >= 1 && m <= largest_small_modulus && modulus % 2 == 0);
    const small_modulus mod_2m = table.moduli[modulus];
    const std::uint32_t v = inverses_mod(table, m)[table.moduli[m].reduce(q)];
    const std::uint32_t w = mod_2m.reduce(mod_2m.reduce(q) * v) == 1 ? v : v + m;
    for (std::uint32_t i = 0; i < count; ++i) to[i] = q * mod_2m.reduce(from[i] * w);
    return count;
}

// Joins the roots mod q of the odd prime power `part` to the `count` roots
// mod `modulus` in `from`, into `to` (which may be `from` when count is 1).
std::uint32_t join_part(const walk_workspace& space, shell_memos& memos, const prime_power_part& part,
                        std::uint32_t modulus, const std::uint32_t* from, std::uint32_t count, std::uint32_t* to) {
    if (kind_of(space.symbols, part.index) != kind_split) {
        if (part.exponent == 1) return join_root_zero(*space.moduli, part.power, modulus, from, count, to);
        return join_ramified_part(space, part, modulus, from, count, to);
    }
    const std::uint32_t q = part.power;
    const small_modulus_table& table = *space.moduli;
    const std::uint32_t root = split_root(space, memos, part);
    return q <= largest_small_modulus ? join_small_part<true>(table, &root, 1, q, modulus, from, count, to)
                                      : join_large_part<true>(table, &root, 1, q, modulus, from, count, to);
}

// The roots mod 2q of an odd a's first prime power q: those mod q, each
// raised by q where its parity is not D's.
std::uint32_t list_first_odd_part(const walk_workspace& space, shell_memos& memos, const prime_power_part& part,
                                  std::uint32_t* roots) {
    int count = 2;
    if (kind_of(space.symbols, part.index) == kind_split) {
        roots[0] = split_root(space, memos, part);
        roots[1] = part.power - roots[0];
    } else {
        count = list_ramified_roots(space, part, roots);
    }
    for (int r = 0; r < count; ++r) roots[r] += ((roots[r] ^ space.D) & 1) * part.power;
    return static_cast<std::uint32_t>(count);
}
}  // namespace

namespace {
// The roots mod 2^(e+1) for a's 2^e, `part`, into `roots`.
std::uint32_t list_two_power_roots(const walk_workspace& space, shell_memos& memos, const prime_power_part& part,
                                   std::uint32_t* roots) {
    const std::uint32_t modulus = 2 * part.power;
    if (space.two_adic_root != 0) {
        roots[0] = space.two_adic_root & (modulus - 1);
        roots[1] = modulus - roots[0];
        return 2;
    }
    const int e = part.exponent;
    if (!memos.two_power_listed[e]) list_two_power_classes(space.D, memos, e);
    const std::uint32_t count = memos.two_power_count[e];
    for (std::uint32_t r = 0; r < count; ++r) roots[r] = memos.two_power_classes[e][r];
    return count;
}
}  // namespace

const std::uint32_t* roots_mod_2a(const walk_workspace& space, shell_memos& memos, const factorization& factors,
                                  std::uint32_t& count) {
    const int depth = factors.count;
    if (depth == 0) {
        memos.prefix_depth = 0;
        memos.prefix_roots[0][0] = space.D & 1;
        count = 1;
        return memos.prefix_roots[0];
    }
    // The depths whose prime powers are those listed last stand as they are.
    std::uint32_t modulus = 2;
    int d = 0;
    while (d < memos.prefix_depth && d < depth && memos.prefix_power[d] == factors.parts[d].power) {
        modulus *= factors.parts[d++].power;
    }
    if (d == 0) {
        std::uint32_t* const first = memos.prefix_roots[0];
        memos.prefix_count[0] = factors.parts[0].prime == 2
                                    ? list_two_power_roots(space, memos, factors.parts[0], first)
                                    : list_first_odd_part(space, memos, factors.parts[0], first);
        memos.prefix_power[0] = factors.parts[0].power;
        modulus = 2 * factors.parts[0].power;
        d = 1;
    }
    for (; d < depth; ++d) {
        const prime_power_part& part = factors.parts[d];
        memos.prefix_count[d] = join_part(space, memos, part, modulus, memos.prefix_roots[d - 1],
                                          memos.prefix_count[d - 1], memos.prefix_roots[d]);
        memos.prefix_power[d] = part.power;
        modulus *= part.power;
    }
    memos.prefix_depth = depth;
    count = memos.prefix_count[depth - 1];
    return memos.prefix_roots[depth - 1];
}

std::uint32_t list_roots_mod_2a(const walk_workspace& space, shell_memos& memos, const factorization& factors,
                                std::uint32_t* roots) {
    std::uint32_t count;
    const std::uint32_t* const listed = roots_mod_2a(space, memos, factors, count);
    for (std::uint32_t r = 0; r < count; ++r) roots[r] = listed[r];
    return count;
}

std::uint32_t reduced_forms_of_roots(const walk_workspace& space, std::uint32_t a, const std::uint32_t* roots,
                                     std::uint32_t count) {
    // 0 <= 4a^2 - D <= a^2 for a <= floor_sqrt(D / 3).
    const std::uint32_t gap = 4 * a * a - space.D;
    std::uint32_t forms = 0;
    for (std::uint32_t r = 0; r < count; ++r) {
        const std::int32_t b = roots[r] <= a ? static_cast<std::int32_t>(roots[r])
                                             : static_cast<std::int32_t>(roots[r]) - static_cast<std::int32_t>(2 * a);
        const std::uint32_t square = static_cast<std::uint32_t>(b * b);
        forms += static_cast<std::uint32_t>(square >= gap) & ~static_cast<std::uint32_t>((b < 0) & (square == gap));
    }
    return forms;
}

std::uint32_t shell_forms(const walk_workspace& space, shell_memos& memos, std::uint32_t a,
                          const factorization& factors) {
    std::uint32_t count;
    const std::uint32_t* const roots = roots_mod_2a(space, memos, factors, count);
    return reduced_forms_of_roots(space, a, roots, count);
}

namespace {
using namespace leaf_vectors;

// The roots at places 4v to 4v + 3 of a list of `count`, as floats (below
// 2^15), and which of them are in the list: those past it are read as they
// stand (the lists keep room for them, walk_workspace.h) and left out.
struct root_vector {
    float_lanes roots;
    int_lanes valid;
};
static_assert(lanes - 1 <= root_list_room, "the vectors read within the root lists");
inline root_vector roots_at(const std::uint32_t* roots, std::uint32_t count, std::uint32_t v) {
    int_lanes values;
    std::memcpy(&values, roots + lanes * v, sizeof values);
    const int_lanes places = {0, 1, 2, 3};
    return root_vector{float_of(values), places < static_cast<std::int32_t>(count - lanes * v)};
}

// The forms of a = m * p for one split p <= 163 from the `count` roots mod
// 2m of m, four to a vector, s being p's root: each root r joined to s,
// x = r + 2m * ((s - r) / 2m mod p), in floats, whole and below 2^16, so
// exact. (s + p - r mod p) * (1 / 2m mod p) < 2 * 163^2 is reduced once,
// without the choice of p or 0 to subtract first.
inline int_lanes forms_of_small_prime(const std::uint32_t* roots, std::uint32_t count, std::uint32_t m,
                                      std::uint32_t p, std::uint32_t s, std::uint32_t inverse, std::uint32_t gap) {
    const float_modulus& mod_p = float_moduli.moduli[p];
    const float s_ahead = static_cast<float>(s + p), inverse_float = static_cast<float>(inverse);
    const float two_m = static_cast<float>(2 * m), a = static_cast<float>(m * p);
    const float_lanes a_lanes = a - float_lanes{}, two_a = a_lanes + a_lanes;
    // As forms_of_root_pair: one for square >= gap, one more for >. gap <=
    // a^2 < 2^30.
    const int_lanes threshold = static_cast<std::int32_t>(gap) - 1 - int_lanes{}, threshold_above = threshold + 1;
    int_lanes forms = {};
    for (std::uint32_t v = 0; lanes * v < count; ++v) {
        const root_vector r = roots_at(roots, count, v);
        const float_lanes j = reduced((s_ahead - reduced(r.roots, mod_p)) * inverse_float, mod_p);
        const float_lanes x = r.roots + two_m * j;  // in (0, 2a), neither 0 nor a, in the valid lanes
        const int_lanes square = square_of(truncated(least_of(x, a_lanes, two_a)));
        forms += ((square > threshold) + (square > threshold_above)) & r.valid;
    }
    return forms;
}
}  // namespace

std::int64_t shell_forms_of_small_primes(const walk_workspace& space, shell_memos& memos, std::uint32_t m,
                                         const factorization& factors, std::uint32_t first_split,
                                         std::uint32_t end_split) {
    if (first_split >= end_split) return 0;
    // The roots mod 2a of a = m * p are the x = r (mod 2m), r a root mod 2m,
    // and x = +-s (mod p), s the root of p. Their negatives pair them off,
    // so those with +s stand for every pair +-b: none is 0 or a, which p
    // divides.
    std::uint32_t cofactor_count;
    const std::uint32_t* const cofactor_roots = roots_mod_2a(space, memos, factors, cofactor_count);
    const small_modulus_table& table = *space.moduli;
    int_lanes forms = {};
    for (std::uint32_t k = first_split; k < end_split; ++k) {
        const std::uint32_t index = space.split_primes[k];
        const std::uint32_t p = space.primes->primes[index];
        CLASSNO_ASSERT(p <= largest_small_modulus && 2 * m * p < (1u << 16));
        const std::uint32_t inverse = inverses_mod(table, p)[table.moduli[p].reduce(2 * m)];
        const std::uint32_t a = m * p;
        forms += forms_of_small_prime(cofactor_roots, cofactor_count, m, p, root_of(space.symbols, index), inverse,
                                      4 * a * a - space.D);
    }
    // Each comparison that holds gives -1 in its lane.
    return -(std::int64_t{forms[0]} + forms[1] + forms[2] + forms[3]);
}
