// The reduced forms (a, b, c) for one first coefficient a with 4a^2 >= D,
// where c >= a is not automatic.
#pragma once

#include <algorithm>
#include <cstdint>

#include "calc/count/walk/walk_workspace.h"

// `factors` is a's factorization; a's root count is not 0. Each function
// here may list into `memos` what later a will need again.
std::uint32_t shell_forms(const walk_workspace& space, shell_memos& memos, std::uint32_t a,
                          const factorization& factors);

// The same for every a = m * p, p the split primes split_primes[first_split,
// end_split), all above m's primes and at most 163, 2a < 2^16: m's roots
// are listed once, and each p joined to them. The walk takes it for m > 163,
// where shell_leaves.h has no table of inverses mod m.
std::int64_t shell_forms_of_small_primes(const walk_workspace& space, shell_memos& memos, std::uint32_t m,
                                         const factorization& factors, std::uint32_t first_split,
                                         std::uint32_t end_split);

// The square roots b of -D mod 4a, as classes mod 2a, for the a of
// `factors` (root count not 0), into `roots`; returns how many.
std::uint32_t list_roots_mod_2a(const walk_workspace& space, shell_memos& memos, const factorization& factors,
                                std::uint32_t* roots);

// The same roots where the shell keeps them (shell_memos), valid until
// the next listing; `count` takes how many. The walk lists the a of one
// path one after another, and the lists of their shared first prime powers
// are kept: only the rest is joined.
const std::uint32_t* roots_mod_2a(const walk_workspace& space, shell_memos& memos, const factorization& factors,
                                  std::uint32_t& count);

// The reduced forms of one pair of roots +-b mod 2a, b in (0, 2a) neither 0
// nor a, for gap = 4a^2 - D: two (b and -b) when b^2 > gap (c > a), one
// when b^2 = gap (c = a: only b >= 0), none otherwise; b stands for its
// representative in (-a, a], whose square is the least of b^2, (2a - b)^2.
inline std::uint32_t forms_of_root_pair(std::uint32_t b, std::uint32_t a, std::uint32_t gap) {
    const std::uint32_t least = std::min(b, 2 * a - b);
    const std::uint32_t square = least * least;
    return static_cast<std::uint32_t>(square >= gap) << static_cast<std::uint32_t>(square != gap);
}

// The reduced forms (a, b, c) whose b are the roots mod 2a listed, taken in
// (-a, a], for 4a^2 >= D.
std::uint32_t reduced_forms_of_roots(const walk_workspace& space, std::uint32_t a, const std::uint32_t* roots,
                                     std::uint32_t count);
