#include "calc/count/walk/shell_leaves.h"

#include <algorithm>

#include "calc/count/arithmetic/precondition.h"
#include "calc/count/arithmetic/root_bounds.h"
#include "calc/count/arithmetic/small_moduli.h"
#include "calc/count/walk/leaf_vectors.h"
#include "calc/count/walk/shell_forms.h"

// For one leaf a = m * p (p split, coprime to m): b = D (mod 2) and b = +-root
// (mod p) is b = +-y (mod 2p) for one y in (0, p). The square roots b of -D
// mod 4a, b taken mod 2a, are the b with b = +-y (mod 2p) and b mod 2m in
// R_m, the roots mod 2m of b^2 = -D (mod 4m): 2p and 2m share only the
// factor 2, and both classes have the parity of D. Their negatives pair
// them off, so those with b = +y, one for each r in R_m, stand for every
// pair +-b: b = y + 2p * j with p * j = (r - y) / 2 (mod m). Each pair
// gives two reduced forms (b and -b) when b^2 > 4a^2 - D (c > a), one when
// b^2 = 4a^2 - D (c = a: only b >= 0), none otherwise. b is never 0 nor a,
// which p divides.
//
// R_m is the same for every leaf of one m, and |R_m| is m's root count: a
// few values, where stepping through b = +-y (mod 2p) would test about
// m / 3 candidates a leaf and need the least b first.
//
// Ranges: a <= 26,754, so b^2 + D and 4a^2 stay below 2^32.
static_assert(std::uint64_t{4} * largest_first_coefficient * largest_first_coefficient <= UINT32_MAX,
              "4a^2 fits 32 bits");

namespace {
// The leaves go in blocks of four, one lane a leaf (leaf_vectors.h). Each
// comparison that holds gives -1 in its lane, so the sums are negative.
using namespace leaf_vectors;
constexpr int leaf_lanes = lanes;
static_assert(leaf_lanes - 1 <= split_list_room, "the blocks read within the list of split primes");

// The primes and roots of the leaves at split places s to s + 3; with
// `inverses`, p^-1 mod m too. The places past the last leaf are read as
// they stand (the list keeps room for them, walk_workspace.h): they hold
// primes, of other leaves or of an earlier count, whose lanes `valid`
// leaves out.
struct leaf_block {
    int_lanes p, root, inverse;
};
inline leaf_block gather_leaves(const walk_workspace& space, std::uint32_t s, const small_modulus& mod_m,
                                const std::uint8_t* inverses) {
    std::int32_t p[leaf_lanes], root[leaf_lanes], inverse[leaf_lanes] = {};
    for (std::uint32_t l = 0; l < leaf_lanes; ++l) {
        const std::uint32_t index = space.split_primes[s + l];
        p[l] = space.primes->primes[index];
        root[l] = root_of(space.symbols, index);
        if (inverses != nullptr) inverse[l] = inverses[mod_m.reduce(static_cast<std::uint32_t>(p[l]))];
    }
    // Built from the values, not loaded from the arrays: a vector load of
    // four separate stores would wait for them to reach the cache.
    return leaf_block{{p[0], p[1], p[2], p[3]},
                      {root[0], root[1], root[2], root[3]},
                      {inverse[0], inverse[1], inverse[2], inverse[3]}};
}

// The lanes of the block at s that hold leaves: those before end_split.
inline int_lanes valid_lanes(std::uint32_t s, std::uint32_t end_split) {
    const int_lanes places = {0, 1, 2, 3};
    return places < static_cast<std::int32_t>(end_split - s);
}

// The y of each lane: the root, or p minus it, taken to the parity of D
// through 2p: x = root or root + p, in (0, 2p); y = min(x, 2p - x).
inline int_lanes odd_roots(const leaf_block& block, std::uint32_t D) {
    const int_lanes x = block.root + (-((block.root ^ static_cast<std::int32_t>(D)) & 1) & block.p);
    const int_lanes offset = x - block.p, sign = offset >> 31;
    return block.p - ((offset ^ sign) - sign);
}

// The gap 4a^2 - D of each lane, in [0, a^2], through 32-bit words (4a^2
// may pass 2^31), less 1: square > gap - 1 is square >= gap.
inline int_lanes threshold_of(int_lanes a, std::uint32_t D_plus_1) {
    return (int_lanes)(((word_lanes)square_of(a) << 2) - D_plus_1);
}

// m = 1: a = p, R_1 = {D mod 2}, j = 0, so b = y, already the least of
// y and 2p - y.
std::int64_t prime_leaves_forms(const walk_workspace& space, std::uint32_t first_split, std::uint32_t end_split) {
    const small_modulus& unused_modulus = space.moduli->moduli[1];
    int_lanes forms = {};
    for (std::uint32_t s = first_split; s < end_split; s += leaf_lanes) {
        const leaf_block block = gather_leaves(space, s, unused_modulus, nullptr);
        const int_lanes threshold = threshold_of(block.p, space.D + 1);
        const int_lanes square = square_of(odd_roots(block, space.D));
        // As forms_of_root_pair: one for square >= gap, one more for >.
        forms += ((square > threshold) + (square > threshold + 1)) & valid_lanes(s, end_split);
    }
    return -(std::int64_t{forms[0]} + forms[1] + forms[2] + forms[3]);
}

// For m > 1, each root of R_m is tested in every lane at once.
std::int64_t cofactor_leaves_forms(const walk_workspace& space, std::uint32_t m, const std::uint32_t* cofactor_roots,
                                   std::uint32_t root_count, std::uint32_t first_split, std::uint32_t end_split) {
    const small_modulus_table& table = *space.moduli;
    const small_modulus& mod_m = table.moduli[m];
    const std::uint8_t* const inverses = inverses_mod(table, m);
    const float_modulus float_mod_m = float_moduli.moduli[m], float_mod_2m = float_moduli.moduli[2 * m];
    const float two_m = static_cast<float>(2 * m), m_float = static_cast<float>(m);
    int_lanes forms = {};
    for (std::uint32_t s = first_split; s < end_split; s += leaf_lanes) {
        const leaf_block block = gather_leaves(space, s, mod_m, inverses);
        const float_lanes p = float_of(block.p), y = float_of(odd_roots(block, space.D));
        // a <= 26,754 in the leaves' lanes, below 2^23 in the others.
        const float_lanes a = p * m_float, two_a = a + a, two_p = p + p;
        const int_lanes threshold = threshold_of(truncated(a), space.D + 1);
        const int_lanes threshold_above = threshold + 1;
        int_lanes block_forms = {};
        // 2m - (y mod 2m): r plus it is in (0, 4m), even, = r - y (mod 2m),
        // and its half times p^-1 is below 2m * m < 2^16 and the same mod m
        // as (r - y) / 2 * p^-1.
        const float_lanes y_complement = two_m - reduced(y, float_mod_2m);
        const float_lanes half_inverse = float_of(block.inverse) * 0.5f;
        for (std::uint32_t k = 0; k < root_count; ++k) {
            // Converted here, not listed as floats first: that loop and
            // its branches on the count of roots cost more.
            const float root = static_cast<float>(static_cast<std::int32_t>(cofactor_roots[k]));
            const float_lanes difference = root + y_complement;
            const float_lanes j = reduced(difference * half_inverse, float_mod_m);
            const float_lanes b = y + two_p * j;  // in (0, 2a), neither 0 nor a
            const int_lanes least = truncated(least_of(b, a, two_a));
            const int_lanes square = square_of(least);
            block_forms += (square > threshold) + (square > threshold_above);
        }
        forms += block_forms & valid_lanes(s, end_split);
    }
    return -(std::int64_t{forms[0]} + forms[1] + forms[2] + forms[3]);
}
}  // namespace

std::int64_t shell_leaves_forms(const walk_workspace& space, shell_memos& memos, std::uint32_t m,
                                const factorization& factors, std::uint32_t first_split, std::uint32_t end_split) {
    if (first_split >= end_split) return 0;
    CLASSNO_ASSERT(m <= largest_small_modulus);
    if (m == 1) return prime_leaves_forms(space, first_split, end_split);
    const prime_power_part& first = factors.parts[0];
    if (factors.count == 1 && first.exponent == 1 && first.prime != 2 &&
        kind_of(space.symbols, first.index) == kind_split) {
        // m a split prime, the most common m: its roots mod 2m are its root
        // s and m - s, each raised by m where its parity is not D's, with
        // no listing (and the lists kept for later a stay as they are).
        const std::uint32_t s = root_of(space.symbols, first.index);
        std::uint32_t roots[2] = {s, m - s};
        for (std::uint32_t& root : roots) root += ((root ^ space.D) & 1) * m;
        return cofactor_leaves_forms(space, m, roots, 2, first_split, end_split);
    }
    std::uint32_t root_count = 0;
    const std::uint32_t* const cofactor_roots = roots_mod_2a(space, memos, factors, root_count);
    return cofactor_leaves_forms(space, m, cofactor_roots, root_count, first_split, end_split);
}
