// The fast helpers of the walk, each on its own against brute force: the
// two-adic root, the count of a root pair, the roots mod 2a joined by the
// Chinese remainder theorem, and the leaves a = m * p of the shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "calc/count/arithmetic/counted_discriminant.h"
#include "calc/count/arithmetic/modular_roots.h"
#include "calc/count/arithmetic/small_primes.h"
#include "calc/count/walk/shell_forms.h"
#include "calc/count/walk/shell_leaves.h"
#include "calc/count/walk/two_adic_root.h"
#include "calc/count/walk/walk_set_up.h"
#include "calc/count/walk/walk_workspace.h"
#include "tests/unit/awkward_shapes.h"
#include "tests/unit/brute_force.h"

namespace {
walk_workspace space;  // about 30 KiB: not on the stack

// The reduced forms (a, b, c) of discriminant -D with this a, b tried one
// by one over (-a, a]: c = (b^2 + D) / 4a >= a, and b >= 0 when c = a.
std::int64_t reduced_forms_by_search(std::uint32_t D, std::uint32_t a) {
    std::int64_t forms = 0;
    const std::int64_t four_a = 4 * std::int64_t{a};
    for (std::int64_t b = 1 - std::int64_t{a}; b <= a; ++b) {
        const std::int64_t sum = b * b + D;
        if (sum % four_a != 0) continue;
        const std::int64_t c = sum / four_a;
        forms += c > a || (c == a && b >= 0);
    }
    return forms;
}

// The factorization of a in the walk's terms, smallest prime first.
factorization factorization_of(std::uint32_t a) {
    const small_prime_table& table = small_primes();
    factorization factors{};
    for (std::uint32_t p = 2; a > 1; ++p) {
        if (a % p != 0) continue;
        prime_power_part part{p, table.primes_up_to[p] - 1u, 0, 1};
        while (a % p == 0) a /= p, part.exponent++, part.power *= p;
        factors.parts[factors.count++] = part;
    }
    return factors;
}

// The classes mod 2a of the roots of -D mod 4a, sorted.
std::vector<std::uint32_t> classes_by_search(std::uint32_t D, std::uint32_t a) {
    std::set<std::uint32_t> classes;
    for (std::uint32_t x : roots_by_search(D, 4 * std::uint64_t{a})) classes.insert(x % (2 * a));
    return {classes.begin(), classes.end()};
}

// D of every shape the shell meets: small ones, both residues the walk
// counts (0 and 3 mod 4, with and without a two-adic root), large powers
// of small primes, and the awkward shapes.
std::vector<std::uint32_t> walk_values() {
    std::vector<std::uint32_t> values;
    for (std::uint32_t D = 3; D <= 400; ++D) values.push_back(D);
    for (std::int32_t D : awkward_values()) values.push_back(static_cast<std::uint32_t>(D));
    std::mt19937 generator(17);
    std::uniform_int_distribution<std::uint32_t> pick(1, INT32_MAX);
    for (int i = 0; i < 12; ++i) values.push_back(pick(generator));
    std::vector<std::uint32_t> counted;
    for (std::uint32_t D : values) {
        const std::uint32_t discriminant = counted_discriminant(static_cast<std::int32_t>(D));
        if (discriminant >= 3) counted.push_back(discriminant);
    }
    std::sort(counted.begin(), counted.end());
    counted.erase(std::unique(counted.begin(), counted.end()), counted.end());
    return counted;
}

// Whether -D has square roots mod 4a, by the root counts of 4a's prime
// powers (modular_roots_test checks them against a search).
bool has_roots(std::uint32_t D, std::uint32_t a) {
    std::uint32_t twos = 2;
    while (a % 2 == 0) a /= 2, twos++;
    if (count_roots_mod_prime_power(2, static_cast<int>(twos), D) == 0) return false;
    for (std::uint32_t p = 3; a > 1; p += 2) {
        int k = 0;
        while (a % p == 0) a /= p, k++;
        if (k > 0 && count_roots_mod_prime_power(p, k, D) == 0) return false;
    }
    return true;
}

// Up to `most` a with roots, from a_limit down: the shell first, where the
// count lists roots; every a for small D.
std::vector<std::uint32_t> a_with_roots(std::uint32_t D, std::uint32_t a_limit, int most) {
    std::vector<std::uint32_t> chosen;
    for (std::uint32_t a = a_limit; a >= 1 && static_cast<int>(chosen.size()) < most; --a) {
        if (has_roots(D, a)) chosen.push_back(a);
    }
    return chosen;
}
// The places [first, end) in space.split_primes of the split primes p of the
// leaves a = m * p of the set-up's D: p above m's largest prime, with
// inner_limit < m * p <= a_limit; none when that range of p is empty.
struct leaf_places {
    std::uint32_t first, end;
};
std::uint32_t split_index_above(std::uint32_t y) { return space.split_among_first[small_primes().primes_up_to[y]]; }
std::optional<leaf_places> leaf_places_of(std::uint32_t m, const factorization& factors) {
    const std::uint32_t largest_prime = factors.count > 0 ? factors.parts[factors.count - 1].prime : 1;
    const std::uint32_t low = std::max(largest_prime, space.inner_limit / m);
    const std::uint32_t high = space.a_limit / m;
    if (low >= high) return std::nullopt;
    return leaf_places{split_index_above(low), split_index_above(high)};
}
}  // namespace

// Every D = 7 (mod 8) up to 2^20 and near 2^31: the root is odd, below
// 2^17 and squares to -D mod 2^17; every other D gives 0.
TEST(walk_shell, two_adic_root_squares_to_minus_D_mod_2_to_the_17) {
    std::vector<std::uint32_t> values;
    for (std::uint32_t D = 1; D <= (1u << 20); ++D) values.push_back(D);
    for (std::uint32_t D = INT32_MAX - 4096; D <= INT32_MAX - 1; ++D) values.push_back(D);
    values.push_back(INT32_MAX);
    for (std::uint32_t D : values) {
        const std::uint32_t root = two_adic_root_of(D);
        if (D % 8 != 7) {
            ASSERT_EQ(root, 0u) << "D = " << D;
            continue;
        }
        ASSERT_LT(root, 1u << 17) << "D = " << D;
        ASSERT_EQ(root % 2, 1u) << "D = " << D;
        ASSERT_EQ((std::uint64_t{root} * root + D) % (1u << 17), 0u) << "D = " << D;
    }
}

// Every b in (0, 2a) but a, every gap 4a^2 - D from 0 to a^2 (the shell),
// for a up to 40: the forms whose b is the representative of b or of -b in
// (-a, a], each tested for c >= a (b^2 >= gap) and b >= 0 when c = a.
TEST(walk_shell, forms_of_root_pair_count_both_signs) {
    for (std::uint32_t a = 1; a <= 40; ++a) {
        for (std::uint32_t gap = 0; gap <= a * a; ++gap) {
            for (std::uint32_t b = 1; b < 2 * a; ++b) {
                if (b == a) continue;
                std::uint32_t expected = 0;
                for (std::int64_t x : {std::int64_t{b}, std::int64_t{2 * a - b}}) {
                    const std::int64_t representative = x <= a ? x : x - 2 * std::int64_t{a};
                    const std::int64_t square = representative * representative;
                    expected += square > gap || (square == gap && representative >= 0);
                }
                ASSERT_EQ(forms_of_root_pair(b, a, gap), expected) << "a = " << a << ", gap = " << gap << ", b = " << b;
            }
        }
    }
}

// The roots mod 2a listed from a's prime powers equal an exhaustive search
// mod 4a, for every a of small D and the last a of the shell of large ones;
// each is a root, so the list sorted equals the search.
TEST(walk_shell, roots_mod_2a_equal_an_exhaustive_search) {
    for (std::uint32_t D : walk_values()) {
        set_up_walk(space, D);
        for (std::uint32_t a : a_with_roots(D, space.a_limit, 12)) {
            std::uint32_t roots[most_roots_of_minus_D_mod_4a];
            const std::uint32_t count = list_roots_mod_2a(space, space.memos, factorization_of(a), roots);
            std::vector<std::uint32_t> listed(roots, roots + count);
            for (std::uint32_t b : listed) {
                ASSERT_EQ((std::uint64_t{b} * b + D) % (4 * std::uint64_t{a}), 0u) << "D = " << D << ", a = " << a;
            }
            std::sort(listed.begin(), listed.end());
            ASSERT_EQ(listed, classes_by_search(D, a)) << "D = " << D << ", a = " << a;
        }
    }
}

// The shell keeps the lists of the first prime powers of the last a listed
// (roots_mod_2a): every a with roots up to a_limit, listed in the walk's
// depth-first order (each factorization after its prefixes, smallest prime
// first), then shuffled so that neighbours share prefixes of every length
// or none, equal an exhaustive search for one a in 256 and, for all of them,
// N(4a) / 2 distinct classes below 2a that square to -D mod 4a, which only
// the full list of classes is. The lists kept must not outlive the D they
// were listed for: the same a is listed for one D, then the next.
TEST(walk_shell, roots_mod_2a_kept_for_shared_prefixes_equal_an_exhaustive_search) {
    std::vector<std::uint32_t> values = {3, 4, 7, 8, 15, 23, 24, 39, 1000003, 4194303, 123456791, 2147483647,
                                         2147483644, 2147483643, 1610634744, 1745944200};
    // Each a's factorization once, by its least prime factor.
    std::vector<factorization> factorizations(largest_first_coefficient + 1);
    std::vector<std::uint32_t> least_factor(largest_first_coefficient + 1, 0);
    for (std::uint32_t n = 2; n <= largest_first_coefficient; ++n) {
        if (least_factor[n] != 0) continue;
        for (std::uint32_t k = n; k <= largest_first_coefficient; k += n) {
            if (least_factor[k] == 0) least_factor[k] = n;
        }
    }
    for (std::uint32_t a = 2; a <= largest_first_coefficient; ++a) {
        const std::uint32_t p = least_factor[a];
        std::uint32_t rest = a, power = 1;
        int exponent = 0;
        while (rest % p == 0) rest /= p, power *= p, exponent++;
        factorization& factors = factorizations[a];
        factors.parts[0] = prime_power_part{p, small_primes().primes_up_to[p] - 1u, exponent, power};
        factors.count = 1;
        const factorization& rest_factors = factorizations[rest];
        for (int f = 0; f < rest_factors.count; ++f) factors.parts[factors.count++] = rest_factors.parts[f];
    }
    // N(4a) / 2, by the root counts of 4a's prime powers (modular_roots_test
    // checks them against a search).
    auto classes_expected = [&](std::uint32_t D, std::uint32_t a) {
        const factorization& factors = factorizations[a];
        std::uint32_t expected = 1;
        for (int f = 0; f < factors.count; ++f) {
            const prime_power_part& part = factors.parts[f];
            expected *= part.prime == 2 ? count_roots_mod_prime_power(2, part.exponent + 2, D) / 2
                                        : count_roots_mod_prime_power(part.prime, part.exponent, D);
        }
        if (a % 2 == 1) expected *= count_roots_mod_prime_power(2, 2, D) / 2;
        return expected;
    };
    std::mt19937 generator(18);
    std::uint32_t previous = 0, previous_limit = 0;
    for (std::uint32_t D : values) {
        set_up_walk(space, D);
        std::vector<std::vector<std::pair<std::uint32_t, int>>> paths;
        std::vector<std::uint32_t> as;
        for (std::uint32_t a = 1; a <= space.a_limit; ++a) {
            const factorization& factors = factorizations[a];
            if (classes_expected(D, a) == 0) continue;
            std::vector<std::pair<std::uint32_t, int>> path;
            for (int f = 0; f < factors.count; ++f) {
                path.emplace_back(factors.parts[f].prime, factors.parts[f].exponent);
            }
            paths.push_back(path);
        }
        std::sort(paths.begin(), paths.end());
        for (const auto& path : paths) {
            std::uint32_t a = 1;
            for (const auto& [prime, exponent] : path) {
                for (int k = 0; k < exponent; ++k) a *= prime;
            }
            as.push_back(a);
        }
        std::vector<std::uint32_t> shuffled = as;
        std::shuffle(shuffled.begin(), shuffled.end(), generator);
        as.insert(as.end(), shuffled.begin(), shuffled.end());
        as.erase(std::remove(as.begin(), as.end(), 1u), as.end());  // a = 1 would clear the cache
        // Each a also listed for this D just after it was listed for the one
        // before: the list kept for that one is not this D's.
        for (std::uint32_t a : as) {
            if (previous == 0 || a > previous_limit || classes_expected(previous, a) == 0) continue;
            set_up_walk(space, previous);
            std::uint32_t count;
            roots_mod_2a(space, space.memos, factorizations[a], count);
            set_up_walk(space, D);
            const std::uint32_t* const roots = roots_mod_2a(space, space.memos, factorizations[a], count);
            std::vector<std::uint32_t> listed(roots, roots + count);
            std::sort(listed.begin(), listed.end());
            ASSERT_EQ(listed, classes_by_search(D, a)) << "D = " << D << " after " << previous << ", a = " << a;
            if (a > 300) break;
        }
        previous = D;
        previous_limit = space.a_limit;
        int listed_count = 0;
        for (std::uint32_t a : as) {
            std::uint32_t count;
            const std::uint32_t* const roots = roots_mod_2a(space, space.memos, factorizations[a], count);
            std::vector<std::uint32_t> listed(roots, roots + count);
            std::sort(listed.begin(), listed.end());
            ASSERT_TRUE(std::adjacent_find(listed.begin(), listed.end()) == listed.end())
                << "D = " << D << ", a = " << a;
            ASSERT_EQ(count, classes_expected(D, a)) << "D = " << D << ", a = " << a;
            for (std::uint32_t b : listed) {
                ASSERT_LT(b, 2 * a) << "D = " << D << ", a = " << a;
                ASSERT_EQ((std::uint64_t{b} * b + D) % (4 * std::uint64_t{a}), 0u) << "D = " << D << ", a = " << a;
            }
            if (listed_count++ % 256 == 0) {
                ASSERT_EQ(listed, classes_by_search(D, a)) << "D = " << D << ", a = " << a;
            }
        }
    }
}

// For each m of the shell's leaves (with roots, at most 163), the first
// split primes p above m's primes with a = m * p in the shell: those up to
// 163 through shell_forms_of_small_primes, those above m through
// shell_leaves_forms, each total against a search over b for every a. For
// one D in eight of those above 10^5, which have leaves.
TEST(walk_shell, leaves_count_the_forms_of_a_search) {
    constexpr std::uint32_t leaves_a_range = 8;
    const small_prime_table& table = small_primes();
    int taken = 0;
    for (std::uint32_t D : walk_values()) {
        if (D < 100000 || taken++ % 8 != 0) continue;
        set_up_walk(space, D);
        for (std::uint32_t m = 1; m <= largest_small_modulus && m * m < space.a_limit; ++m) {
            if (roots_by_search(D, 4 * std::uint64_t{m}).empty()) continue;
            const factorization factors = factorization_of(m);
            const std::optional<leaf_places> places = leaf_places_of(m, factors);
            if (!places) continue;
            const std::uint32_t high = space.a_limit / m;
            const std::uint32_t first = places->first;
            const std::uint32_t end = std::min(places->end, first + 2 * leaves_a_range);
            const std::uint32_t up_to_163 = std::min(
                {end, first + leaves_a_range, std::max(first, split_index_above(std::min(high, 163u)))});
            const std::uint32_t above_m = std::min(end, std::max(first, split_index_above(std::min(high, m))));
            for (std::uint32_t s = first; s < end; ++s) {
                const std::uint32_t a = m * table.primes[space.split_primes[s]];
                ASSERT_GE(std::uint64_t{4} * a * a, D);
            }
            std::int64_t expected_small = 0, expected_leaves = 0;
            for (std::uint32_t s = first; s < up_to_163; ++s) {
                expected_small += reduced_forms_by_search(D, m * table.primes[space.split_primes[s]]);
            }
            for (std::uint32_t s = above_m; s < end; ++s) {
                expected_leaves += reduced_forms_by_search(D, m * table.primes[space.split_primes[s]]);
            }
            ASSERT_EQ(shell_forms_of_small_primes(space, space.memos, m, factors, first, up_to_163), expected_small)
                << "D = " << D << ", m = " << m;
            ASSERT_EQ(shell_leaves_forms(space, space.memos, m, factors, above_m, end), expected_leaves)
                << "D = " << D << ", m = " << m;
            // The walk takes every leaf of m <= 163 through m's roots mod 2m,
            // those with p below m too.
            std::int64_t expected_all = 0;
            for (std::uint32_t s = first; s < end; ++s) {
                expected_all += reduced_forms_by_search(D, m * table.primes[space.split_primes[s]]);
            }
            ASSERT_EQ(shell_leaves_forms(space, space.memos, m, factors, first, end), expected_all)
                << "D = " << D << ", m = " << m;
        }
    }
}

// The leaves of the m above 163, whose p are below m and at most 163 (the
// floats of shell_forms_of_small_primes), against a search over b, for the
// first few m with roots and leaves in the shell of one D in eight above
// 10^6.
TEST(walk_shell, leaves_of_large_cofactors_count_the_forms_of_a_search) {
    const small_prime_table& table = small_primes();
    int taken = 0, checked = 0;
    for (std::uint32_t D : walk_values()) {
        if (D < 1000000 || taken++ % 8 != 0) continue;
        set_up_walk(space, D);
        int m_taken = 0;
        for (std::uint32_t m = largest_small_modulus + 1; 3 * m <= space.a_limit && m_taken < 6; ++m) {
            const factorization factors = factorization_of(m);
            const std::uint32_t largest_prime = factors.parts[factors.count - 1].prime;
            const std::uint32_t low = std::max(largest_prime, space.inner_limit / m);
            const std::uint32_t high = std::min(space.a_limit / m, largest_small_modulus);
            if (low >= high || roots_by_search(D, 4 * std::uint64_t{m}).empty()) continue;
            const std::uint32_t first = space.split_among_first[table.primes_up_to[low]];
            const std::uint32_t end = space.split_among_first[table.primes_up_to[high]];
            if (first >= end) continue;
            m_taken++;
            std::int64_t expected = 0;
            for (std::uint32_t s = first; s < end; ++s) {
                expected += reduced_forms_by_search(D, m * table.primes[space.split_primes[s]]);
            }
            ASSERT_EQ(shell_forms_of_small_primes(space, space.memos, m, factors, first, end), expected)
                << "D = " << D << ", m = " << m;
            checked++;
        }
    }
    EXPECT_GT(checked, 20);
}

// The running counts of split primes and their list, made eight primes at
// a time, against one prime at a time over the kinds the pass left, for D
// of every size (so every count of primes mod 8, and lists of 0 to 7
// primes) and again after a larger D has left its entries behind.
TEST(walk_shell, split_prime_lists_follow_the_kinds) {
    std::vector<std::uint32_t> values = walk_values();
    const std::vector<std::uint32_t> descending(values.rbegin(), values.rend());
    values.insert(values.end(), descending.begin(), descending.end());
    const small_prime_table& table = small_primes();
    for (std::uint32_t D : values) {
        set_up_walk(space, D);
        const std::uint32_t prime_count = table.primes_up_to[space.a_limit];
        std::uint32_t split_count = 0;
        ASSERT_EQ(space.split_among_first[0], 0u) << "D = " << D;
        for (std::uint32_t i = 0; i < prime_count; ++i) {
            if (kind_of(space.symbols, i) == kind_split) {
                ASSERT_EQ(space.split_primes[split_count], i) << "D = " << D << ", split prime " << split_count;
                split_count++;
            }
            ASSERT_EQ(space.split_among_first[i + 1], split_count) << "D = " << D << ", first " << i + 1;
        }
    }
}

// The leaves of every m <= 163 with roots, for D near 2^31 and 1.6 * 10^9
// of both residues mod 4 and with and without a two-adic root: every run
// of 1 to 9 leaves from each of the first eight places of m's list (every
// place in a block of four, every filling of the last block), against a
// search over b for each a.
TEST(walk_shell, leaves_in_every_run_and_place_count_the_forms_of_a_search) {
    const small_prime_table& table = small_primes();
    for (std::uint32_t D : {2147483647u, 2147483644u, 2147483643u, 2147483640u, 1610634747u, 1610634744u}) {
        set_up_walk(space, D);
        int runs = 0;
        for (std::uint32_t m = 1; m <= largest_small_modulus && m * m < space.a_limit; ++m) {
            if (roots_by_search(D, 4 * std::uint64_t{m}).empty()) continue;
            const factorization factors = factorization_of(m);
            const std::optional<leaf_places> places = leaf_places_of(m, factors);
            if (!places) continue;
            const std::uint32_t first = places->first;
            const std::uint32_t end = std::min<std::uint32_t>(places->end, first + 17);
            std::vector<std::int64_t> searched;
            for (std::uint32_t s = first; s < end; ++s) {
                searched.push_back(reduced_forms_by_search(D, m * table.primes[space.split_primes[s]]));
            }
            for (std::uint32_t start = first; start < std::min(end, first + 8); ++start) {
                for (std::uint32_t length = 1; length <= 9 && start + length <= end; ++length) {
                    std::int64_t expected = 0;
                    for (std::uint32_t s = start; s < start + length; ++s) expected += searched[s - first];
                    ASSERT_EQ(shell_leaves_forms(space, space.memos, m, factors, start, start + length), expected)
                        << "D = " << D << ", m = " << m << ", leaves " << start - first << " to "
                        << start - first + length;
                    runs++;
                }
            }
        }
        EXPECT_GT(runs, 300) << "D = " << D;
    }
}
