#include "calc/count/walk/shell_leaves.h"

#include <algorithm>

#include "calc/count/arithmetic/precondition.h"
#include "calc/count/arithmetic/root_bounds.h"
#include "calc/count/arithmetic/small_moduli.h"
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
// The y of the split prime of `index`: the root, or p minus it, taken to
// the parity of D through 2p.
inline std::uint32_t odd_root_of(const walk_workspace& space, std::uint32_t index, std::uint32_t p) {
    const std::uint32_t root = space.symbols.root[index];
    const std::uint32_t x = root + ((root ^ space.D) & 1) * p;  // in (0, 2p), = D (mod 2)
    return x < p ? x : 2 * p - x;
}

// m = 1: a = p, R_1 = {D mod 2}, j = 0, so b = y, already the least of
// y and 2p - y.
std::int64_t prime_leaves_forms(const walk_workspace& space, std::uint32_t first_split, std::uint32_t end_split) {
    const std::uint16_t* const split_primes = space.split_primes;
    const std::uint16_t* const primes = space.primes->primes;
    const std::uint32_t D = space.D;
    std::uint32_t total = 0;  // at most 2 * 2,935
    for (std::uint32_t s = first_split; s < end_split; ++s) {
        const std::uint32_t index = split_primes[s];
        const std::uint32_t p = primes[index];
        const std::uint32_t y = odd_root_of(space, index, p);
        const std::uint32_t gap = 4 * p * p - D;
        const std::uint32_t square = y * y;
        total += static_cast<std::uint32_t>(square >= gap) + static_cast<std::uint32_t>(square > gap);
    }
    return total;
}

// The leaves of one m > 1 go in blocks of four, one lane a leaf, each root
// of R_m tested in every lane at once: single-precision floats for the
// values below 2^16 (whole, so exact: float_modulus), 32-bit integers for
// the squares, in the vector types of GCC and Clang, which every target
// compiles (SSE2 on any x86-64, NEON, WebAssembly SIMD, or words where
// there are none). A lane past the last leaf has the gap INT32_MAX, above
// every square, and counts nothing.
constexpr int leaf_lanes = 4;
typedef float float_lanes __attribute__((vector_size(16)));
typedef std::int32_t int_lanes __attribute__((vector_size(16)));
typedef std::uint32_t word_lanes __attribute__((vector_size(16)));

inline float_lanes float_of(int_lanes x) { return __builtin_convertvector(x, float_lanes); }
inline int_lanes truncated(float_lanes x) { return __builtin_convertvector(x, int_lanes); }
// |x|, the sign bit cleared (a cast between vector types keeps the bits).
inline float_lanes magnitude(float_lanes x) { return (float_lanes)((int_lanes)x & INT32_MAX); }
// t mod d as float_modulus::reduce, lane by lane.
inline float_lanes reduced(float_lanes t, const float_modulus& modulus) {
    return t - float_of(truncated(t * modulus.reciprocal)) * modulus.d;
}

std::int64_t cofactor_leaves_forms(const walk_workspace& space, std::uint32_t m, const std::uint32_t* cofactor_roots,
                                   std::uint32_t root_count, std::uint32_t first_split, std::uint32_t end_split) {
    const small_modulus_table& table = *space.moduli;
    const small_modulus& mod_m = table.moduli[m];
    const std::uint8_t* const inverses = inverses_mod(table, m);
    const float_modulus float_mod_m = make_float_modulus(m), float_mod_2m = make_float_modulus(2 * m);
    const float two_m = static_cast<float>(2 * m), m_float = static_cast<float>(m);
    float roots_float[most_roots_of_minus_D_mod_4a];
    for (std::uint32_t k = 0; k < root_count; ++k) {
        roots_float[k] = static_cast<float>(static_cast<std::int32_t>(cofactor_roots[k]));
    }
    const std::uint16_t* const split_primes = space.split_primes;
    const std::uint16_t* const primes = space.primes->primes;
    const std::uint16_t* const roots = space.symbols.root;
    const std::int32_t D = static_cast<std::int32_t>(space.D);  // for its parity
    int_lanes forms = {};
    for (std::uint32_t s = first_split; s < end_split; s += leaf_lanes) {
        // The gathers, lane by lane; the padding lanes as above.
        alignas(16) std::int32_t p_lanes[leaf_lanes] = {}, root_lanes[leaf_lanes] = {}, inverse_lanes[leaf_lanes] = {};
        const std::uint32_t lanes = std::min<std::uint32_t>(leaf_lanes, end_split - s);
        for (std::uint32_t l = 0; l < lanes; ++l) {
            const std::uint32_t index = split_primes[s + l];
            const std::uint32_t p = primes[index];
            p_lanes[l] = static_cast<std::int32_t>(p);
            root_lanes[l] = roots[index];
            inverse_lanes[l] = inverses[mod_m.reduce(p)];
        }
        int_lanes p_int, root, inverse;
        __builtin_memcpy(&p_int, p_lanes, sizeof p_int);
        __builtin_memcpy(&root, root_lanes, sizeof root);
        __builtin_memcpy(&inverse, inverse_lanes, sizeof inverse);
        const float_lanes p = float_of(p_int);
        // x = root or root + p, of D's parity, in (0, 2p); y = min(x, 2p - x).
        const float_lanes x = float_of(root + (-((root ^ D) & 1) & p_int));
        const float_lanes y = p - magnitude(x - p);
        const float_lanes a = p * m_float, two_p = p + p;
        const int_lanes a_int = truncated(a);
        // The gap 4a^2 - D, in [0, a^2], through 32-bit words (4a^2 may
        // pass 2^31), less 1: square > gap - 1 is square >= gap. The
        // padding lanes (p = 0) take INT32_MAX - 1 instead.
        const int_lanes gap_less_1 = (int_lanes)(((word_lanes)(a_int * a_int) << 2) - space.D) - 1;
        const int_lanes padding = p_int == 0;
        const int_lanes threshold = (gap_less_1 & ~padding) | (padding & (INT32_MAX - 1));
        // 2m - (y mod 2m): r plus it is in (0, 4m), even, = r - y (mod 2m),
        // and its half times p^-1 is below 2m * m < 2^16 and the same mod m
        // as (r - y) / 2 * p^-1.
        const float_lanes y_complement = two_m - reduced(y, float_mod_2m);
        const float_lanes half_inverse = float_of(inverse) * 0.5f;
        for (std::uint32_t k = 0; k < root_count; ++k) {
            const float_lanes difference = roots_float[k] + y_complement;
            const float_lanes j = reduced(difference * half_inverse, float_mod_m);
            const float_lanes b = y + two_p * j;  // in (0, 2a), neither 0 nor a
            const int_lanes least = truncated(a - magnitude(b - a));  // min(b, 2a - b)
            // As forms_of_root_pair: one for square >= gap, one more for >.
            const int_lanes square = least * least;
            forms -= square > threshold;
            forms -= square > threshold + 1;
        }
    }
    return std::int64_t{forms[0]} + forms[1] + forms[2] + forms[3];
}
}  // namespace

std::int64_t shell_leaves_forms(const walk_workspace& space, shell_memos& memos, std::uint32_t m,
                                const factorization& factors, std::uint32_t first_split, std::uint32_t end_split) {
    if (first_split >= end_split) return 0;
    CLASSNO_ASSERT(m <= largest_small_modulus);
    if (m == 1) return prime_leaves_forms(space, first_split, end_split);
    std::uint32_t cofactor_roots[most_roots_of_minus_D_mod_4a];
    const std::uint32_t root_count = list_roots_mod_2a(space, memos, factors, cofactor_roots);
    return cofactor_leaves_forms(space, m, cofactor_roots, root_count, first_split, end_split);
}
