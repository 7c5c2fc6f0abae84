// The reduced forms (a, b, c) for one first coefficient a with 4a^2 >= D,
// where c >= a is not automatic.
#pragma once

#include <cstdint>

#include "calc/count/pass_workspace.h"

// `factors` is a's factorization; a's root count is not 0.
std::uint32_t shell_forms(const pass_workspace& space, std::uint32_t a, const factorization& factors);
