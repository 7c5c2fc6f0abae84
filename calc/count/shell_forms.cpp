#include "calc/count/shell_forms.h"

#include <cmath>

#include "calc/count/modular_roots.h"

// A form needs b^2 >= 4a^2 - D (that is c >= a), so only |b| from
// least_b = ceil(sqrt(4a^2 - D)) up to a count. Every such b has b^2 = -D
// modulo each prime power of 4a; the count takes the prime power q whose
// roots are sparsest (most q per root: for a = m * p with p a large split
// prime, p itself) and steps through its root classes, with b = D (mod 2),
// testing each candidate for 4a | b^2 + D by one multiplication.
//
// Ranges: a <= 26,754, so b^2 + D < 2^32 and 4a < 2^17; no prime power
// below 2^17 has more than 256 roots of -D.

namespace {
constexpr int most_roots_of_prime_power = 512;

// 4a divides n < 2^32 exactly when n * ceil(2^64 / 4a) (mod 2^64) is below
// ceil(2^64 / 4a) (Lemire, Kaser and Kurz, "Faster remainder by direct
// computation", 2019).
struct divisibility_test {
    std::uint64_t inverse;
    bool divides(std::uint32_t n) const { return std::uint64_t{n} * inverse < inverse; }
};

divisibility_test make_divisibility_test(std::uint32_t divisor) {
    return divisibility_test{UINT64_MAX / divisor + 1};
}

// ceil(sqrt(n)) for 0 <= n < 2^31: the double root is within one.
std::uint32_t ceil_sqrt(std::int64_t n) {
    std::int64_t root = static_cast<std::int64_t>(std::sqrt(static_cast<double>(n)));
    while (root * root > n) root--;
    while (root * root < n) root++;
    return static_cast<std::uint32_t>(root);
}
}  // namespace

std::uint32_t shell_forms(const pass_workspace& space, std::uint32_t a, const factorization& factors) {
    const std::uint32_t D = space.D;
    // 0 <= 4a^2 - D <= a^2 for a <= floor_sqrt(D / 3).
    const std::int64_t gap = 4 * std::int64_t{a} * a - D;
    const std::uint32_t least_b = ceil_sqrt(gap);

    // The power of 2 in 4a, then each odd prime power: the most q per root.
    const bool even = factors.count > 0 && factors.parts[0].prime == 2;
    const int twos = even ? factors.parts[0].exponent : 0;
    std::uint32_t best_power = 4u << twos;
    std::uint32_t best_roots = 2 * local_factor(space, 0, twos);
    int best = -1;
    for (int f = even ? 1 : 0; f < factors.count; ++f) {
        const prime_power_part& part = factors.parts[f];
        const std::uint32_t roots = local_factor(space, part.index, part.exponent);
        if (std::uint64_t{part.power} * best_roots > std::uint64_t{best_power} * roots) {
            best = f;
            best_power = part.power;
            best_roots = roots;
        }
    }

    std::uint32_t residues[most_roots_of_prime_power];
    int count;
    std::uint32_t step;
    if (best < 0) {
        count = list_roots_mod_prime_power(2, twos + 2, D, 0, residues);
        step = best_power;
    } else {
        const prime_power_part& part = factors.parts[best];
        const bool split = space.symbols.kind[part.index] == kind_split;
        const std::uint32_t root = space.symbols.root[part.index];
        if (split && part.exponent == 1) {
            residues[0] = root;
            residues[1] = part.prime - root;
            count = 2;
        } else {
            count = list_roots_mod_prime_power(part.prime, part.exponent, D, split ? root : 0, residues);
        }
        // The class mod 2q with b = D (mod 2).
        for (int r = 0; r < count; ++r) residues[r] += ((residues[r] ^ D) & 1) * part.power;
        step = 2 * part.power;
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
            if (!by_4a.divides(b * b + D)) continue;
            // -b is reduced too, unless b = a (it is out of range) or c = a
            // (only b >= 0 is).
            forms += (b == a || std::int64_t{b} * b == gap) ? 1 : 2;
        }
    }
    return forms;
}
