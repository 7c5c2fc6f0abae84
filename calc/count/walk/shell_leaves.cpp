#include "calc/count/walk/shell_leaves.h"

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

std::int64_t shell_leaves_forms(const walk_workspace& space, shell_memos& memos, std::uint32_t m,
                                const factorization& factors, std::uint32_t first_split, std::uint32_t end_split) {
    if (first_split >= end_split) return 0;
    CLASSNO_ASSERT(m <= largest_small_modulus);
    const std::uint32_t D = space.D;
    const small_modulus_table& table = *space.moduli;
    const small_modulus& mod_m = table.moduli[m];
    const small_modulus& mod_2m = table.moduli[2 * m];
    const std::uint8_t* const inverses = inverses_mod(table, m);
    std::uint32_t cofactor_roots[most_roots_of_minus_D_mod_4a];
    const std::uint32_t root_count = list_roots_mod_2a(space, memos, factors, cofactor_roots);

    const std::uint16_t* const split_primes = space.split_primes;
    const std::uint16_t* const primes = space.primes->primes;
    const std::uint16_t* const roots = space.symbols.root;
    std::int64_t total = 0;
    for (std::uint32_t s = first_split; s < end_split; ++s) {
        const std::uint32_t index = split_primes[s];
        const std::uint32_t p = primes[index];
        const std::uint32_t root = roots[index];
        const std::uint32_t x = root + ((root ^ D) & 1) * p;  // in (0, 2p), = D (mod 2)
        const std::uint32_t y = x < p ? x : 2 * p - x;
        const std::uint32_t a = m * p;
        const std::uint32_t gap = 4 * a * a - D;  // a is in the shell: 4a^2 >= D
        // For m = 1, p mod m is 0, whose entry is 0: j = 0, its one class.
        const std::uint32_t p_inverse = inverses[mod_m.reduce(p)];
        const std::uint32_t y_class = mod_2m.reduce(y);
        std::uint32_t forms = 0;
        for (std::uint32_t k = 0; k < root_count; ++k) {
            // (r - y) / 2 mod m, from r - y mod 2m, which is even.
            std::uint32_t difference = cofactor_roots[k] + 2 * m - y_class;
            difference -= difference >= 2 * m ? 2 * m : 0;
            const std::uint32_t j = mod_m.reduce(difference / 2 * p_inverse);
            forms += forms_of_root_pair(y + 2 * p * j, a, gap);  // b in (0, 2a)
        }
        total += forms;
    }
    return total;
}
