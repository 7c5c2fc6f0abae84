// The reduced forms of the shell's leaves: the a = m * p with 4a^2 >= D
// whose largest prime p is split and divides a once, m <= 163.
#pragma once

#include <cstdint>

#include "calc/count/walk/walk_workspace.h"

// For every a = m * p with p the split primes split_primes[first_split,
// end_split), all above m's primes (some may be below m), m <= 163;
// `factors` is m's factorization.
std::int64_t shell_leaves_forms(const walk_workspace& space, shell_memos& memos, std::uint32_t m,
                                const factorization& factors, std::uint32_t first_split, std::uint32_t end_split);
