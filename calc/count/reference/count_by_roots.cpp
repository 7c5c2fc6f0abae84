#include "calc/count/reference/reference_counts.h"

#include <algorithm>

#include "calc/count/arithmetic/counted_discriminant.h"
#include "calc/count/arithmetic/fast_modulus.h"
#include "calc/count/arithmetic/floor_sqrt.h"
#include "calc/count/arithmetic/modular_roots.h"
#include "calc/count/arithmetic/precondition.h"
#include "calc/count/arithmetic/root_bounds.h"
#include "calc/count/arithmetic/small_primes.h"

// A reduced form (a, b, c) has 3a^2 <= D, so a <= a_limit = floor_sqrt(D / 3).
// For a fixed a, b runs over (-a, a], a full set of residues mod 2a, and b
// must satisfy b^2 = -D (mod 4a), which depends on b mod 2a only; c follows.
//
// Where 4a^2 < D (a <= inner_limit) every such b gives c = (b^2 + D) / 4a > a,
// so the form is reduced: a contributes root_count(a) = #{b mod 2a : b^2 = -D
// (mod 4a)} = N(4a) / 2, with N(m) the number of square roots of -D mod m.
// N is multiplicative, so with a = 2^e * (odd prime powers p^k)
//     root_count(a) = N(2^(e+2)) / 2 * product of N(p^k),
// and N(p^k) = 1 + (-D/p) for every odd p that does not divide D (Hensel).
// So root_count(a) = 0 as soon as a has an inert prime, (-D/p) = -1: the
// count walks only the a built from split primes, (-D/p) = 1, and the
// ramified ones, 2 and the p dividing D, by their factorizations.
//
// Where 4a^2 >= D the roots are found (Chinese remainder theorem over the
// prime powers of 4a) and each b is tested for c >= a, and for b >= 0 when
// c = a.
//
// Ranges: a <= 26,754 and 4a <= 107,016, so every residue is below 2^17 and
// b^2 + D < 2^32. An a has at most 5 distinct primes, and -D at most 528
// square roots mod 4a (root_bounds.h): the roots are listed into fixed
// arrays, and a count takes no memory.

namespace {
constexpr std::int32_t table_size = largest_first_coefficient + 1;

// The types and the walk below are this count's own, apart from the walk of
// the count by the walk on purpose (reference_counts.h); the arrays
// are sized by the bounds of root_bounds.h.
// b^2 + D < 2^32 for |b| <= a <= 26,754 and D < 2^31.
static_assert(std::uint64_t{largest_first_coefficient} * largest_first_coefficient + INT32_MAX <= UINT32_MAX);

constexpr std::uint8_t inert = 0;
constexpr std::uint8_t split = 2;           // 1 + (-D/p): the factor for every power
constexpr std::uint8_t first_ramified = 3;  // first_ramified + index into ramified_factor

struct prime_power {
    std::uint32_t prime;
    int exponent;
    std::uint32_t power;
};

// The factorization of the a being visited, smallest prime first.
struct factorization {
    prime_power parts[most_distinct_primes_of_a];
    int count;
};

// Per call; kept between calls so that no count allocates them again.
struct count_workspace {
    std::uint32_t D, a_limit, inner_limit;
    std::int64_t forms;

    std::uint8_t prime_kind[table_size];  // by prime: inert, split or ramified
    std::uint32_t ramified_factor[most_ramified_primes][most_exponent_of_4a + 1];
    std::uint16_t ramified_primes[most_ramified_primes];
    int ramified_count;
    // The split and ramified primes up to a_limit, ascending.
    std::uint16_t usable_primes[small_prime_count];
    int usable_count;
    // How many of the first n small primes are split.
    std::uint16_t split_among_first[small_prime_count + 1];

    // A square root of -D mod the i-th small prime, found at the first need
    // within one count: the count's number in the high half, the root in the
    // low half. Another number there means not yet found in this count.
    std::uint64_t sqrt_of_minus_D[small_prime_count];
    std::uint32_t count_number;  // 1, 2, ...; wraps to 0 only after 2^32 counts

    // The square roots of -D mod 4a for the a being visited, and the room
    // where each next prime power's roots are merged in.
    std::uint32_t roots[most_roots_of_minus_D_mod_4a];
    std::uint32_t merged[most_roots_of_minus_D_mod_4a];
    int root_count;
};

count_workspace& workspace() {
    static count_workspace space;
    return space;
}

bool is_ramified(std::uint8_t kind) { return kind >= first_ramified; }

// The factor of root_count(a) for a's power p^k, p not inert.
std::uint32_t local_factor(const count_workspace& space, std::uint32_t p, int k) {
    std::uint8_t kind = space.prime_kind[p];
    if (!is_ramified(kind)) return kind;
    return space.ramified_factor[kind - first_ramified][k];
}

// Marks p as ramified and fills its factors for every exponent:
// N(2^(k+2)) / 2 for p = 2, N(p^k) otherwise.
void add_ramified_prime(count_workspace& space, std::uint32_t p) {
    CLASSNO_ASSERT(space.ramified_count < most_ramified_primes);
    int index = space.ramified_count++;
    space.ramified_primes[index] = static_cast<std::uint16_t>(p);
    space.prime_kind[p] = static_cast<std::uint8_t>(first_ramified + index);
    for (int k = 1; k <= most_exponent_of_4a; ++k) {
        space.ramified_factor[index][k] = p == 2 ? count_roots_mod_prime_power(2, k + 2, space.D) / 2
                                                 : count_roots_mod_prime_power(p, k, space.D);
    }
}

// Sorts every small prime up to a_limit by the symbol (-D/p).
void classify_primes(count_workspace& space) {
    const small_prime_table& table = small_primes();
    space.ramified_count = 0;
    space.usable_count = 0;
    add_ramified_prime(space, 2);
    space.usable_primes[space.usable_count++] = 2;
    space.split_among_first[0] = 0;
    space.split_among_first[1] = 0;
    // Filled up to the first prime above a_limit: no count asks beyond it.
    for (std::int32_t i = 1; i < small_prime_count && table.primes[i] <= space.a_limit; ++i) {
        std::uint32_t p = table.primes[i];
        std::uint32_t remainder = static_cast<std::uint32_t>(reduce(space.D, table.prime_modulus[i]));
        if (remainder == 0) {
            add_ramified_prime(space, p);
        } else {
            space.prime_kind[p] = jacobi_symbol(p - remainder, p) == 1 ? split : inert;
        }
        if (space.prime_kind[p] != inert) space.usable_primes[space.usable_count++] = static_cast<std::uint16_t>(p);
        space.split_among_first[i + 1] =
            static_cast<std::uint16_t>(space.split_among_first[i] + (space.prime_kind[p] == split));
    }
}

// A cached square root of -D mod the odd prime p, which does not divide D.
std::uint64_t sqrt_of_minus_D_mod(count_workspace& space, std::uint32_t p) {
    const small_prime_table& table = small_primes();
    const std::uint32_t index = table.primes_up_to[p] - 1u;
    std::uint64_t& cached = space.sqrt_of_minus_D[index];
    if (cached >> 32 != space.count_number) {
        const fast_modulus& modulus = table.prime_modulus[index];
        std::uint64_t minus_D = p - reduce(space.D, modulus);  // p does not divide D
        cached = std::uint64_t{space.count_number} << 32 |
                 sqrt_mod_prime(minus_D, modulus, table.tonelli_shanks_generator[index]);
    }
    return cached & 0xFFFFFFFFu;
}

// The square roots of -D mod 4a, each in [0, 4a), into space.roots. Every
// partial modulus is 4a' for a divisor a' of a, so no list outgrows 528.
void list_roots_mod_4a(count_workspace& space, const factorization& factors) {
    const std::uint32_t D = space.D;
    std::uint32_t part[most_roots_mod_prime_power_of_4a];

    // The power of 2 in 4a first, then each odd prime power.
    int twos = 2;
    int first_odd = 0;
    if (factors.count > 0 && factors.parts[0].prime == 2) {
        twos += factors.parts[0].exponent;
        first_odd = 1;
    }
    CLASSNO_ASSERT(count_roots_mod_prime_power(2, twos, D) <= most_roots_mod_prime_power_of_4a);
    int count = list_roots_mod_prime_power(2, twos, D, 0, part);
    std::copy(part, part + count, space.roots);
    space.root_count = count;
    std::uint64_t modulus = std::uint64_t{1} << twos;

    for (int f = first_odd; f < factors.count && space.root_count > 0; ++f) {
        const prime_power& factor = factors.parts[f];
        std::uint64_t root_mod_p =
            is_ramified(space.prime_kind[factor.prime]) ? 0 : sqrt_of_minus_D_mod(space, factor.prime);
        CLASSNO_ASSERT(count_roots_mod_prime_power(factor.prime, factor.exponent, D) <=
                       most_roots_mod_prime_power_of_4a);
        count = list_roots_mod_prime_power(factor.prime, factor.exponent, D, root_mod_p, part);

        // x = x1 (mod modulus), x = x2 (mod q): x = x1 + modulus *
        // ((x2 - x1) / modulus mod q). All below 2^17, products below 2^34.
        const std::uint64_t q = factor.power;
        const fast_modulus by_q = make_fast_modulus(q);
        std::uint64_t inverse = inverse_mod(reduce(modulus, by_q), q);
        CLASSNO_ASSERT(space.root_count * count <= static_cast<int>(most_roots_of_minus_D_mod_4a));
        int merged_count = 0;
        for (int i = 0; i < space.root_count; ++i) {
            std::uint32_t x1 = space.roots[i];
            std::uint64_t x1_reduced = reduce(x1, by_q);
            for (int j = 0; j < count; ++j) {
                std::uint64_t steps = reduce((part[j] + q - x1_reduced) * inverse, by_q);
                space.merged[merged_count++] = static_cast<std::uint32_t>(x1 + modulus * steps);
            }
        }
        std::copy(space.merged, space.merged + merged_count, space.roots);
        space.root_count = merged_count;
        modulus *= q;
    }
}

// The reduced forms (a, b, c) for one a with 4a^2 >= D, from all the roots.
std::uint32_t count_from_all_roots(count_workspace& space, std::uint32_t a, const factorization& factors) {
    list_roots_mod_4a(space, factors);
    std::int64_t twice_a = 2 * std::int64_t{a};
    std::int64_t four_a_squared = twice_a * twice_a;
    std::uint32_t forms = 0;
    for (int i = 0; i < space.root_count; ++i) {
        std::int64_t b = space.roots[i];  // in [0, 4a): to b mod 2a in (-a, a]
        if (b >= twice_a) b -= twice_a;
        if (b > a) b -= twice_a;
        std::int64_t sum = b * b + space.D;  // = 4ac
        if (sum > four_a_squared || (sum == four_a_squared && b >= 0)) forms++;
    }
    return forms / 2;  // every b mod 2a is two roots mod 4a
}

// The reduced forms (a, b, c) for one a with 4a^2 >= D. A form needs
// b^2 >= 4a^2 - D (that is c >= a), so only b with |b| from
// least_b = ceil(sqrt(4a^2 - D)) up to a count. When a has a large odd
// prime power Q = p^k, with p not dividing D, those b lie in two classes
// +-x mod Q and are few: each is tried whole. Otherwise all roots mod 4a
// are listed.
std::uint32_t count_near_the_boundary(count_workspace& space, std::uint32_t a, const factorization& factors) {
    const std::uint32_t D = space.D;
    const prime_power* largest = nullptr;
    for (int f = 0; f < factors.count; ++f) {
        const prime_power& factor = factors.parts[f];
        if (space.prime_kind[factor.prime] == split && (largest == nullptr || factor.power > largest->power)) {
            largest = &factor;
        }
    }

    // 4a^2 - D <= D / 3 < 2^31 for every a <= floor_sqrt(D / 3).
    std::int64_t gap = 4 * std::int64_t{a} * a - D;
    std::uint32_t least_b = static_cast<std::uint32_t>(floor_sqrt(static_cast<std::int32_t>(gap)));
    if (std::int64_t{least_b} * least_b < gap) least_b++;
    if (largest == nullptr || a - std::min(least_b, a) > 8 * largest->power) {
        return count_from_all_roots(space, a, factors);
    }

    std::uint32_t class_roots[2];
    list_roots_mod_prime_power(largest->prime, largest->exponent, D,
                               sqrt_of_minus_D_mod(space, largest->prime), class_roots);
    const std::uint32_t Q = largest->power;
    // b = 0 is a root only when D = 4a^2, and then (a, 0, a) is reduced.
    std::uint32_t forms = gap == 0 ? 1 : 0;
    std::uint32_t first_b = least_b > 0 ? least_b : 1;
    std::uint32_t four_a = 4 * a;
    for (std::uint32_t root : class_roots) {
        for (std::uint32_t b = first_b + (root + Q - first_b % Q) % Q; b <= a; b += Q) {
            if ((b * b + D) % four_a != 0) continue;  // b^2 + D < 2^32
            // -b is reduced too, unless b = a (it is out of range) or c = a
            // (only b >= 0 is).
            forms += (b == a || std::int64_t{b} * b == gap) ? 1 : 2;
        }
    }
    return forms;
}

void add_forms_of(count_workspace& space, std::uint32_t a, std::uint32_t root_count,
                  const factorization& factors) {
    if (a <= space.inner_limit) {
        space.forms += root_count;
    } else {
        space.forms += count_near_the_boundary(space, a, factors);
    }
}

void add_leaves(count_workspace& space, std::uint32_t m, std::uint32_t root_count,
                std::uint32_t least_prime, factorization& factors);

// Adds the forms of every a = m * n, n > 1 built from the usable primes
// from index first_usable on. `factors` holds m's factorization.
void add_multiples(count_workspace& space, std::uint32_t m, std::uint32_t root_count, int first_usable,
                   factorization& factors) {
    for (int j = first_usable; j < space.usable_count; ++j) {
        std::uint32_t p = space.usable_primes[j];
        if (m * p > space.a_limit) return;
        if (m * p * p > space.a_limit) {
            // From here on every multiple is m * p' with one prime p' >= p.
            add_leaves(space, m, root_count, p, factors);
            return;
        }
        std::uint32_t a = m;
        for (int k = 1; a * p <= space.a_limit; ++k) {
            a *= p;
            std::uint32_t count = root_count * local_factor(space, p, k);
            if (count == 0) break;  // once 0, 0 for every higher power too
            CLASSNO_ASSERT(factors.count < most_distinct_primes_of_a);
            factors.parts[factors.count++] = prime_power{p, k, a / m};
            add_forms_of(space, a, count, factors);
            add_multiples(space, a, count, j + 1, factors);
            factors.count--;
        }
    }
}

// Adds the forms of a = m * p for every usable prime p >= least_prime with
// a <= a_limit. Where a <= inner_limit and p is split, each adds
// 2 * root_count(m): those are counted, not visited.
void add_leaves(count_workspace& space, std::uint32_t m, std::uint32_t root_count,
                std::uint32_t least_prime, factorization& factors) {
    const small_prime_table& table = small_primes();
    const std::uint32_t inner_top = std::max(space.inner_limit / m, least_prime - 1);
    const std::uint32_t top = space.a_limit / m;

    std::uint32_t first_index = table.primes_up_to[least_prime - 1];
    std::uint32_t split_inner = space.split_among_first[table.primes_up_to[inner_top]] -
                                space.split_among_first[first_index];
    space.forms += std::int64_t{2} * root_count * split_inner;

    auto add_one = [&](std::uint32_t p) {
        CLASSNO_ASSERT(factors.count < most_distinct_primes_of_a);
        factors.parts[factors.count++] = prime_power{p, 1, p};
        add_forms_of(space, m * p, root_count * local_factor(space, p, 1), factors);
        factors.count--;
    };
    for (std::uint32_t i = table.primes_up_to[inner_top]; i < table.primes_up_to[top]; ++i) {
        if (space.prime_kind[table.primes[i]] == split) add_one(table.primes[i]);
    }
    for (int r = 0; r < space.ramified_count; ++r) {
        std::uint32_t p = space.ramified_primes[r];
        if (p >= least_prime && p <= top && local_factor(space, p, 1) != 0) add_one(p);
    }
}

// The number of reduced forms of discriminant -D, for D >= 3 with D = 0 or
// 3 (mod 4), exact for every D below 2^31.
std::int32_t count_forms_of_discriminant(std::uint32_t D) {
    CLASSNO_ASSERT(D >= 3 && D <= INT32_MAX && (D % 4 == 0 || D % 4 == 3));
    count_workspace& space = workspace();
    space.D = D;
    space.a_limit = static_cast<std::uint32_t>(floor_sqrt(static_cast<std::int32_t>(D / 3)));
    // 4a^2 < D exactly when a <= floor_sqrt((D - 1) / 4).
    space.inner_limit = static_cast<std::uint32_t>(floor_sqrt(static_cast<std::int32_t>((D - 1) / 4)));
    space.forms = 0;
    if (++space.count_number == 0) {  // after 2^32 counts: start the cache afresh
        for (std::uint64_t& cached : space.sqrt_of_minus_D) cached = 0;
        space.count_number = 1;
    }
    classify_primes(space);

    factorization factors{};
    add_forms_of(space, 1, 1, factors);  // root_count(1) = N(4) / 2 = 1
    add_multiples(space, 1, 1, 0, factors);
    return static_cast<std::int32_t>(space.forms);
}

}  // namespace

std::int32_t count_reduced_forms_by_roots(std::int32_t D) {
    // Negative D keeps the plain count, whose square roots report the domain
    // errors; it counts no form.
    if (D <= 0) return count_reduced_forms_by_trial_division(D);
    const std::uint32_t discriminant = counted_discriminant(D);
    return discriminant == 0 ? 0 : count_forms_of_discriminant(discriminant);
}
