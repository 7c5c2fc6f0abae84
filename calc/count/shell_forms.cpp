#include "calc/count/shell_forms.h"

#include <cmath>

#include "calc/count/floor_sqrt.h"
#include "calc/count/modular_roots.h"
#include "calc/count/root_bounds.h"

// A form needs b^2 >= 4a^2 - D (that is c >= a), so only |b| from
// least_b = ceil(sqrt(4a^2 - D)) up to a count. Every such b has b^2 = -D
// modulo each prime power of 4a; the count takes the prime power q whose
// roots are sparsest (most q per root: for a = m * p with p a large split
// prime, p itself) and steps through its root classes, with b = D (mod 2),
// testing each candidate for 4a | b^2 + D by one multiplication.
//
// Ranges: a <= 26,754, so b^2 + D < 2^32 and 4a < 2^17; no prime power of
// 4a has more than 256 roots of -D (root_bounds.h).

namespace {
constexpr std::uint32_t most_roots_of_prime_power = most_roots_mod_prime_power_of_4a;

// ceil(sqrt(n)) for 0 <= n < 2^31.
std::uint32_t ceil_sqrt(std::int32_t n) {
    return n == 0 ? 0 : static_cast<std::uint32_t>(floor_sqrt(n - 1)) + 1;
}
}  // namespace

namespace {
// The x mod `power` (a power of 2, at least 4) with x^2 = -D: lifted from
// mod 2 one doubling at a time, x and x + 2^i being the only candidates mod
// 2^(i+1) for each root x mod 2^i. Masks, not divisions.
int list_roots_mod_power_of_2(std::uint32_t power, std::uint32_t D, std::uint32_t* residues) {
    std::uint32_t lifted[most_roots_of_prime_power];
    residues[0] = D & 1;
    int count = 1;
    for (std::uint32_t modulus = 2; modulus < power; modulus *= 2) {
        const std::uint64_t mask = 2 * modulus - 1;
        int lifted_count = 0;
        for (int r = 0; r < count; ++r) {
            // Both candidates below 2^17: their squares plus D fit 64 bits.
            const std::uint64_t x = residues[r], y = x + modulus;
            if (((x * x + D) & mask) == 0) lifted[lifted_count++] = static_cast<std::uint32_t>(x);
            if (((y * y + D) & mask) == 0) lifted[lifted_count++] = static_cast<std::uint32_t>(y);
        }
        for (int r = 0; r < lifted_count; ++r) residues[r] = lifted[r];
        count = lifted_count;
    }
    return count;
}

// The tests for 4m, m < p <= a_limit / m: m <= 163, made once rather than
// by a 64-bit division in every count.
constexpr std::uint32_t largest_leaf_cofactor = 163;
static_assert(largest_leaf_cofactor * largest_leaf_cofactor <= largest_first_coefficient &&
                  (largest_leaf_cofactor + 1) * (largest_leaf_cofactor + 1) > largest_first_coefficient,
              "a leaf's cofactor m is below its prime p, so m^2 < a <= 26,754");

struct leaf_divisibility_tests {
    divisibility_test by_4m[largest_leaf_cofactor + 1];
};

constexpr leaf_divisibility_tests make_leaf_divisibility_tests() {
    leaf_divisibility_tests tests{};
    for (std::uint32_t m = 1; m <= largest_leaf_cofactor; ++m) tests.by_4m[m] = make_divisibility_test(4 * m);
    return tests;
}

constexpr leaf_divisibility_tests leaf_tests = make_leaf_divisibility_tests();

divisibility_test divisibility_test_for_4m(std::uint32_t m) {
    return m <= largest_leaf_cofactor ? leaf_tests.by_4m[m] : make_divisibility_test(4 * m);
}

// One prime power of 4a and its roots: the power of 2 (part -1, q =
// 2^(e+2)) or the odd factor parts[part].
struct root_classes {
    int part;
    std::uint32_t modulus;
    std::uint32_t count;  // N(q), not 0
};

// Lists the roots of -D mod classes.modulus into `residues`.
int list_classes(const pass_workspace& space, const factorization& factors, const root_classes& classes,
                 std::uint32_t* residues) {
    if (classes.part < 0) return list_roots_mod_power_of_2(classes.modulus, space.D, residues);
    const prime_power_part& part = factors.parts[classes.part];
    const bool split = space.symbols.kind[part.index] == kind_split;
    const std::uint32_t root = space.symbols.root[part.index];
    if (split && part.exponent == 1) {
        residues[0] = root;
        residues[1] = part.prime - root;
        return 2;
    }
    return list_roots_mod_prime_power(part.prime, part.exponent, space.D, split ? root : 0, residues);
}

// Whether `left` has fewer roots for its size than `right`: more q per root.
bool sparser(const root_classes& left, const root_classes& right) {
    return std::uint64_t{left.modulus} * right.count > std::uint64_t{right.modulus} * left.count;
}

// When stepping through the sparsest prime power alone leaves more than
// this many candidates, the two sparsest are joined by the Chinese
// remainder theorem (one modular inverse), if their classes are few.
constexpr std::uint32_t most_candidates_of_one_power = 16;
constexpr std::uint32_t most_joined_classes = 64;
}  // namespace

std::uint32_t shell_forms(const pass_workspace& space, std::uint32_t a, const factorization& factors) {
    const std::uint32_t D = space.D;
    // 0 <= 4a^2 - D <= a^2 for a <= floor_sqrt(D / 3).
    const std::int64_t gap = 4 * std::int64_t{a} * a - D;
    const std::uint32_t least_b = ceil_sqrt(static_cast<std::int32_t>(gap));

    // The two sparsest of the prime powers of 4a.
    const bool even = factors.count > 0 && factors.parts[0].prime == 2;
    const int twos = even ? factors.parts[0].exponent : 0;
    root_classes best{-1, 4u << twos, 2 * local_factor(space, 0, twos)};
    root_classes second{-2, 1, 1};  // none yet
    for (int f = even ? 1 : 0; f < factors.count; ++f) {
        const prime_power_part& part = factors.parts[f];
        const root_classes classes{f, part.power, local_factor(space, part.index, part.exponent)};
        if (sparser(classes, best)) {
            second = best;
            best = classes;
        } else if (second.part == -2 || sparser(classes, second)) {
            second = classes;
        }
    }

    std::uint32_t residues[most_roots_of_prime_power];
    int count = list_classes(space, factors, best, residues);
    std::uint32_t modulus = best.modulus;
    const std::uint64_t candidates = std::uint64_t{a - least_b} * best.count / best.modulus;
    if (second.part != -2 && candidates > most_candidates_of_one_power &&
        best.count * second.count <= most_joined_classes) {
        // x = x1 (mod q1), x = x2 (mod q2): x = x1 + q1 * ((x2 - x1) / q1 mod q2).
        std::uint32_t others[most_roots_of_prime_power];
        const int other_count = list_classes(space, factors, second, others);
        const std::uint64_t q2 = second.modulus;
        const std::uint64_t inverse = inverse_mod(modulus % q2, q2);
        std::uint32_t joined[most_joined_classes];
        int joined_count = 0;
        for (int i = 0; i < count; ++i) {
            const std::uint64_t x1 = residues[i];
            for (int j = 0; j < other_count; ++j) {
                const std::uint64_t steps = (others[j] + q2 - x1 % q2) * inverse % q2;
                joined[joined_count++] = static_cast<std::uint32_t>(x1 + modulus * steps);
            }
        }
        for (int r = 0; r < joined_count; ++r) residues[r] = joined[r];
        count = joined_count;
        modulus *= second.modulus;
    }
    std::uint32_t step = modulus;
    if (modulus % 2 == 1) {
        // The class mod 2q with b = D (mod 2).
        for (int r = 0; r < count; ++r) residues[r] += ((residues[r] ^ D) & 1) * modulus;
        step = 2 * modulus;
    }

    const divisibility_test by_4a = make_divisibility_test(4 * a);
    // b = 0 is a root only when D = 4a^2, and then (a, 0, a) is reduced.
    std::uint32_t forms = gap == 0 ? 1 : 0;
    const std::uint32_t first_b = least_b > 0 ? least_b : 1;
    const std::uint32_t offset = first_b % step;
    for (int r = 0; r < count; ++r) {
        const std::uint32_t residue = residues[r];
        std::uint32_t b = first_b + (residue >= offset ? residue - offset : residue + step - offset);
        for (; b <= a; b += step) {
            // -b is reduced too, unless b = a (it is out of range) or c = a
            // (only b >= 0 is). Flags, not branches, as in shell_leaf_forms.
            const std::uint32_t form = by_4a.divides(b * b + D);
            forms += form << static_cast<std::uint32_t>(b != a && std::int64_t{b} * b != gap);
        }
    }
    return forms;
}

// For one leaf a = m * p: b = D (mod 2) and b = +-root (mod p) is
// b = +-y (mod 2p) for one y in (0, p). In (0, a] = (0, m * p] that gives
// exactly m candidates, in order b_i = p * i + y (i even) and
// p * (i + 1) - y (i odd), b_i in (p * i, p * (i + 1)). With first =
// floor(sqrt(4a^2 - D) / p), least_b / p or one below it (least_b =
// ceil(sqrt(4a^2 - D)), and the quotient is at least 1 / p away from an
// integer when it decides), no b_i below i = first reaches least_b and every
// one from i = first + 2 on passes it: only the first two are compared with
// it. Each candidate is a root mod p and mod 4; it is one mod 4a when 4m
// divides b^2 + D as well. b is never 0 nor a, which p divides.
namespace {
// The candidates of one leaf from i = first on, as described above.
inline std::uint32_t leaf_forms(std::uint32_t m, std::uint32_t p, std::uint32_t y, std::uint32_t first,
                                std::uint32_t D, const divisibility_test& by_4m) {
    if (first >= m) return 0;
    const std::uint32_t a = m * p;
    const std::int64_t gap = 4 * std::int64_t{a} * a - D;
    // b_first and b_(first + 1), from the parity of first.
    const std::uint32_t odd = first & 1;
    std::uint32_t b_even = p * (first + odd) + y - 2 * y * odd;
    std::uint32_t b_odd = odd ? b_even + 2 * y : b_even + 2 * (p - y);
    // Sums of flags, not branches: which candidates hit is unpredictable.
    // -b is reduced too, unless c = a (b^2 = 4a^2 - D: only b >= 0 is).
    auto compared = [&](std::uint32_t b) {
        const std::int64_t square = std::int64_t{b} * b;
        return (static_cast<std::uint32_t>(square >= gap) & by_4m.divides(static_cast<std::uint32_t>(square) + D))
               << static_cast<std::uint32_t>(square != gap);
    };
    std::uint32_t forms = compared(b_even);
    if (first + 1 < m) forms += compared(b_odd);
    std::uint32_t i = first + 2;
    b_even += 2 * p;
    b_odd += 2 * p;
    for (; i + 1 < m; i += 2, b_even += 2 * p, b_odd += 2 * p) {
        forms += 2 * (by_4m.divides(b_even * b_even + D) + by_4m.divides(b_odd * b_odd + D));
    }
    if (i < m) forms += 2 * by_4m.divides(b_even * b_even + D);
    return forms;
}
}  // namespace

std::int64_t shell_leaves_forms(const pass_workspace& space, std::uint32_t m, std::uint32_t first_split,
                                std::uint32_t end_split) {
    if (first_split >= end_split) return 0;
    // The leaves go in groups: first the roots and quotients of a group, with
    // no branch, so that their latencies overlap; then the candidates.
    constexpr std::uint32_t group = 32;
    const std::uint32_t D = space.D;
    const divisibility_test by_4m = divisibility_test_for_4m(m);
    const std::uint16_t* const split_primes = space.split_primes;
    const std::uint16_t* const primes = space.primes->primes;
    const std::uint16_t* const roots = space.symbols.root;
    std::int64_t total = 0;
    for (std::uint32_t start = first_split; start < end_split; start += group) {
        const std::uint32_t count = end_split - start < group ? end_split - start : group;
        std::uint32_t p[group], y[group], first[group];
        for (std::uint32_t j = 0; j < count; ++j) {
            const std::uint32_t index = split_primes[start + j];
            p[j] = primes[index];
            const std::uint32_t root = roots[index];
            const std::uint32_t x = root + ((root ^ D) & 1) * p[j];  // in (0, 2p), = D (mod 2)
            y[j] = x < p[j] ? x : 2 * p[j] - x;
            const std::uint32_t a = m * p[j];
            const double gap = static_cast<double>(4 * std::int64_t{a} * a - D);
            first[j] = static_cast<std::uint32_t>(std::sqrt(gap) / p[j]);
        }
        for (std::uint32_t j = 0; j < count; ++j) total += leaf_forms(m, p[j], y[j], first[j], D, by_4m);
    }
    return total;
}
