// The set-up of the walk for one D: the prime pass, then from its kinds the
// factors of the ramified primes and the lists the walk takes primes from.
#pragma once

#include <cstddef>
#include <cstdint>

#include "calc/count/walk/walk_workspace.h"

// For D >= 3 with D = 0 or 3 (mod 4), D < 2^31: everything in `space` but
// the running total, which starts at 0; the shell's memos cleared.
void set_up_walk(walk_workspace& space, std::uint32_t D);

// The bytes of the set-up's one constant table (the split primes of each
// byte of kinds), counted with the count's other tables.
constexpr std::size_t split_byte_table_bytes = 2 * 256 * 8 * sizeof(std::uint16_t);
